/*
 * Puts together a line about the store's selected table and its current record, and shows it in a
 * message, either on a direct call or when F11 is pressed in a window.
 */
#include "common/recordinfo.h"

#include "common/guard.h"
#include "common/session.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace osa::ui {

QString recordInfoText(Session &session)
{
    const store::Table table = session.store().selected();
    return store::tableName(table) + QString::number(session.view(table).current()).rightJustified(10);
}

void showRecordInfo(Session &session)
{
    session.prompter().inform(QStringLiteral("OSA"), recordInfoText(session), MessageIcon::None);
}

QShortcut *installRecordInfoKey(QWidget *window, Session &session)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F11), window);
    // The key works whichever child of the window has the focus. The connection keeps a reference
    // to the session, so the session must outlive the window.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [&session] { runGuarded(session, [&session] { showRecordInfo(session); }); });
    return shortcut;
}

} // namespace osa::ui
