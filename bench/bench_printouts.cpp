// Times of the transaction overview of the whole ten years and of the printout of the largest
// depreciation document on the benchmark register, beside the limit of one plain SQL pass over promet:
//   bench_printouts [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The pages
// are written into a copy of it (the depreciation printout refreshes the lines' funding sources).
// Each page runs in a process of its own, so its peak memory is its own.
#include "benchregister.h"
#include "benchtools.h"

#include "reports/overview.h"
#include "reports/printouts.h"
#include "session/session.h"
#include "shell/menuprep.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {

using namespace osa::bench;

const QString PageOnly = QStringLiteral("--samo");

// The depreciation document with the most lines: its number and line count.
std::pair<qint64, qint64> largestDepreciation(osa::Session &s)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral(
        "SELECT t.brojtem, count(*) FROM promet p JOIN tem t ON t.codedok = p.codedok AND t.deleted = 0 "
        "WHERE p.deleted = 0 AND p.codedok LIKE '%am' GROUP BY p.codedok ORDER BY 2 DESC LIMIT 1"));
    return st.step() ? std::pair{st.integer(0), st.integer(1)} : std::pair{qint64(0), qint64(0)};
}

// One page on the copy, the median (mean) of two runs: prints "seconds megabytes bytes".
int pageOnly(const QString &page, const QString &copyFolder)
{
    BenchSession bench;
    bench.open(copyFolder);
    osa::Session &s = bench.session();
    osa::shell::prepareReportPeriod(s);
    osa::WriteResult result;
    double t = 0;
    if (page == QStringLiteral("pregled")) {
        t = median(2, [&] { result = osa::reports::writeTransactionOverview(s); });
    } else {
        const auto [number, lines] = largestDepreciation(s);
        const std::vector<osa::documents::OpenDocument> docs = osa::reports::documentsNumbered(s, number);
        if (docs.empty())
            return 1;
        t = median(2, [&] { result = osa::reports::writeDocumentPrintout(s, docs.front()); });
    }
    if (!result)
        return 1;
    QTextStream(stdout) << t << ' ' << peakMegabytes() << ' '
                        << QFileInfo(s.filePath(s.settings().text(QStringLiteral("korexcel")))).size() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == PageOnly)
        return pageOnly(args.value(1), args.value(2));

    BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    BenchSession bench;
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    osa::shell::prepareReportPeriod(s);
    const double limit = median(3, [&] { plainPass(s); });
    const auto [number, lines] = largestDepreciation(s);
    const QDate from = s.datod;
    const QDate to = s.datdo;

    out << "registar: " << reg.folder() << '\n';
    printLimit(out, limit, 58);
    const struct
    {
        QString page;
        QString what;
    } pages[] = {{QStringLiteral("pregled"), QStringLiteral("promet %1-%2 (promet.html)").arg(from.toString(QStringLiteral("dd/MM/yyyy")),
                                                                                             to.toString(QStringLiteral("dd/MM/yyyy")))},
                 {QStringLiteral("amortizacija"), QStringLiteral("temeljnica amortizacije %1, %2 stavki (promet.html)").arg(number).arg(lines)}};
    // Each page runs in a process of its own, which opens the folder as a writer.
    bench.close();
    int code = 0;
    for (const auto &p : pages) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {PageOnly, p.page, reg.workFolder()});
        child.waitForFinished(-1);
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (child.exitCode() != 0 || figures.size() < 3) {
            out << p.what << ": nije uspjelo.\n";
            code = 1;
            continue;
        }
        const double t = figures.at(0).toDouble();
        const double mb = figures.at(1).toDouble();
        out << QStringLiteral("%1 %2 s  %3 × granice  (cilj ≤ 2 ×: %4)  vrh memorije %5 MB (cilj ≤ 200: %6)  stranica %7 MB\n")
                   .arg(p.what, -58)
                   .arg(t, 7, 'f', 3)
                   .arg(t / limit, 5, 'f', 2)
                   .arg(t / limit <= 2 ? QStringLiteral("da") : QStringLiteral("NE"))
                   .arg(mb, 0, 'f', 0)
                   .arg(mb <= 200 ? QStringLiteral("da") : QStringLiteral("NE"))
                   .arg(figures.at(2).toDouble() / 1e6, 0, 'f', 1);
    }
    return code;
}
