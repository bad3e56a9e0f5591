#include "shell/databasecheck.h"

#include "session/session.h"

namespace osa::ui {

BackgroundDatabaseCheck::BackgroundDatabaseCheck(Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

BackgroundDatabaseCheck::~BackgroundDatabaseCheck()
{
    // Before this object goes: the worker hands its result to it.
    m_session.store().stopBackgroundCheck();
}

void BackgroundDatabaseCheck::start()
{
    store::Store &store = m_session.store();
    if (!store.isOpen() || store.isReadOnly())
        return;
    const quint64 generation = store.generation();
    store.checkInBackground([this, generation](const QString &found) {
        QMetaObject::invokeMethod(this, [this, generation, found] { finished(generation, found); }, Qt::QueuedConnection);
    });
}

void BackgroundDatabaseCheck::finished(quint64 generation, const QString &found)
{
    store::Store &store = m_session.store();
    // A restore may have put another database in place meanwhile; the finding was about the one before.
    if (found.isEmpty() || !store.isOpen() || store.generation() != generation)
        return;
    m_session.databaseFoundDamaged(found);
    m_session.prompter().inform(QStringLiteral("OSA"), store.damage(), MessageIcon::Stop);
}

} // namespace osa::ui
