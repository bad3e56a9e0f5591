/*
 * Builds an editable grid of the assets at one location, with label printing, marking and a report
 * around it. The grid and the register functions work on the same table, so a button acts on the
 * rows the user sees. The location code in m_sifratec ties the parts together: new rows, the add
 * action and the report all receive it. On closing, the edit in progress is committed before
 * incomplete rows are deleted.
 */
#include "register/locationassetsscreen.h"

#include "common/grid.h"
#include "common/printdialog.h"
#include "register/labelprinting.h"
#include "register/locationassignment.h"
#include "register/registerwidgets.h"
#include "register/marks.h"
#include "register/registerpages.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace osa::ui {

using store::Table;

LocationAssetsScreen::LocationAssetsScreen(Session &session, const QString &sifratec, QWidget *parent)
    : Screen(session, QStringLiteral("tkokamo"), session.booksMode() ? QStringLiteral("šifre") : QStringLiteral("šifre OSA"),
             parent),
      m_sifratec(sifratec)
{
    setShade(Shade::Boja2);
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("ozn."), QStringLiteral("dali")).editable().width(4),
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")).editable().width(12),
        GridColumn::computed(QStringLiteral("naziv"),
                             [&session](const QVariantMap &r) {
                                 // Looked up from the row's own code, so there is no second copy
                                 // of the name to keep in step with it.
                                 return lookups::kojiosa1(session, r.value(QStringLiteral("sosa")).toString());
                             })
            .width(40),
        GridColumn::of(QStringLiteral("količina"), QStringLiteral("kol"))
            .as(FieldFormat::mask(QStringLiteral("999,999.999")))
            .editable()
            .width(12),
        GridColumn::of(QStringLiteral("inventurni brojevi"), QStringLiteral("brojevi")).editable().width(30),
    };
    m_grid = new Grid(session, Table::tkokamo, columns, this);
    // A typed row gets the location code from here; without it the row would belong to no
    // location. The lambda holds its own copy of the code and does not need `this`.
    m_grid->setAllowAppend(true, [code = m_sifratec] { return QVariantMap{{QStringLiteral("sifratec"), code}}; });
    // Changes of the other fields pass at once. Only a typed `sosa` reaches acceptTypedCode(),
    // whose answer becomes the result; the test on the left of || keeps a quantity from being
    // checked as if it were an asset code.
    m_grid->setCellChanged([&session](const CellChange &change) {
        return change.field != QLatin1String("sosa") || reg::acceptTypedCode(session, change.field, change.newValue.toString());
    });
    contentLayout()->addWidget(m_grid);

    auto *labels = new QHBoxLayout;
    addLabelButton(this, m_grid, labels, reg::LabelSource::LocationAssets);
    addSettingBox(session, labels, this, QStringLiteral("ispiši po jednu naljepnicu"), QStringLiteral("korbarcodepo1"));
    addSettingBox(session, labels, this,
                  session.booksMode() ? QStringLiteral("ispiši pisca na naljepnicu")
                                      : QStringLiteral("ispiši naziv lokacije na naljepnicu"),
                  QStringLiteral("korpisiimetecnanalj"));
    labels->addStretch(1);
    m_markBox = addMarkBox(labels, this, [this](const QString &text) { runAction([this, text] { markTyped(text); }); });
    contentLayout()->addLayout(labels);

    addGridButton(this, m_grid, QStringLiteral("piši"), [this] { pisi(); });
    // `this->session()` is written out because the constructor's parameter `session` hides the
    // method of that name.
    addGridButton(this, m_grid, QStringLiteral("dodaj"), [this] { reg::addAssetAtLocation(this->session(), m_sifratec); });
    // The record number is read at the click, not when the button is made, so the row under the
    // cursor at that moment is the one removed.
    addGridButton(this, m_grid, QStringLiteral("briši"), [this] { reg::removeAssetFromLocation(this->session(), m_grid->currentRecno()); });
    addGridButton(this, m_grid, QStringLiteral("označi sve"), [this] { reg::setAllMarks(this->session(), Table::tkokamo, true); });
    addGridButton(this, m_grid, QStringLiteral("makni sve oznake"), [this] { reg::setAllMarks(this->session(), Table::tkokamo, false); });
    addCloseButton();
    resize(860, 520);
}

void LocationAssetsScreen::markTyped(const QString &text)
{
    // This runs at each change of the text, so a prefix without a match is reported at once. With
    // the codes 120 and 125, "12" marks rows quietly, while going on to "127" marks none and
    // brings the message.
    if (reg::markByPrefix(session(), Table::tkokamo, QStringLiteral("sosa"), text) == 0)
        session().prompter().inform(QStringLiteral("OSA"), QStringLiteral("nema pronađenih."), MessageIcon::Information, 1000);
    // The user goes on typing in the box.
    m_markBox->setFocus();
}

void LocationAssetsScreen::pisi()
{
    PrintDialog dialog(session(), QStringLiteral("ktkokamo"), QStringLiteral("ispis"), QStringLiteral("korpr_tko"), this);
    // The last function closes the dialog. It may hold `dialog` by reference, since the dialog
    // lives on the stack until exec() has returned.
    QPushButton *write = dialog.addReportButton(
        QStringLiteral("piši"), [this] { reg::printLocationPage(session(), m_sifratec); }, {},
        [&dialog] { dialog.accept(); });
    // Esc is the key of "piši" here: the dialog has no other way out but its close box.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    // Going through click() gives Esc the same path as the button, the closing of the dialog
    // included.
    QObject::connect(esc, &QShortcut::activated, write, &QPushButton::click);
    dialog.exec();
}

void LocationAssetsScreen::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The background shows the rows in the table's entry order.
    runAction([this] { session().view(Table::tkokamo).setOrder(QString()); });
    Screen::mouseDoubleClickEvent(event);
}

void LocationAssetsScreen::done(int result)
{
    // Must come first: a code still in the cell editor is not yet in its row, and the deletion
    // below would take that row for one without an asset.
    m_grid->commitEdit();
    runGuarded(session(), [this] { reg::deleteRowsWithoutAsset(session()); });
    Screen::done(result);
}

} // namespace osa::ui
