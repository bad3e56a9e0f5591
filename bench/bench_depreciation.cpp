// The depreciation run against the two limits it is measured by:
//   bench_depreciation [FOLDER]
// The run for 2026 (a second one for the year, as `amortizacija --ponovo` makes it) and its peak
// memory, each figure the median of three runs on a fresh copy of the register, beside
//  - the read limit: the plainest SQL pass over promet (benchtools.h's plainPass), and
//  - the write limit: the plainest SQL that writes as many lines into promet, one
//    INSERT ... SELECT over osa in code order in one transaction, the change journal's triggers
//    included, committed as the run is.
// A run writes, and a pass that reads cannot: both figures are printed.
#include "benchregister.h"
#include "benchtools.h"

#include "documents/depreciationdocument.h"
#include "session/session.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QTextStream>
#include <functional>
#include <stdexcept>


int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As osa-cli opens them: this program's connections are used from one thread.
    osa::store::openConnectionsWithoutMutex();
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    std::vector<double> readLimit;
    std::vector<double> writeLimit;
    std::vector<double> run;
    int lines = 0;
    // `work` on a session opened on a fresh copy of the register, as osa-cli's verb meets it.
    auto onFreshCopy = [&](const std::function<void(osa::Session &)> &work) {
        if (!reg.renew())
            throw std::runtime_error("the register could not be copied");
        osa::bench::BenchSession bench;
        bench.open(reg.workFolder());
        bench.session().journalPlace = QStringLiteral("amortizacija");
        work(bench.session());
        bench.close();
    };
    for (int i = 0; i < 3; ++i) {
        onFreshCopy([&](osa::Session &s) {
            readLimit.push_back(osa::bench::seconds([&] { osa::bench::plainPass(s); }));
            osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
            f.again = true;
            osa::documents::DepreciationCreation created;
            run.push_back(osa::bench::seconds([&] { created = osa::documents::createDepreciationDocument(s, f); }));
            if (!created.created)
                throw std::runtime_error("the depreciation document was not made");
            lines = created.run.lines;
        });
        onFreshCopy([&](osa::Session &s) { writeLimit.push_back(osa::bench::seconds([&] { osa::bench::plainInsert(s, lines); })); });
    }
    const double readL = osa::bench::median(readLimit);
    const double writeL = osa::bench::median(writeLimit);
    const double runT = osa::bench::median(run);
    const int width = 64;
    out << "registar: " << reg.folder() << '\n';
    osa::bench::printLimit(out, readL, width);
    out << QStringLiteral("%1 %2 s\n")
               .arg(QStringLiteral("granica pisanja: INSERT ... SELECT %1 stavki s dnevnikom").arg(lines), -width)
               .arg(writeL, 7, 'f', 3);
    osa::bench::printAgainstLimit(out, QStringLiteral("obračun amortizacije (%1 stavki)").arg(lines), width, runT, readL,
                                  2.0);
    out << QStringLiteral("%1 %2 s  %3 × granice pisanja\n")
               .arg(QStringLiteral("obračun amortizacije prema granici pisanja"), -width)
               .arg(runT, 7, 'f', 3)
               .arg(runT / writeL, 5, 'f', 2);
    out << QStringLiteral("%1 %2 MB  (cilj ≤ 200 MB: %3)\n")
               .arg(QStringLiteral("vrh memorije procesa"), -width)
               .arg(osa::bench::peakMegabytes(), 7, 'f', 1)
               .arg(osa::bench::peakMegabytes() <= 200 ? QStringLiteral("da") : QStringLiteral("NE"));
    return 0;
}
