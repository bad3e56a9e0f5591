/*
 * Builds the screen of the chart of accounts: a grid on the table kpl and the buttons around it.
 * Cell edits go through the grid, with an extra step when the account number changes, while the
 * buttons hand their work to dialogs, the codelists functions and the journal. Deleting and
 * history act on the record current in the grid.
 */
#include "codelists/accountsscreen.h"

#include "codelists/accounts.h"
#include "codelists/codelistdialogs.h"
#include "codelists/codelistreports.h"
#include "common/grid.h"
#include "common/printdialog.h"
#include "common/searchdialog.h"
#include "journal/changejournal.h"
#include "session/session.h"

namespace osa::ui {

AccountsScreen::AccountsScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("kpl"), QStringLiteral("računski plan"), parent)
{
    // The view is shared, so this order stays in force for other screens that read kpl through it.
    session.view(store::Table::kpl).setOrder(QStringLiteral("racun"));
    const QList<GridColumn> columns{
        GridColumn::of(QStringLiteral("konto"), QStringLiteral("racun")).editable().width(12),
        GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imerac")).editable().width(50),
        GridColumn::of(QStringLiteral("protukonto"), QStringLiteral("protukonto")).editable().width(12),
    };
    m_grid = new Grid(session, store::Table::kpl, columns, this);
    m_grid->setMessageTitle(QStringLiteral("računski plan"));
    m_grid->setUndoable(true);
    // Only a new account number needs more than the cell itself: changeAccountNumber gets the
    // record with the old and new number, and its answer goes back to the grid. Changes in the
    // other columns are accepted as they are.
    m_grid->setCellChanged([&session](const CellChange &change) {
        if (change.field != QLatin1String("racun"))
            return true;
        return codelists::changeAccountNumber(session, change.recno, change.oldValue.toString(),
                                              change.newValue.toString());
    });
    contentLayout()->addWidget(m_grid);

    addButton(QStringLiteral("novi"), [this] { novi(); }, Qt::Key_F5);
    addButton(QStringLiteral("briši"), [this] { brisi(); }, Qt::Key_F7);
    addButton(QStringLiteral("piši"), [this] { pisi(); }, Qt::Key_F11);
    addButton(QStringLiteral("traži"), [this] { trazi(); }, Qt::Key_F3);
    // The lambda captures only this, so the session comes from the member function; the
    // constructor's parameter of the same name is not available in it.
    addButton(QStringLiteral("povijest"), [this] { journal::printHistory(this->session(), store::Table::kpl, m_grid->currentRecno()); });
    addCloseButton();
    resize(760, 480);
}

void AccountsScreen::novi()
{
    openNewAccountDialog(session(), this);
}

void AccountsScreen::brisi()
{
    codelists::deleteAccount(session(), m_grid->currentRecno());
}

void AccountsScreen::pisi()
{
    // Nothing is printed here directly: the dialog receives the printing as a callback.
    const auto dialog = PrintDialog::forCodeList(
        session(), QStringLiteral("kkpl"), QStringLiteral("korpr_kpl"), [this] { codelists::printChartList(session()); }, this);
    dialog->exec();
}

void AccountsScreen::trazi()
{
    SearchDialog dialog(
        session(), QStringLiteral("račun:"), QStringLiteral("naziv:"), session().trazi01, session().trazi02,
        [this](const QString &code, const QString &name) { codelists::findAccount(session(), code, name); }, this);
    dialog.setObjectName(QStringLiteral("trazikpl"));
    dialog.setMaxLength(40, 40);
    dialog.exec();
}

} // namespace osa::ui
