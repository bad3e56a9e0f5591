#pragma once

// What the benchmarks share: a prompter that answers nothing, the best of several timed runs,
// and the limit the report and run times are measured against.

#include "common/prompter.h"
#include "session/session.h"
#include "store/database.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace osa::bench {

// Answers nothing: the measured actions ask no questions.
class SilentPrompter final : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &, bool defaultYes) override { return defaultYes; }
    QString confirm(const QString &) override { return QStringLiteral("X"); }
    void inform(const QString &, const QString &, MessageIcon, int) override {}
    std::optional<PickResult> pick(const PickRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, bool) override { return std::nullopt; }
    QString pickFile(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString pickFolder(const QString &, const QString &) override { return {}; }
};

// Seconds of the best of `runs` (the page cache is warm after the first).
inline double best(int runs, const std::function<void()> &work)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        b = std::min(b, double(t.nsecsElapsed()) / 1e9);
    }
    return b;
}

// The limit: the four sums per asset in one GROUP BY pass over promet, nothing else. Returns a
// check sum of the four figures of every asset.
inline qint64 plainPass(Session &s, const QDate &cut)
{
    store::Statement st = s.db().prepare(QStringLiteral(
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
