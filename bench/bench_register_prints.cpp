// Times of the register's pages and of the spreadsheet export on the benchmark register, each
// beside the limit of one plain SQL pass over promet:
//   bench_register_prints [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// pages write into a copy of it (KKI changes stored accounts), so the register stays as generated.
// The export runs in a process of its own, so its peak memory is its own.
#include "benchregister.h"
#include "benchtools.h"
#include "registergenerator.h"

#include "register/assetcard.h"
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "register/libusoftexport.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

namespace {

using namespace osa::bench;

const QString ExportOnly = QStringLiteral("--samo-izvoz");

// The export alone on an opened copy: prints "seconds rows megabytes".
int exportOnly(const QString &copyFolder)
{
    BenchSession bench;
    bench.open(copyFolder);
    osa::Session &s = bench.session();
    QString error;
    if (!osa::reg::installLibusoftTemplate(copyFolder, &error))
        return 1;
    osa::reg::LibusoftExport result;
    const double t = seconds([&] { result = osa::reg::writeLibusoftExport(s); });
    if (!result.ok())
        return 1;
    QTextStream(stdout) << t << ' ' << result.rows << ' ' << peakMegabytes() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == ExportOnly)
        return exportOnly(args.value(1));

    const BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const QString folder = reg.folder();
    const QString copyFolder = reg.workFolder();

    BenchSession bench;
    bench.open(copyFolder);
    osa::Session &s = bench.session();
    const QDate cut(2025, 12, 31);
    s.datdo = cut;
    s.view(osa::store::Table::osa).setOrder(QStringLiteral("sosa"));

    const double limit = median(3, [&] { plainPass(s); });
    const double list = median(3, [&] { osa::reg::writeAssetList(s); });
    const double kki = median(3, [&] { osa::reg::writeKki(s); });
    s.db().exec(QStringLiteral("UPDATE osa SET dali = (recno % 100 = 0)"));
    const qint64 marked = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE dali = 1 AND deleted = 0"));
    const double cards = median(3, [&] { osa::reg::writeMarkedCards(s); });

    // The export runs in a process of its own, which opens the folder as a writer.
    bench.close();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {ExportOnly, copyFolder});
    child.waitForFinished(-1);
    const QStringList exported = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    const double exportTime = exported.value(0).toDouble();

    out << "registar: " << folder << '\n';
    printLimit(out, limit, 52);
    printAgainstLimit(out, QStringLiteral("popis osnovnih sredstava (osnovna_sredstva.html)"), 52, list, limit, 2);
    printAgainstLimit(out, QStringLiteral("knjiga kapitalne imovine (KKI.html)"), 52, kki, limit, 2);
    printAgainstSeconds(out, QStringLiteral("kartice %1 označenih sredstava (kartice.html)").arg(marked), 52, cards, 2);
    if (child.exitCode() != 0 || exported.size() < 3) {
        out << "izvoz za Libusoft nije uspio.\n";
        return 1;
    }
    const double exportPeak = exported.value(2).toDouble();
    printAgainstSeconds(out, QStringLiteral("izvoz za Libusoft (%1 redaka)").arg(exported.value(1)), 52, exportTime, 10);
    printPeak(out, QStringLiteral("  najveća memorija procesa izvoza (ru_maxrss)"), 52, exportPeak);
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("najveća memorija stranica (ru_maxrss)"), -52).arg(peakMegabytes(), 7, 'f', 1);
    return 0;
}
