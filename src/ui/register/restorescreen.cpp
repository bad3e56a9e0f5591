/*
 * Lists the deleted assets in a table and restores the one under the cursor. `m_assets` and the
 * table are always filled together by `reload`, so a table row is also the index of its asset, and
 * `restoreCurrent` depends on that match. After each restore the whole list is read again, and
 * closing the screen tells the register that restoring is over.
 */
#include "register/restorescreen.h"

#include "common/formats.h"
#include "documents/values.h"
#include "session/session.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace osa::ui {

RestoreScreen::RestoreScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("povratakosa"), QStringLiteral("povratak brisanih"), parent)
{
    m_list = new QTableWidget(this);
    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("šifra"), QStringLiteral("naziv"), QStringLiteral("stanje"), QStringLiteral("grupa")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen with the arrows; Tab goes on to "povratak" and the other buttons.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->setVisible(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    contentLayout()->addWidget(m_list);

    addButton(QStringLiteral("povratak"), [this] { restoreCurrent(); });
    addButton(QStringLiteral("vrh"), [this] { m_list->setCurrentCell(0, 0); m_list->setFocus(); });
    addButton(QStringLiteral("dno"), [this] { m_list->setCurrentCell(m_list->rowCount() - 1, 0); m_list->setFocus(); });
    addCloseButton();
    reload(0);
    resize(640, 420);
}

// Reads the deleted assets again and puts the cursor on `row`, or on the nearest row that exists.
// After restoring the last of five assets `row` is 4 but only rows 0 to 3 remain, so the cursor
// lands on 3. An empty list gets no current cell.
void RestoreScreen::reload(int row)
{
    m_assets = reg::deletedAssets(session());
    m_list->setRowCount(int(m_assets.size()));
    for (int r = 0; r < m_assets.size(); ++r) {
        const reg::DeletedAsset &a = m_assets[r];
        auto *quantity = new QTableWidgetItem(
            decimalText(documents::stanje(session(), a.sosa), 3, true));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // `setItem` hands the item to the table, which deletes the one it replaces, so repeated
        // reloads do not pile up items.
        m_list->setItem(r, 0, new QTableWidgetItem(a.sosa));
        m_list->setItem(r, 1, new QTableWidgetItem(a.imeosa));
        m_list->setItem(r, 2, quantity);
        m_list->setItem(r, 3, new QTableWidgetItem(a.sgra));
    }
    m_list->resizeColumnsToContents();
    if (!m_assets.isEmpty())
        m_list->setCurrentCell(qBound(0, row, int(m_assets.size()) - 1), 0);
}

void RestoreScreen::restoreCurrent()
{
    // `currentRow()` is -1 when the table has no current cell, as with an empty list; the button
    // then does nothing.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_assets.size())
        return;
    reg::restoreAsset(session(), m_assets[row].recno);
    // The restored asset has left the list, so the same row number now points at the one that
    // followed it and several can be restored in a row.
    reload(row);
    m_list->setFocus();
}

void RestoreScreen::done(int result)
{
    // Leaves the restore state before the base class finishes the dialog, so the caller finds the
    // asset list already reset when `exec()` returns.
    reg::leaveRestore(session());
    Screen::done(result);
}

} // namespace osa::ui
