/*
 * Lets the user edit a disposal by asset code and quantity. Edits arrive in cellChanged, which
 * first asks whether the line may change and then lets the disposal functions work on the stored
 * record; the buttons reach the same functions directly with the grid's current record number. The
 * grid, the two order options and the base class all work on the session's one view of promet, so
 * a change of order must keep that view's current line.
 */
#include "documents/disposalscreen.h"

#include "codelists/codelist.h"
#include "common/grid.h"
#include "common/gridmodel.h"
#include "documents/disposallines.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "register/registerscreens.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/store.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace osa::ui {

using store::Table;

DisposalScreen::DisposalScreen(Session &session, QWidget *parent)
    : LineScreen(session, QStringLiteral("prometrashod"), QStringLiteral("rashod / otpis"), documents::LineKey::Eight,
                 parent)
{
    // The asset name is computed from the row's code and has no field of its own in the line, so
    // it follows whatever code the record holds.
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra osa"), QStringLiteral("sosa")).editable().width(12),
        GridColumn::computed(QStringLiteral("naziv osa"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojiosa1(session, r.value(QStringLiteral("sosa")).toString());
                             })
            .width(40),
        GridColumn::of(QStringLiteral("količina"), QStringLiteral("kol"))
            .as(FieldFormat::mask(QStringLiteral("999,999.999")))
            .editable()
            .width(12),
    };
    auto *grid = new Grid(session, Table::promet, columns, this);
    grid->setMessageTitle(QStringLiteral("rashod"));
    // The key from name8 matches the LineKey::Eight given to the base class. The date is the
    // session's lineDate, the date kept for new lines, not the document's own datumtem.
    grid->setAllowAppend(true, [&session] {
        return QVariantMap{{QStringLiteral("codedok"), session.doc.open.codedok},
                           {QStringLiteral("codepro"), session.uniqueNames().name8()},
                           {QStringLiteral("datum"), session.doc.open.lineDate}};
    });
    grid->setCellChanged([this](const CellChange &change) { return cellChanged(change); });
    // Column 0 is the asset code, so entering it makes the base class call enterCodeCell after
    // completing the line.
    setGrid(grid, 0);

    auto *order = new QGroupBox(this);
    auto *orderRow = new QHBoxLayout(order);
    m_byCode = new QRadioButton(QStringLiteral("pregled"), order);
    m_byEntry = new QRadioButton(QStringLiteral("unos"), order);
    orderRow->addWidget(m_byCode);
    orderRow->addWidget(m_byEntry);
    // Shown selected when the screen opens; the lines keep the order they were opened in.
    m_byCode->setChecked(true);
    // By mouse, Space or the arrow keys alike.
    connect(m_byCode, &QRadioButton::toggled, this, [this](bool on) {
        // Switching options emits toggled twice, once for the button going off; acting only on the
        // one going on sorts once. The initial setChecked came before this connection, so opening
        // the screen does not sort.
        if (on)
            runAction([this] { setOrder(true); });
    });
    connect(m_byEntry, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            runAction([this] { setOrder(false); });
    });
    buttonRow()->addWidget(order);

    addButton(QStringLiteral("briši"), [this] { documents::deleteDisposalLine(this->session(), this->grid()->currentRecno()); },
              Qt::Key_F7);
    addButton(QStringLiteral("izbor"), [this] { documents::pickDisposalAsset(this->session(), this->grid()->currentRecno()); },
              Qt::Key_F8);
    addButton(QStringLiteral("lokacije"), [this] {
        // The code is read from the record rather than from the grid's cell. A line without a code
        // has no asset to show, and the action ends quietly.
        const QString sosa = codelists::liveRecord(this->session(), Table::promet, this->grid()->currentRecno())
                                 .value(QStringLiteral("sosa"))
                                 .toString();
        if (sosa.trimmed().isEmpty())
            return;
        const Decimal stock = documents::disposalStock(this->session(), sosa);
        openAssetLocations(this->session(), sosa, stock, stock, this);
    });
    addKey(Qt::Key_F9, [this] {
        const qint64 line = this->grid()->currentRecno();
        // The copy is taken before prepareLineEdit and the dialog can alter the record, since
        // disposalLineEdited needs the earlier values beside the line's number. It runs only when
        // both the preparation and the dialog return true.
        const QVariantMap before = codelists::liveRecord(this->session(), Table::promet, line);
        if (reg::prepareLineEdit(this->session(), line) && openLineEditDialog(this->session(), this))
            documents::disposalLineEdited(this->session(), line, before);
    });
    addSearchButtons();
    addPrintButton();
    addCloseButton();
    resize(860, 520);
}

bool DisposalScreen::cellChanged(const CellChange &change)
{
    // The permission check has to come before the handlers below, because they act on the line;
    // after a refusal neither of them runs.
    const bool assetOrQuantity = change.field == QLatin1String("sosa") || change.field == QLatin1String("kol");
    if (assetOrQuantity && !documents::disposalLineChangeAllowed(session(), change.recno))
        return false; // the cell goes back
    if (change.field == QLatin1String("sosa"))
        documents::disposalCodeLeft(session(), change.recno);
    else if (change.field == QLatin1String("kol"))
        documents::disposalQuantityLeft(session(), change.recno);
    return true;
}

void DisposalScreen::setOrder(bool byCode)
{
    // Record number, not row position, identifies the line: it is saved before the reordering and
    // set again after it, so the user stays on the same line even when it moves to another row.
    store::TableView &view = session().view(Table::promet);
    const qint64 current = view.current();
    view.setOrder(byCode ? QStringLiteral("sosa") : QString());
    view.setCurrent(current);
}

} // namespace osa::ui
