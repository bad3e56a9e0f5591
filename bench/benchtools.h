#pragma once

// What the benchmark programs share: a prompter that asks nothing, the session they run in, timing,
// peak memory, the limit every figure is compared with (one plain SQL pass over promet computing
// the four sums) and the lines that print a figure beside its target.

#include "common/clock.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/session.h"
#include "store/database.h"
#include "store/obaze.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace osa::bench {

class SilentPrompter final : public osa::Prompter
{
public:
    bool askYesNo(const QString &, const QString &, bool defaultYes) override { return defaultYes; }
    QString confirm(const QString &) override { return QStringLiteral("X"); }
    void inform(const QString &, const QString &, osa::MessageIcon, int) override {}
    std::optional<osa::PickResult> pick(const osa::PickRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, bool) override { return std::nullopt; }
    QString pickFile(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString pickFolder(const QString &, const QString &) override { return {}; }
};

// The session a benchmark runs in: the clock stopped at noon of 31 December 2026, the system's
// platform, and `prompter` (one that asks nothing when null, which must outlive the session).
class BenchSession
{
public:
    explicit BenchSession(osa::Prompter *prompter = nullptr)
        : m_platform(osa::makeSystemPlatform()), m_session(m_clock, prompter ? *prompter : m_silent, *m_platform)
    {
    }
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    osa::Session &session() { return m_session; }
    // Opens the register in `folder` and repairs its tables, as the program starts.
    void open(const QString &folder)
    {
        m_session.store().open(folder);
        osa::store::obaze(m_session);
    }

private:
    osa::FixedClock m_clock{QDateTime(QDate(2026, 12, 31), QTime(12, 0))};
    SilentPrompter m_silent;
    std::unique_ptr<osa::Platform> m_platform;
    osa::Session m_session;
};

inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The best of `runs` (the page cache is warm after the first).
inline double best(int runs, const std::function<void()> &work)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, seconds(work));
    return b;
}

inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The limit: the four sums per asset in one GROUP BY pass, nothing else.
inline qint64 plainPass(osa::Session &s, const QDate &cut)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral(
        "SELECT sosa,"
        " sum(CASE substr(codedok, -2) WHEN 'pr' THEN kol WHEN 'ra' THEN -kol ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 THEN CASE substr(codedok, -2) WHEN 'pr' THEN kol WHEN 'ra' THEN -kol ELSE 0 END"
        "     ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 THEN CASE substr(codedok, -2) WHEN 'pr' THEN mul5(kol, iznos)"
        "     WHEN 'ra' THEN -a1r WHEN 'io' THEN iznos ELSE 0 END ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 AND substr(codedok, -2) <> 'in' THEN mul5(duguje, kol)"
        "     - CASE WHEN substr(codedok, -2) = 'ra' THEN a2r ELSE 0 END ELSE 0 END)"
        " FROM promet WHERE deleted = 0 GROUP BY sosa"));
    st.bind(1, cut);
    qint64 check = 0;
    while (st.step())
        check += st.integer(1) + st.integer(2) + st.integer(3) + st.integer(4);
    return check;
}

// The lines of the figures, each its text left-aligned in `width` characters:
// the limit itself: "WHAT    T s";
inline void printLimit(QTextStream &out, double limit, int width)
{
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("granica: jedan SQL prolaz GROUP BY sosa s mul5"), -width).arg(limit, 7, 'f', 3);
}

// a time beside the limit: "WHAT    T s  R × granice", with "  (cilj ≤ TARGET ×: da|NE)" for a target above 0;
inline void printAgainstLimit(QTextStream &out, const QString &what, int width, double t, double limit, double target)
{
    out << QStringLiteral("%1 %2 s  %3 × granice").arg(what, -width).arg(t, 7, 'f', 3).arg(t / limit, 5, 'f', 2);
    if (target > 0)
        out << QStringLiteral("  (cilj ≤ %1 ×: %2)").arg(target).arg(t / limit <= target ? QStringLiteral("da") : QStringLiteral("NE"));
    out << '\n';
}

// a time against a target in seconds (written with a decimal comma): "WHAT    T s  (cilj ≤ TARGET s: da|NE)";
inline void printAgainstSeconds(QTextStream &out, const QString &what, int width, double t, double target)
{
    out << QStringLiteral("%1 %2 s  (cilj ≤ %3 s: %4)\n")
               .arg(what, -width)
               .arg(t, 7, 'f', 3)
               .arg(QString::number(target).replace(QLatin1Char('.'), QLatin1Char(',')))
               .arg(t <= target ? QStringLiteral("da") : QStringLiteral("NE"));
}

// a peak memory against the 300 MB target: "WHAT    M MB  (cilj ≤ 300 MB: da|NE)".
inline void printPeak(QTextStream &out, const QString &what, int width, double megabytes)
{
    out << QStringLiteral("%1 %2 MB  (cilj ≤ 300 MB: %3)\n")
               .arg(what, -width)
               .arg(megabytes, 7, 'f', 1)
               .arg(megabytes <= 300 ? QStringLiteral("da") : QStringLiteral("NE"));
}

} // namespace osa::bench
