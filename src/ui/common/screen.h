#pragma once

#include "common/colours.h"

#include <QBoxLayout>
#include <QDialog>
#include <QList>
#include <functional>

class QPushButton;
class QShortcut;

namespace osa {
class Session;
}

namespace osa::ui {

class Grid;

// A modal screen of the program, with the function-key convention of the code lists and documents:
// its keys (F2–F12) are bound whenever the screen becomes active; every action first clears them,
// runs under the action guard, refreshes the screen's grids, and the keys come back when the
// screen is active again. After an action the focus is on the screen's grid again. "X" (tooltip
// "Kraj"), Esc and the close box clear the keys and close. F1 opens the help page.
//
//   class GraScreen : public Screen {
//       GraScreen(Session &s, QWidget *parent) : Screen(s, QStringLiteral("gra"), QStringLiteral("grupe"), parent) {
//           contentLayout()->addWidget(m_grid = new Grid(s, store::Table::gra, columns, this));
//           addButton(QStringLiteral("novi (F5)"), [this] { novi(); }, Qt::Key_F5);
//           addCloseButton();
//       }
//   };
class Screen : public QDialog
{
    Q_OBJECT
public:
    enum class Placement { Default, Centred, RightEdge };

    Screen(Session &session, const QString &name, const QString &caption, QWidget *parent = nullptr);
    ~Screen() override;

    Session &session() const { return m_session; }

    // The area above the button row, and the button row itself.
    QVBoxLayout *contentLayout() const { return m_content; }
    QHBoxLayout *buttonRow() const { return m_buttons; }

    // A button at the end of the button row that runs `action` as one user action; with a key
    // (Qt::Key_F2 … Qt::Key_F12) the same action is bound to that key while the screen is active.
    // "piši" and "traži" also take their standard keys, Ctrl+P and Ctrl+F; the tooltip names the
    // button's keys.
    QPushButton *addButton(const QString &caption, std::function<void()> action, int key = 0);
    // A button for `action` that the screen lays out itself (no key).
    QPushButton *makeButton(const QString &caption, std::function<void()> action);
    // A function key without a button of its own; `shownOn`, a button doing the same, names the
    // key in its tooltip.
    void addKey(int key, std::function<void()> action, QPushButton *shownOn = nullptr);
    // The "X" button (tooltip "Kraj") at the right end of the button row.
    QPushButton *addCloseButton();

    // Runs one user action: keys cleared, action guarded, grids refreshed, the focus back on the
    // grid (the one that had it, else the first shown), keys bound again when the screen is
    // active. False when the action failed.
    bool runAction(const std::function<void()> &action);

    void bindKeys();
    void clearKeys();
    bool keysBound() const { return !m_shortcuts.isEmpty(); }

    // The background colour (boja1 unless set) and where the window opens.
    void setShade(Shade shade);
    void setPlacement(Placement placement) { m_placement = placement; }

    // Closes the screen after clearing its keys (the "X" button).
    void closeScreen();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Remembers the screen's size, place and column widths for the user (windowmemory.h).
    void done(int result) override;
    void reject() override;
    // The screen became active (its keys are bound again); screens refresh what may have changed.
    virtual void activated() {}

private:
    void refreshGrids();
    // The grid holding the focus; else, unless a field that is no button holds it, the first grid
    // shown; null when the screen has none.
    Grid *focusGrid() const;

    struct KeyAction
    {
        int key;
        std::function<void()> action;
    };

    Session &m_session;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QList<KeyAction> m_keys;
    QList<QShortcut *> m_shortcuts;
    Shade m_shade = Shade::Boja1;
    Placement m_placement = Placement::Default;
    int m_actionDepth = 0;
    bool m_closeAdded = false;
    bool m_shownBefore = false;
};

} // namespace osa::ui
