// What the opening of a large register costs every verb:
//   bench_opening [FOLDER_100000 [FOLDER_300000]]
// Each FOLDER holds a register made by generate_register (made there first when it has none;
// defaults under the system's temporary folder). The runs work on a copy of each, so the
// registers stay as generated. Measured, each the median of five runs, the first included:
//   the opening as a writing osa-cli command opens the folder (the one-writer lock, the settings,
//   the whole-database check, the repair of the tables) of an empty folder and of each register:
//   the register may cost at most 30 ms more than the empty folder (100 000 assets);
//   one asset's values through osa-cli against `osa-cli --help`: at most 3× at both sizes.
#include "benchregister.h"
#include "benchtools.h"

#include "common/clock.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/session.h"
#include "store/obaze.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

using osa::bench::median;

// `folder` opened as a writing command opens it, in a fresh session each time.
double opening(const QString &folder)
{
    return median(5, [&] {
        osa::bench::BenchSession bench;
        bench.open(folder);
    });
}

// Median time of osa-cli with `args`; a negative time when it failed.
double cliTime(const QStringList &args, QString &failure)
{
    bool failed = false;
    const double t = median(5, [&] {
        QProcess p;
        p.start(QStringLiteral(OSA_CLI_PATH), args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            failed = true;
            failure = QString::fromUtf8(p.readAllStandardError());
        }
    });
    return failed ? -1 : t;
}

// A working copy of the register in `folder` (generated first when missing) under `work`.
QString registerCopy(const QString &folder, int assets, const QTemporaryDir &work, QTextStream &out)
{
    const QString database = QDir(folder).filePath(osa::store::databaseFileName());
    if (!QFileInfo::exists(database)) {
        out << "Registar nije pronađen; pravim ga u " << folder << " ..." << Qt::endl;
        const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("generate_register"));
        if (QProcess::execute(generator, {folder, QString::number(assets)}) != 0)
            return {};
    }
    const QString copy = QDir(work.path()).filePath(QString::number(assets));
    QDir().mkpath(copy);
    if (!QFile::copy(database, QDir(copy).filePath(osa::store::databaseFileName())))
        return {};
    return copy;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString temp = QDir::temp().filePath(QStringLiteral("osa-bench"));
    const std::vector<osa::bench::SizedRegister> registers = osa::bench::sizedRegisters();

    QTemporaryDir work(QDir(temp).filePath(QStringLiteral("opening-XXXXXX")));
    const QString empty = QDir(work.path()).filePath(QStringLiteral("prazna"));
    QDir().mkpath(empty);
    const double emptyOpening = opening(empty);
    QString failure;
    const double help = cliTime({QStringLiteral("--help")}, failure);
    out << QStringLiteral("%1 %2 ms\n").arg(QStringLiteral("otvaranje prazne mape"), -58).arg(emptyOpening * 1000, 8, 'f', 1);
    out << QStringLiteral("%1 %2 ms\n").arg(QStringLiteral("osa-cli --help"), -58).arg(help * 1000, 8, 'f', 1);

    bool allMet = help > 0;
    for (const auto &r : registers) {
        const QString copy = registerCopy(r.folder, r.assets, work, out);
        if (copy.isEmpty()) {
            out << "Registar " << r.folder << " nije dostupan." << Qt::endl;
            return 1;
        }
        const double opened = opening(copy);
        const double beyond = opened - emptyOpening;
        const double values = cliTime({QStringLiteral("--folder"), copy, QStringLiteral("vrijednosti"),
                                       QStringLiteral("000001")},
                                      failure);
        if (values < 0) {
            out << "osa-cli vrijednosti nije uspio: " << failure << Qt::endl;
            return 1;
        }
        out << QStringLiteral("--- %1 sredstava (%2)\n").arg(r.assets).arg(r.folder);
        out << QStringLiteral("%1 %2 ms").arg(QStringLiteral("otvaranje kao naredba koja piše (provjera baze, popravak)"), -58).arg(opened * 1000, 8, 'f', 1);
        out << QStringLiteral("  (%1 ms više od prazne").arg(beyond * 1000, 0, 'f', 1);
        if (r.assets == osa::bench::RegisterAssets) {
            out << QStringLiteral("; cilj ≤ 30 ms: %1").arg(beyond <= 0.030 ? QStringLiteral("da") : QStringLiteral("NE"));
            allMet = allMet && beyond <= 0.030;
        }
        out << ")\n";
        out << QStringLiteral("%1 %2 ms  %3 × --help  (cilj ≤ 3 ×: %4)\n")
                   .arg(QStringLiteral("osa-cli vrijednosti 000001"), -58)
                   .arg(values * 1000, 8, 'f', 1)
                   .arg(values / help, 0, 'f', 2)
                   .arg(values / help <= 3 ? QStringLiteral("da") : QStringLiteral("NE"));
        allMet = allMet && values / help <= 3;
        QFile::remove(QDir(copy).filePath(osa::store::databaseFileName()));
    }
    out.flush();
    return allMet ? 0 : 2;
}
