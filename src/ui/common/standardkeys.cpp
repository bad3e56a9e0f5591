/*
 * Derives shortcuts from button captions and binds them to windows. The key lookup and the tooltip
 * both strip a trailing function key from the caption first, so "traži (F3)" and "traži" are
 * treated alike. giveStandardKey joins the two for a single button, while addHelpKey stands apart
 * and runs its work through the guard.
 */
#include "common/standardkeys.h"

#include "session/guard.h"
#include "shell/helppage.h"

#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStringList>

namespace osa::ui {

namespace {

// "traži (F3)" → "traži".
QString bareCaption(const QString &caption)
{
    // Anchored at the end, so a bracket in the middle of a caption stays.
    static const QRegularExpression key(QStringLiteral("\\s*\\(F\\d+\\)\\s*$"));
    return QString(caption).remove(key).trimmed();
}

} // namespace

int standardKey(const QString &caption)
{
    const QString bare = bareCaption(caption);
    if (bare == QStringLiteral("piši"))
        return QKeyCombination(Qt::ControlModifier, Qt::Key_P).toCombined();
    if (bare == QStringLiteral("traži"))
        return QKeyCombination(Qt::ControlModifier, Qt::Key_F).toCombined();
    return 0;
}

QString keysTooltip(const QString &caption, const QList<int> &keys)
{
    QStringList names;
    for (int key : keys)
        names << QKeySequence(key).toString(QKeySequence::PortableText);
    const QString bare = bareCaption(caption);
    return names.isEmpty() ? bare : bare + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void addHelpKey(QWidget *window, Session &session)
{
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), window);
    help->setContext(Qt::WindowShortcut);
    help->setAutoRepeat(false);
    // The session is held by reference and has to outlive the window.
    QObject::connect(help, &QShortcut::activated, window, [&session] { runGuarded(session, [&] { shell::openHelp(session); }); });
}

void giveStandardKey(QPushButton *button)
{
    const int key = standardKey(button->text());
    if (key == 0)
        return;
    // The window is looked up now, so the button must already sit in its dialog.
    auto *shortcut = new QShortcut(QKeySequence(key), button->window());
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    // With the button as context the connection ends with it, although the window owns the
    // shortcut.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    button->setToolTip(keysTooltip(button->text(), {key}));
}

} // namespace osa::ui
