#include "common/screen.h"

#include "common/grid.h"
#include "common/standardkeys.h"
#include "session/guard.h"
#include "session/session.h"
#include "common/windowmemory.h"
#include "common/windowplace.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace osa::ui {

Screen::Screen(Session &session, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *root = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    m_buttons = new QHBoxLayout;
    root->addLayout(m_content, 1);
    root->addLayout(m_buttons);
    paintBackground(this, m_session.settings(), m_shade);
    addHelpKey(this, m_session);
}

Screen::~Screen() = default;

QPushButton *Screen::makeButton(const QString &caption, std::function<void()> action)
{
    auto *button = new QPushButton(caption, this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] { runAction(action); });
    return button;
}

QPushButton *Screen::addButton(const QString &caption, std::function<void()> action, int key)
{
    QList<int> keys;
    if (key != 0)
        keys << key;
    if (const int standard = standardKey(caption))
        keys << standard;
    for (int k : std::as_const(keys))
        addKey(k, action);
    QPushButton *button = makeButton(caption, std::move(action));
    if (!keys.isEmpty())
        button->setToolTip(keysTooltip(caption, keys));
    // Buttons stay left of the "X" once it is there.
    m_buttons->insertWidget(m_closeAdded ? m_buttons->count() - 2 : m_buttons->count(), button);
    return button;
}

void Screen::addKey(int key, std::function<void()> action, QPushButton *shownOn)
{
    if (shownOn)
        shownOn->setToolTip(keysTooltip(shownOn->text(), {key}));
    m_keys << KeyAction{key, std::move(action)};
    if (keysBound()) {
        clearKeys();
        bindKeys();
    }
}

QPushButton *Screen::addCloseButton()
{
    auto *button = new QPushButton(QStringLiteral("X"), this);
    button->setObjectName(QStringLiteral("kraj"));
    button->setToolTip(QStringLiteral("Kraj"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &Screen::closeScreen);
    m_buttons->addStretch(1);
    m_buttons->addWidget(button);
    m_closeAdded = true;
    return button;
}

bool Screen::runAction(const std::function<void()> &action)
{
    QPointer<Screen> self(this);
    const QPointer<Grid> home = focusGrid();
    // A value still in a cell editor belongs to the table before the action looks at it.
    for (Grid *grid : findChildren<Grid *>())
        grid->commitEdit();
    clearKeys();
    ++m_actionDepth;
    const bool ok = runGuarded(m_session, action);
    if (!self)
        return ok;
    --m_actionDepth;
    refreshGrids();
    // The next keys belong to the grid, not to the button that started the action; in a window
    // that is not active yet the focus goes there when it is.
    if (home && isVisible() && home->isVisible() && home->isEnabled())
        home->setFocus(Qt::OtherFocusReason);
    if (isVisible() && isActiveWindow())
        bindKeys();
    return ok;
}

Grid *Screen::focusGrid() const
{
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget())
        if (auto *grid = qobject_cast<Grid *>(w))
            return grid;
    // A field the user types into (a prefix box, an order list) keeps the focus: its action runs at
    // each keystroke and the next key belongs to it.
    if (focusWidget() && !qobject_cast<QAbstractButton *>(focusWidget()))
        return nullptr;
    for (Grid *grid : findChildren<Grid *>())
        if (grid->isVisible() && grid->isEnabled())
            return grid;
    return nullptr;
}

void Screen::bindKeys()
{
    if (keysBound())
        return;
    for (const KeyAction &k : std::as_const(m_keys)) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, action = k.action] { runAction(action); });
        m_shortcuts << shortcut;
    }
}

void Screen::clearKeys()
{
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
}

void Screen::setShade(Shade shade)
{
    m_shade = shade;
    paintBackground(this, m_session.settings(), m_shade);
}

void Screen::closeScreen()
{
    clearKeys();
    QDialog::reject();
}

void Screen::reject()
{
    closeScreen();
}

bool Screen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_actionDepth == 0) {
        // New colours show the next time a screen becomes active.
        paintBackground(this, m_session.settings(), m_shade);
        bindKeys();
        activated();
    }
    return QDialog::event(event);
}

void Screen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Where the user left the screen last, else where it opens; on the screen it is shown on either way.
    const bool restored = !m_shownBefore && restoreWindow(this);
    m_shownBefore = true;
    fitOnScreen(this);
    if (restored)
        return;
    if (m_placement == Placement::RightEdge)
        placeAtRightEdge(this);
    else if (m_placement == Placement::Centred)
        centreOnScreen(this);
}

void Screen::done(int result)
{
    if (isVisible())
        rememberWindow(this);
    QDialog::done(result);
}

void Screen::refreshGrids()
{
    for (Grid *grid : findChildren<Grid *>())
        grid->refresh();
}

} // namespace osa::ui
