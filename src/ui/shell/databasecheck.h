#pragma once

#include <QObject>

namespace osa {
class Session;
}

namespace osa::ui {

// The desktop program's whole-database check: start() checks the session's open register on a
// worker (a read-only register, or none, needs no check). A damage found is told at once in a
// message and from then on every write is refused with it. The check stops with this object.
class BackgroundDatabaseCheck : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundDatabaseCheck(Session &session, QObject *parent = nullptr);
    ~BackgroundDatabaseCheck() override;

    void start();

private:
    void finished(quint64 generation, const QString &found);

    Session &m_session;
};

} // namespace osa::ui
