/*
 * Shows the asset table in an editable grid, with marking controls above it and buttons that
 * restrict, print, search, edit, delete and restore assets. The list order, the two mark prefixes
 * and the osa view live in the session, and showControls copies their state back into the widgets.
 * The quantity columns are computed through m_figures, which the actions clear before they run so
 * that quantities are not shown from before the change. Actions that need one asset start from the
 * grid's current record.
 */
#include "register/assetlistscreen.h"
#include "register/assetlabels.h"
#include "register/assetprint.h"
#include "register/registerscreens.h"

#include "common/grid.h"
#include "common/plainlabel.h"
#include "common/selectinglineedit.h"
#include "register/assetdialog.h"
#include "register/markingdialog.h"
#include "register/restorescreen.h"
#include "session/session.h"
#include "store/tableview.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace osa::ui {

namespace {

// The list's grid: the row of the view's current record (`brojreda`) is shaded light green in
// every column, under the selected cell.
class AssetGrid : public Grid
{
public:
    using Grid::Grid;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        Grid::currentChanged(current, previous);
        viewport()->update(); // the shade leaves the whole former row
    }

    // The shade is painted before the base class draws, so cell text and the selected cell come
    // out on top of it. The painter lives only inside the if block: it must be finished before
    // Grid::paintEvent starts painting the same viewport. With no current cell the row is -1 and
    // nothing is shaded.
    void paintEvent(QPaintEvent *event) override
    {
        const int row = currentIndex().row();
        if (row >= 0) {
            QPainter p(viewport());
            p.fillRect(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)), QColor(204, 255, 204));
        }
        Grid::paintEvent(event);
    }
};

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    auto *l = plainLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// The two computed columns keep a reference to `figures`, not a copy. It has to stay alive for as
// long as these columns are asked for values, and a clear() on it affects what they show next.
// Both look the asset up by the row's own code, `sosa`.
QList<GridColumn> assetListColumns(reg::ListFigures &figures)
{
    const FieldFormat quantity = FieldFormat::mask(QStringLiteral("999,999.999"));
    return {
        GridColumn::of(QString(), QStringLiteral("dali")).editable().width(3),
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).width(10),
        GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imeosa")).editable().width(40),
        GridColumn::computed(QStringLiteral("stanje"),
                             [&figures](const QVariantMap &r) {
                                 return QVariant::fromValue(figures.of(r.value(QStringLiteral("sosa")).toString()).stanje);
                             })
            .as(quantity)
            .width(11),
        GridColumn::computed(QStringLiteral("nerasp."),
                             [&figures](const QVariantMap &r) {
                                 return QVariant::fromValue(figures.of(r.value(QStringLiteral("sosa")).toString()).nerasp);
                             })
            .as(quantity)
            .width(11),
        GridColumn::of(QStringLiteral("grupa"), QStringLiteral("sgra")).editable().width(8),
        GridColumn::of(QStringLiteral("konto"), QStringLiteral("racun")).editable().width(10),
        GridColumn::of(QStringLiteral("napomena"), QStringLiteral("napomena")).editable().width(30),
    };
}

