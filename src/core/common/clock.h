#pragma once

#include <QDateTime>
#include <QThread>

namespace osa {

// "Today" and "now" of the session; tests and the command line set a fixed moment.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // The program's short pauses (the viewer launch waits a second); a fixed clock moves on instead.
    virtual void wait(int ms) { QThread::msleep(ms > 0 ? ulong(ms) : 0); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }
    void advance(qint64 ms) { m_at = m_at.addMSecs(ms); }
    void wait(int ms) override { advance(ms); }

private:
    QDateTime m_at;
};

} // namespace osa
