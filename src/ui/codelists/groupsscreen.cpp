/*
 * Shows table gra in a grid and ties each button or function key to a short method. Those methods
 * hold no rules of their own: they open a dialog or call a codelists function, passing the grid's
 * current record number when one record is meant. Grid, dialogs, printing and search all work on
 * the one Session given to the constructor, which therefore has to outlive the screen.
 */
#include "codelists/groupsscreen.h"

#include "codelists/codelistdialogs.h"
#include "codelists/codelistreports.h"
#include "codelists/groups.h"
#include "common/grid.h"
#include "common/printdialog.h"
#include "common/searchdialog.h"
#include "journal/changejournal.h"
#include "session/session.h"

namespace osa::ui {

GroupsScreen::GroupsScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("gra"), QStringLiteral("grupe"), parent)
{
    session.view(store::Table::gra).setOrder(QStringLiteral("sgra"));
    // The code column lacks editable(), so it can't be typed over here. The rate's mask means
    // three digits before the comma and three decimals: parse takes 12,345 but refuses 1000 and
    // 0,1234.
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sgra")).width(12),
        GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imegra")).editable().width(50),
        GridColumn::of(QStringLiteral("stopa"), QStringLiteral("stopagra"))
            .as(FieldFormat::mask(QStringLiteral("999.999")))
            .editable()
            .width(10),
    };
    m_grid = new Grid(session, store::Table::gra, columns, this);
    m_grid->setMessageTitle(QStringLiteral("grupe amortizacije"));
    m_grid->setUndoable(true);
    // Only a changed stopagra goes to rateAccepted; for another column the first test is already
    // true and the change passes unchecked.
    m_grid->setCellChanged([&session](const CellChange &change) {
        return change.field != QLatin1String("stopagra") || codelists::rateAccepted(session, change.newValue.value<Decimal>());
    });
    contentLayout()->addWidget(m_grid);

    addButton(QStringLiteral("novi (F5)"), [this] { novi(); }, Qt::Key_F5);
    addButton(QStringLiteral("briši (F7)"), [this] { brisi(); }, Qt::Key_F7);
    addButton(QStringLiteral("promjeni (F9)"), [this] { promjeni(); }, Qt::Key_F9);
    addButton(QStringLiteral("piši (F11)"), [this] { pisi(); }, Qt::Key_F11);
    addButton(QStringLiteral("traži (F3)"), [this] { trazi(); }, Qt::Key_F3);
    addButton(QStringLiteral("povijest"), [this] { journal::printHistory(this->session(), store::Table::gra, m_grid->currentRecno()); });
    addCloseButton();
    resize(760, 480);
}

void GroupsScreen::novi()
{
    openNewGroupDialog(session(), this);
}

void GroupsScreen::brisi()
{
    codelists::deleteGroup(session(), m_grid->currentRecno());
}

void GroupsScreen::promjeni()
{
    openEditGroupDialog(session(), this);
}

void GroupsScreen::pisi()
{
    const auto dialog = PrintDialog::forCodeList(
        session(), QStringLiteral("kgra"), QStringLiteral("korpr_gra"), [this] { codelists::printGroupList(session()); }, this);
    dialog->exec();
}

void GroupsScreen::trazi()
{
    // trazi01 and trazi02 are the same two session variables that the location screen's search is
    // given.
    SearchDialog dialog(
        session(), QStringLiteral("šifra:"), QStringLiteral("naziv:"), session().trazi01, session().trazi02,
        [this](const QString &code, const QString &name) { codelists::findGroup(session(), code, name); }, this);
    dialog.setObjectName(QStringLiteral("trazigra"));
    dialog.exec();
}

} // namespace osa::ui