AssetListScreen::AssetListScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("osa"), reg::assetListCaption(session), parent), m_figures(session)
{
    const QList<GridColumn> columns = assetListColumns(m_figures);
    reg::applyListOrder(session);

    // The marking controls above the list.
    auto *marking = new QHBoxLayout;
    m_codePrefix = new SelectingLineEdit(session.reg.prenos31, this);
    m_codePrefix->setObjectName(QStringLiteral("prenos31"));
    m_codePrefix->setMaxLength(20);
    m_namePrefix = new SelectingLineEdit(session.reg.prenos32, this);
    m_namePrefix->setObjectName(QStringLiteral("prenos32"));
    m_namePrefix->setMaxLength(40);
    m_order = new QComboBox(this);
    m_order->addItems(reg::arporosa());
    marking->addWidget(smallLabel(QStringLiteral("označi po šifri:"), this));
    marking->addWidget(m_codePrefix);
    marking->addWidget(smallLabel(QStringLiteral("po nazivu:"), this));
    marking->addWidget(m_namePrefix, 1);
    marking->addWidget(m_order);
    contentLayout()->addLayout(marking);

    m_grid = new AssetGrid(session, store::Table::osa, columns, this);
    m_grid->setMessageTitle(QStringLiteral("OSA"));
    m_grid->setUndoable(true);
    // Index 2 is the name column of assetListColumns, counted from 0 with the mark column `dali`
    // first. A column inserted before it there means a new number here.
    m_grid->setStretchColumn(2);
    contentLayout()->addWidget(m_grid, 1);

    // textEdited comes only from the user's typing, not from setText, so showControls can rewrite
    // the box without marking again. The text goes into the session first; act then ends in
    // showControls, which finds box and session equal and leaves the cursor where it is.
    connect(m_codePrefix, &QLineEdit::textEdited, this, [this](const QString &text) {
        this->session().reg.prenos31 = text;
        act([this, text] { reg::markByCodePrefix(this->session(), text); });
    });
    connect(m_namePrefix, &QLineEdit::textEdited, this, [this](const QString &text) {
        this->session().reg.prenos32 = text;
        act([this, text] { reg::markByNamePrefix(this->session(), text); });
    });
    // Box positions count from 0 and list orders from 1, so picking the first entry sets order 1
    // and showControls takes the 1 off again. `activated` answers only to a choice by the user, so
    // setCurrentIndex there does not come back here.
    connect(m_order, &QComboBox::activated, this, [this](int index) {
        act([this, index] { reg::setListOrder(this->session(), index + 1); });
        m_grid->setFocus();
    });

    auto *markRow = new QHBoxLayout;
    // Buttons of the marking row: the figures are cleared first, then the action runs. Unlike act,
    // this does not call showControls afterwards.
    auto addTo = [this](QHBoxLayout *row, const QString &caption, std::function<void()> action) {
        QPushButton *b = makeButton(caption, [this, action = std::move(action)] {
            m_figures.clear();
            action();
        });
        row->addWidget(b);
        return b;
    };
    addTo(markRow, QStringLiteral("označi sve"), [this] { reg::setAllMarks(this->session(), true); });
    addTo(markRow, QStringLiteral("odznači sve"), [this] { reg::setAllMarks(this->session(), false); });
    addTo(markRow, QStringLiteral("označeni"), [this] { reg::restrictToMarked(this->session(), true); });
    addTo(markRow, QStringLiteral("svi"), [this] { reg::restrictToMarked(this->session(), false); });
    addTo(markRow, QStringLiteral("označi od do"), [this] { oznaka(); });
    markRow->addStretch(1);
    addTo(markRow, QStringLiteral("kartica"), [this] {
        if (const QString code = currentCode(); !code.trimmed().isEmpty())
            openAssetCard(this->session(), code, this);
    });
    addTo(markRow, QStringLiteral("ispis kartica označenih"), [this] { openMarkedCards(this->session(), this); });
    addTo(markRow, QStringLiteral("ispis naljepnica"), [this] { printAssetLabels(this->session(), this); });
    auto *onePerAsset = new QCheckBox(QStringLiteral("ispiši po jednu naljepnicu"), this);
    const QString onePerAssetSetting = QStringLiteral("korbarcodepo1");
    // A setting that was never stored counts as on; only a stored false leaves the box unticked.
    // The box is set before toggled is connected, so merely opening the screen does not write the
    // default into the settings.
    onePerAsset->setChecked(!session.settings().contains(onePerAssetSetting) || session.settings().flag(onePerAssetSetting));
    connect(onePerAsset, &QCheckBox::toggled, this,
            [this, onePerAssetSetting](bool on) { this->session().settings().setFlag(onePerAssetSetting, on); });
    markRow->addWidget(onePerAsset);
    contentLayout()->addLayout(markRow);

    // The same wrapping as addTo, but for the screen's own button row and with an optional
    // shortcut key; 0 is passed on when there is none.
    auto button = [this](const QString &caption, std::function<void()> action, int key = 0) {
        return addButton(caption, [this, action = std::move(action)] {
            m_figures.clear();
            action();
        }, key);
    };
    button(QStringLiteral("piši"), [this] { openAssetListPrint(this->session(), this); }, Qt::Key_F11);
    // Created without a caption because the text depends on the books mode; showControls fills it
    // in.
    m_locations = button(QString(), [this] { openLocations(); });
    button(QStringLiteral("promjeni"), [this] { otvori(); }, Qt::Key_F9);
    button(QStringLiteral("vrh"), [this] { this->session().view(store::Table::osa).first(); m_grid->setFocus(); });
    button(QStringLiteral("dno"), [this] { this->session().view(store::Table::osa).last(); m_grid->setFocus(); });
    button(QStringLiteral("traži"), [this] { trazi(); }, Qt::Key_F3);
    button(QStringLiteral("briši"), [this] { brisi(); }, Qt::Key_F7);
    button(QStringLiteral("povratak brisanih"), [this] { povratak(); });
    button(QStringLiteral("inv. brojevi"), [this] { openNumbers(); });
    addCloseButton();

    // Has to come after the order box and the locations button exist, since showControls uses both
    // without checking them.
    showControls();
    resize(1100, 620);
}

