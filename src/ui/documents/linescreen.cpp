/*
 * Carries the behaviour the line screens have in common. A derived screen builds its grid and
 * hands it to setGrid, which hooks every cell entry: the line is completed, its row redrawn, and
 * moved() called last. Closing passes through done(), which finishes the pending edit before the
 * document's lines are released.
 */
#include "documents/linescreen.h"
#include "reports/printoutdialogs.h"

#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/plainlabel.h"
#include "documents/linescreens.h"
#include "session/guard.h"
#include "session/session.h"

#include <QLabel>
#include <QPushButton>

namespace osa::ui {

using store::Table;

LineScreen::LineScreen(Session &session, const QString &name, const QString &caption, documents::LineKey key,
                       QWidget *parent)
    : Screen(session, name, caption, parent), m_key(key)
{
    m_heading = plainLabel(session.doc.open.heading(), this);
    m_heading->setObjectName(QStringLiteral("naslov"));
    QFont f = m_heading->font();
    f.setBold(true);
    m_heading->setFont(f);
    contentLayout()->addWidget(m_heading);
}

void LineScreen::setGrid(Grid *grid, int codeColumn)
{
    m_grid = grid;
    m_codeColumn = codeColumn;
    contentLayout()->addWidget(grid, 1);
    grid->setCellEntered([this](qint64 recno, int column) {
        runGuarded(this->session(), [&] {
            // Completion comes first, so enterCodeCell works on a line that already has its
            // document code and key.
            completeCurrent(recno);
            if (column == m_codeColumn)
                documents::enterCodeCell(this->session(), recno);
        });
        // Completion writes to the record behind the grid, so the row is read again before moved()
        // runs.
        m_grid->gridModel()->refreshRecord(recno);
        moved(recno, column);
    });
}

void LineScreen::completeCurrent(qint64 recno)
{
    documents::completeLine(session(), recno, m_key);
}

// Does nothing by default; a screen that must follow the cursor overrides it.
void LineScreen::moved(qint64, int) {}

bool LineScreen::dateAccepted(const CellChange &change)
{
    // Values that are not dates pass untouched, so a hook can call this for any column.
    if (change.newValue.typeId() != QMetaType::QDate || documents::isSaneDate(change.newValue.toDate()))
        return true;
    session().prompter().inform(windowTitle(), documents::insaneDateMessage(change.newValue.toDate()), MessageIcon::Stop);
    return false;
}

void LineScreen::addSearchButtons(const QString &searchCaption, const QString &top, const QString &bottom, bool withKey)
{
    addButton(searchCaption, [this] { openLineSearch(session(), this); }, withKey ? Qt::Key_F3 : 0);
    addButton(top, [this] { documents::firstLine(session()); });
    addButton(bottom, [this] { documents::lastLine(session()); });
}

void LineScreen::addPrintButton()
{
    m_print = addButton(QStringLiteral("piši"), [this] { openDocumentPrintout(session(), this); }, Qt::Key_F11);
    m_print->setObjectName(QStringLiteral("pisi"));
}

void LineScreen::done(int result)
{
    // A code still being typed must reach its record first, or its line would count as one without
    // a code and be deleted by the release below.
    if (m_grid)
        m_grid->commitEdit();
    runGuarded(session(), [this] { documents::releaseDocumentLines(session()); });
    Screen::done(result);
}

} // namespace osa::ui
