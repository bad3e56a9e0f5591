// Times of the register's pages and of the spreadsheet export on the benchmark register, each
// beside the limit of one plain SQL pass over promet:
//   bench_register_prints [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// pages write into a copy of it (KKI changes stored accounts), so the register stays as generated.
// The export runs in a process of its own, so its peak memory is its own.
#include "benchtools.h"
#include "registergenerator.h"

#include "common/clock.h"
#include "common/platform.h"
#include "register/assetcard.h"
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "register/libusoftexport.h"
#include "session/session.h"
#include "store/obaze.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace osa::bench;

const QString ExportOnly = QStringLiteral("--samo-izvoz");

// The export alone on an opened copy: prints "seconds rows megabytes".
int exportOnly(const QString &copyFolder)
{
    osa::FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
    SilentPrompter prompter;
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session s(clock, prompter, *platform);
    s.store().open(copyFolder);
    osa::store::obaze(s);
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

    const QString folder = QDir(args.value(0, QDir::temp().filePath(QStringLiteral("osa-bench/register")))).absolutePath();
    const QString database = QDir(folder).filePath(osa::store::databaseFileName());
    if (!QFileInfo::exists(database)) {
        out << "Registar nije pronađen; pravim ga u " << folder << " ..." << Qt::endl;
        const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("generate_register"));
        if (QProcess::execute(generator, {folder}) != 0) {
            out << "Izrada registra nije uspjela." << Qt::endl;
            return 1;
        }
    }
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("../bench-XXXXXX")));
    const QString copyFolder = work.path();
    if (!QFile::copy(database, QDir(copyFolder).filePath(osa::store::databaseFileName()))) {
        out << "Kopija baze nije uspjela." << Qt::endl;
        return 1;
    }

    osa::FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
    SilentPrompter prompter;
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session s(clock, prompter, *platform);
    s.store().open(copyFolder);
    osa::store::obaze(s);
    const QDate cut(2025, 12, 31);
    s.datdo = cut;
    s.view(osa::store::Table::osa).setOrder(QStringLiteral("sosa"));

    const double limit = best(3, [&] { plainPass(s, cut); });
    const double list = best(3, [&] { osa::reg::writeAssetList(s); });
    const double kki = best(3, [&] { osa::reg::writeKki(s); });
    s.db().exec(QStringLiteral("UPDATE osa SET dali = (recno % 100 = 0)"));
    const qint64 marked = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE dali = 1 AND deleted = 0"));
    const double cards = best(3, [&] { osa::reg::writeMarkedCards(s); });

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {ExportOnly, copyFolder});
    child.waitForFinished(-1);
    const QStringList exported = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    const double exportTime = exported.value(0).toDouble();

    auto line = [&](const QString &what, double t, double target) {
        out << QStringLiteral("%1 %2 s  %3 × granice").arg(what, -52).arg(t, 7, 'f', 3).arg(t / limit, 5, 'f', 2);
        if (target > 0)
            out << QStringLiteral("  (cilj ≤ %1 ×: %2)").arg(target).arg(t / limit <= target ? QStringLiteral("da") : QStringLiteral("NE"));
        out << '\n';
    };
    out << "registar: " << folder << '\n';
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("granica: jedan SQL prolaz GROUP BY sosa s mul5"), -52).arg(limit, 7, 'f', 3);
    line(QStringLiteral("popis osnovnih sredstava (osnovna_sredstva.html)"), list, 3);
    line(QStringLiteral("knjiga kapitalne imovine (KKI.html)"), kki, 3);
    out << QStringLiteral("%1 %2 s  (cilj ≤ 2 s: %3)\n")
               .arg(QStringLiteral("kartice %1 označenih sredstava (kartice.html)").arg(marked), -52)
               .arg(cards, 7, 'f', 3)
               .arg(cards <= 2.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    if (child.exitCode() != 0 || exported.size() < 3) {
        out << "izvoz za Libusoft nije uspio.\n";
        return 1;
    }
    const double exportPeak = exported.value(2).toDouble();
    out << QStringLiteral("%1 %2 s  (cilj ≤ 10 s: %3)\n")
               .arg(QStringLiteral("izvoz za Libusoft (%1 redaka)").arg(exported.value(1)), -52)
               .arg(exportTime, 7, 'f', 3)
               .arg(exportTime <= 10.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    out << QStringLiteral("%1 %2 MB  (cilj ≤ 300 MB: %3)\n")
               .arg(QStringLiteral("  najveća memorija procesa izvoza (ru_maxrss)"), -52)
               .arg(exportPeak, 7, 'f', 1)
               .arg(exportPeak <= 300 ? QStringLiteral("da") : QStringLiteral("NE"));
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("najveća memorija stranica (ru_maxrss)"), -52).arg(peakMegabytes(), 7, 'f', 1);
    return 0;
}
