#pragma once

// What the benchmark programs share: a prompter that asks nothing, timing, peak memory and the
// limit every figure is compared with (one plain SQL pass over promet computing the four sums).

#include "common/prompter.h"
#include "session/session.h"
#include "store/database.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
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

} // namespace osa::bench
