// Times of the three balances and of "bilanca.txt" on the benchmark register, each beside the limit
// of the plainest SQL pass over promet:
//   bench_balances [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). A
// balance writes values back into the assets, so every run starts from a fresh copy of the register
// opened as the program opens it: each of the three runs does the writing the user's first run
// does, and the median counts. The peak memory is the process's.
#include "benchregister.h"
#include "benchtools.h"

#include "reports/balance.h"
#include "session/session.h"
#include "session/picklists.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    using namespace osa::bench;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    const QDate cut(2025, 12, 31);
    std::unique_ptr<BenchSession> bench;
    bool ok = true;
    // A new session on a fresh copy; the previous one lets go of the copy first.
    const auto fresh = [&] {
        bench.reset();
        ok = reg.renew() && ok;
        bench = std::make_unique<BenchSession>();
        bench->open(reg.workFolder());
        osa::Session &s = bench->session();
        s.datod = osa::store::earliestLineDate(s);
        s.datdo = cut;
    };
    fresh();
    const qint64 assets = bench->session().db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0"));
    const qint64 lines = bench->session().db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0"));
    const double limit = median(3, [&] { plainPass(bench->session()); });

    auto run = [&](osa::WriteResult (*write)(osa::Session &, const osa::reports::BalanceProgress &)) {
        return median(3, [&] { ok = write(bench->session(), {}).ok() && ok; }, fresh);
    };
    const double byAccount = run(osa::reports::writeBalanceByAccount);
    const double text = run(osa::reports::writeBalanceText);
    const double byDepreciation = run(osa::reports::writeBalanceByDepreciationAccount);
    const double bySource = run(osa::reports::writeBalanceBySource);

    auto line = [&](const QString &what, double t) { printAgainstLimit(out, what, 52, t, limit, 2); };
    out << "registar: " << reg.folder() << " (" << assets << " sredstava, " << lines << " redaka prometa)\n";
    printLimit(out, limit, 52);
    line(QStringLiteral("bilanca po kontu (bilanca_po_kontu.html)"), byAccount);
    line(QStringLiteral("bilanca po kontu kao tekst (bilanca.txt)"), text);
    line(QStringLiteral("bilanca po kontu amortizacije"), byDepreciation);
    line(QStringLiteral("bilanca po izvoru financiranja"), bySource);
    printPeak(out, QStringLiteral("najveća memorija (ru_maxrss)"), 52, peakMegabytes());
    if (!ok) {
        out << "Bilanca nije napisana.\n";
        return 1;
    }
    return 0;
}
