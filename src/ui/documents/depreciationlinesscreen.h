#pragma once

#include "common/gridcolumn.h"
#include "common/screen.h"
#include "documents/linescreenopeners.h"

class QLabel;

namespace osa::ui {

class Grid;

// The grid of the depreciation lines: "šifra", "naziv", "nab.vrij.", "stopa", "iznos", "kol.",
// "ukupno"; the code, the amount and the quantity are typed into.
QList<GridColumn> depreciationLineColumns(Session &session);

// `promet`: the lines of the open depreciation document (session.doc.open) with the document
// heading and its total (Σ kol × duguje), which follows every move in the grid. Lines can be added
// at the end; a code typed in fills the line by the hand-entered rule. "briši" (F7), "traži" (F3),
// "vrh", "dno", "izbor" (F8: the asset pick list), F9 the line with its asset, F12 the totals by
// counter-account. "piši" stays disabled until the printout of the document is part of the program.
class DepreciationLinesScreen : public Screen
{
    Q_OBJECT
public:
    DepreciationLinesScreen(Session &session, LineScreenOpeners openers, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *totalLabel() const { return m_total; }

    void brisi();
    void trazi();
    void izbor();
    void editLine();
    void totals();

protected:
    void activated() override;

private:
    void updateTotal();
    // The line the user moved off gets the document code, a key and the date for new lines.
    void leaveLine(qint64 recno);

    LineScreenOpeners m_openers;
    Grid *m_grid = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_total = nullptr;
    qint64 m_lastRecno = 0;
};

} // namespace osa::ui
