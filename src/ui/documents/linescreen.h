#pragma once

#include "common/gridcolumn.h"
#include "common/screen.h"
#include "documents/acquisitionlines.h"

class QLabel;
class QPushButton;

namespace osa::ui {

class Grid;

// What the line screens of a document share: a grid over the open document's lines (the promet
// view that documents::showDocumentLines() set), the heading label, the move rule that completes
// the current line, "traži" (F3, the line search), "vrh", "dno" and "piši" (the document printout,
// disabled until the printouts exist). Closing deletes the document's lines without an asset code
// and removes the view.
class LineScreen : public Screen
{
    Q_OBJECT
public:
    LineScreen(Session &session, const QString &name, const QString &caption, documents::LineKey key,
               QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLabel *headingLabel() const { return m_heading; }
    QPushButton *printButton() const { return m_print; }

    void done(int result) override;

protected:
    // Puts the grid under the heading; `codeColumn` is the column whose entry sets the date for new
    // lines (-1: none).
    void setGrid(Grid *grid, int codeColumn);
    // A date column refuses a year before 1900 or after 2100 (through the change hook of the
    // screen, which calls this first).
    bool dateAccepted(const CellChange &change);
    // The buttons "traži" (with F3 unless `withKey` is false), "vrh" and "dno".
    void addSearchButtons(const QString &searchCaption = QStringLiteral("traži"), const QString &top = QStringLiteral("vrh"),
                          const QString &bottom = QStringLiteral("dno"), bool withKey = true);
    // The disabled "piši".
    void addPrintButton();
    // Called after each move to another row or column, once the line is completed.
    virtual void moved(qint64 recno, int column);
    // Completes line `recno` on a move (the document code, key, date; more on some screens).
    virtual void completeCurrent(qint64 recno);

private:
    documents::LineKey m_key;
    Grid *m_grid = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_print = nullptr;
    int m_codeColumn = -1;
};

} // namespace osa::ui
