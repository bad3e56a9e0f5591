// Cost of the closed years on a library-size register:
//   bench_closedyears [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// depreciation run of 2026 (the largest writer: one line per asset) is timed on a fresh copy of the
// register with no closed year and again with ten closed years, whose guards every line it writes
// passes; then closing a year (its checks over every line, the guard made) and opening it again.
// The figures stand beside the limit of one plain SQL pass over promet.
#include "benchregister.h"
#include "benchtools.h"

#include "documents/depreciationdocument.h"
#include "session/session.h"
#include "settings/yearclosing.h"
#include "store/closedyears.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

using osa::bench::median;

// One depreciation run of 2026 on a fresh copy of the register with `closed` years closed before it.
double depreciationRun(const osa::bench::BenchRegister &reg, int closed, qint64 &lines)
{
    osa::bench::BenchSession bench;
    if (!reg.renew())
        throw std::runtime_error("the copy of the register could not be renewed");
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    for (int y = 0; y < closed; ++y)
        osa::store::lockYear(s.db(), {2010 + y, QStringLiteral("01/01/2026 00:00:00"), QStringLiteral("bench")});
    osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
    f.datum = QDate(2026, 12, 31);
    f.godina = 2026;
    f.again = true;
    osa::documents::DepreciationCreation created;
    const double t = osa::bench::seconds([&] { created = osa::documents::createDepreciationDocument(s, f); });
    if (!created.created)
        throw std::runtime_error("the depreciation document was not made");
    lines = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE codedok = '") + created.codedok
                             + QStringLiteral("'"));
    bench.close();
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    qint64 lines = 0;
    std::vector<double> open, guarded;
    for (int i = 0; i < 3; ++i) {
        open.push_back(depreciationRun(reg, 0, lines));
        guarded.push_back(depreciationRun(reg, 10, lines));
    }
    const double withoutYears = median(open);
    const double withYears = median(guarded);

    osa::bench::BenchSession bench;
    if (!reg.renew())
        return 1;
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    const double limit = median(3, [&] { osa::bench::plainPass(s); });
    const double closing = median(
        3, [&] { osa::settings::closeYear(s, 2026, true); }, [&] { osa::settings::openYear(s, 2026); });
    const double opening = median(
        3, [&] { osa::settings::openYear(s, 2026); }, [&] { osa::settings::closeYear(s, 2026, true); });

    const int width = 60;
    osa::bench::printLimit(out, limit, width);
    osa::bench::printAgainstLimit(out, QStringLiteral("amortizacija 2026 (%1 stavki), bez zaključanih godina").arg(lines),
                                  width, withoutYears, limit, 0);
    osa::bench::printAgainstLimit(out, QStringLiteral("amortizacija 2026, deset zaključanih godina"), width, withYears,
                                  limit, 0);
    out << QStringLiteral("%1 %2 ×  (cilj ≤ 1,1 ×: %3)\n")
               .arg(QStringLiteral("deset zaključanih godina / bez njih"), -width)
               .arg(withYears / withoutYears, 7, 'f', 3)
               .arg(withYears / withoutYears <= 1.1 ? QStringLiteral("da") : QStringLiteral("NE"));
    osa::bench::printAgainstLimit(out, QStringLiteral("zaključavanje godine (provjere i okidači)"), width, closing, limit, 2);
    osa::bench::printAgainstSeconds(out, QStringLiteral("otključavanje godine"), width, opening, 0.1);
    return 0;
}
