/*
 * Shows the lines of the open document as a grid of inventory numbers, looking up the asset name
 * and the location from the number in each row. Typed numbers go through the cell-change hook and
 * the buttons call the disposal functions on the session, so the rules for a number live there and
 * not in the screen. The base class supplies the heading, the line completion and the cleanup on
 * closing.
 */
#include "documents/disposalnumbersscreen.h"

#include "codelists/codelist.h"
#include "common/grid.h"
#include "documents/disposallines.h"
#include "session/lookups.h"
#include "session/session.h"

namespace osa::ui {

using store::Table;

DisposalNumbersScreen::DisposalNumbersScreen(Session &session, QWidget *parent)
    : LineScreen(session, QStringLiteral("prometrashod1"), session.doc.open.heading(), documents::LineKey::Ten, parent)
{
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("inv.broj"), QStringLiteral("broj")).editable().width(16),
        GridColumn::computed(QStringLiteral("naziv osa"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojiosa3(session, r.value(QStringLiteral("broj")).toString());
                             })
            .width(36),
        GridColumn::computed(QStringLiteral("lokacija"),
                             [&session](const QVariantMap &r) {
                                 return lookups::kojitecaj3(session, r.value(QStringLiteral("broj")).toString());
                             })
            .width(30),
    };
    auto *grid = new Grid(session, Table::promet, columns, this);
    grid->setMessageTitle(QStringLiteral("rashod"));
    // An appended row must carry the open document's code to belong to it. Its key comes from
    // name10, in step with the LineKey::Ten handed to the base class.
    grid->setAllowAppend(true, [&session] {
        return QVariantMap{{QStringLiteral("codedok"), session.doc.open.codedok},
                           {QStringLiteral("codepro"), session.uniqueNames().name10()},
                           {QStringLiteral("datum"), session.doc.open.datumtem}};
    });
    // The previous number is passed along because the record alone no longer tells which number
    // was replaced; a false result puts the cell back.
    grid->setCellChanged([this](const CellChange &change) {
        if (change.field == QLatin1String("broj"))
            return documents::disposalNumberChanged(this->session(), change.recno, change.oldValue.toString());
        return true;
    });
    // No column has index -1, so entering a cell here never triggers enterCodeCell.
    setGrid(grid, -1);

    addButton(QStringLiteral("dodaj"), [this] { documents::addDisposalNumber(this->session()); });
    addButton(QStringLiteral("briši"), [this] {
        documents::deleteDisposalNumberLine(this->session(), this->grid()->currentRecno());
    });
    addSearchButtons(QStringLiteral("traži"), QStringLiteral("vrh"), QStringLiteral("dno"), false);
    addPrintButton();
    addCloseButton();
    resize(860, 520);
}

} // namespace osa::ui
