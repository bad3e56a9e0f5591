#pragma once

// What the benchmark programs share: a prompter that asks nothing, the session they run in, opened
// as the program opens it, timing, peak memory, the limit every figure is compared with (the
// plainest SQL pass that reads the rows the engine reads) and the lines that print a figure beside
// its target.

#include "common/clock.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/session.h"
#include "shell/startup.h"
#include "store/database.h"
#include "session/obaze.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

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
// Its connections are opened as osa-cli opens them (without SQLite's mutex), unless the benchmark
// measures the window, whose jobs share the connection with the interface thread (`window`).
class BenchSession
{
public:
    explicit BenchSession(osa::Prompter *prompter = nullptr, bool window = false)
        : m_platform(osa::makeSystemPlatform()), m_session(m_clock, prompter ? *prompter : m_silent, *m_platform)
    {
        if (!window)
            osa::store::openConnectionsWithoutMutex();
    }
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    osa::Session &session() { return m_session; }
    // Opens the register in `folder` as a writing osa-cli command opens it: the folder's one-writer
    // lock, the settings, the whole-database check and the repair of the tables. Throws when the
    // tables could not be opened, for a figure of an unopened register means nothing.
    void open(const QString &folder)
    {
        osa::shell::StartupOptions options;
        options.folder = folder;
        options.instanceName.clear();
        options.writer = true;
        m_startup = std::make_unique<osa::shell::Startup>(m_session, options);
        if (!m_startup->run().proceed() || !m_startup->tablesOpened() || m_session.store().isReadOnly())
            throw std::runtime_error("the register could not be opened for writing");
    }
    // Closes the tables and lets go of the folder's lock, so that another process may open it.
    void close()
    {
        m_session.store().close();
        m_session.folderLock().release();
        m_startup.reset();
    }

private:
    osa::FixedClock m_clock{QDateTime(QDate(2026, 12, 31), QTime(12, 0))};
    SilentPrompter m_silent;
    std::unique_ptr<osa::Platform> m_platform;
    osa::Session m_session;
    std::unique_ptr<osa::shell::Startup> m_startup;
};

inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The median of `times` (0 for none).
inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n == 0 ? 0 : n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// The median time of `runs` runs of `work`, the first (cold) run included: a user's command runs
// once, so no run is dropped for being slow. `work` must leave what the next run meets as it found
// it, or each run must be prepared by `prepare` (untimed) so that every run does the same work.
inline double median(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(seconds(work));
    }
    return median(std::move(times));
}

inline double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The limit: the plainest SQL that reads the rows the engine reads, one GROUP BY pass over promet
// (on the same covering index) with a built-in sum() of each amount column, nothing else: no
// function of ours, no text cut or compared per row.
// Returns the sum of the sums, so that every value is read.
inline qint64 plainPass(osa::Session &s)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral(
        "SELECT sosa, sum(kol), sum(iznos), sum(duguje), sum(a1r), sum(a2r)"
        " FROM promet WHERE deleted = 0 GROUP BY sosa"));
    qint64 total = 0;
    while (st.step())
        total += st.integer(1) + st.integer(2) + st.integer(3) + st.integer(4) + st.integer(5);
    return total;
}

// The engine's four sums per asset (stanje, stanjedo, nabavnado, otpisanodo) to `cut`, written out
// in SQL, added over all assets: the check that the engine's figures are right. Not a limit.
inline qint64 referenceSums(osa::Session &s, const QDate &cut)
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

// The write limit of a run that writes `lines` lines into promet: the plainest SQL that writes as
// many, one INSERT ... SELECT over osa in code order in one transaction, the change journal's
// triggers included, committed as the run is. A pass that only reads is no limit for a run.
inline void plainInsert(osa::Session &s, qint64 lines)
{
    osa::store::Transaction tx(s.db());
    osa::store::Statement st = s.db().prepare(QStringLiteral(
        "INSERT INTO promet (codedok, codepro, datum, sosa, imeosa, racun, racun1, iznos, stopagra, kol, duguje,"
        " naziv, izvor)"
        " SELECT 'zzzzzzzzam', printf('_%09d', recno), '2026-12-31', sosa, imeosa, racun, racun, 100, 20, 1, 20,"
        " 'amortizacija 2026', izvor FROM osa WHERE deleted = 0 ORDER BY sosa LIMIT ?1"));
    st.bind(1, lines);
    st.exec();
    tx.commit();
}

inline QString limitText() { return QStringLiteral("granica: običan SQL prolaz GROUP BY sosa (sum)"); }

// The lines of the figures, each its text left-aligned in `width` characters:
// the limit itself: "WHAT    T s";
inline void printLimit(QTextStream &out, double limit, int width)
{
    out << QStringLiteral("%1 %2 s\n").arg(limitText(), -width).arg(limit, 7, 'f', 3);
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