// Used by the controls above the grid. `action` is captured by reference, so it is valid only
// while this call lasts and must not be kept for later. showControls follows because an action can
// change the order or the prefixes.
void AssetListScreen::act(const std::function<void()> &action)
{
    runAction([this, &action] {
        m_figures.clear();
        action();
    });
    showControls();
}

void AssetListScreen::showControls()
{
    // The text is set only when it differs: setText moves the cursor to the end, which would
    // disturb someone typing in the middle of a prefix.
    if (m_codePrefix->text() != session().reg.prenos31)
        m_codePrefix->setText(session().reg.prenos31);
    if (m_namePrefix->text() != session().reg.prenos32)
        m_namePrefix->setText(session().reg.prenos32);
    m_order->setCurrentIndex(reg::listOrder(session()) - 1);
    m_locations->setText(session().booksMode() ? QStringLiteral("pisci") : QStringLiteral("lokacije"));
    setWindowTitle(reg::assetListCaption(session()));
}

// The osa view is shared through the session and can come back in another order, as povratak
// leaves it in `sosa1`. The list order is therefore applied again before the grid refreshes from
// the view.
void AssetListScreen::activated()
{
    reg::applyListOrder(session());
    m_figures.clear();
    m_grid->refresh();
    showControls();
    m_grid->setFocus();
}

void AssetListScreen::otvori()
{
    const qint64 recno = m_grid->currentRecno();
    // Record number 0 means there is no current asset, so there is nothing to edit.
    if (recno == 0)
        return;
    openAssetEditDialog(session(), recno, this);
}

// The last search text is kept in the session and offered again, fully selected so that typing
// replaces it. The dialog has no buttons: Enter accepts, and closing it any other way leaves both
// the stored text and the list position alone.
void AssetListScreen::trazi()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("traziosa"));
    dialog.setWindowTitle(QStringLiteral("upišite što želite pronaći"));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new SelectingLineEdit(session().trazi02, &dialog);
    text->setMaxLength(40);
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);
    layout->addWidget(text);
    connect(text, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    text->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return;
    session().trazi02 = text->text();
    reg::findAsset(session(), session().trazi02);
}

void AssetListScreen::brisi()
{
    reg::deleteAsset(session(), m_grid->currentRecno());
}

// The table is selected and put in `sosa1` order before the restore screen opens over it. The
// order is not put back here; activated does that.
void AssetListScreen::povratak()
{
    store::TableView &view = session().view(store::Table::osa);
    session().store().select(store::Table::osa);
    view.setOrder(QStringLiteral("sosa1"));
    RestoreScreen screen(session(), this);
    screen.exec();
}

void AssetListScreen::oznaka()
{
    MarkingDialog dialog(session(), this);
    dialog.exec();
}

// Reads the record from the store rather than from the grid's row. A missing or deleted record
// gives an empty code, and the callers trim before testing, so a code of spaces alone opens
// nothing either.
QString AssetListScreen::currentCode()
{
    const QVariantMap asset = session().store().read(store::Table::osa, m_grid->currentRecno());
    if (asset.isEmpty() || asset.value(QStringLiteral("deleted")).toBool())
        return {};
    return asset.value(QStringLiteral("sosa")).toString();
}

void AssetListScreen::openLocations()
{
    const QString code = currentCode();
    if (!code.trimmed().isEmpty())
        openAssetLocations(session(), code, this);
}

void AssetListScreen::openNumbers()
{
    const QString code = currentCode();
    if (!code.trimmed().isEmpty())
        openAssetNumbers(session(), code, this);
}

// The screen lives on the stack; exec returns only once it is closed, so the caller waits until
// then.
void openAssetListScreen(Session &session, QWidget *parent)
{
    AssetListScreen screen(session, parent);
    screen.exec();
}

} // namespace osa::ui
