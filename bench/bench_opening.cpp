// What the opening of a large register costs every verb:
//   bench_opening [FOLDER_100000 [FOLDER_300000]]
// Each FOLDER holds a register made by generate_register (made there first when it has none;
// defaults under the system's temporary folder). The runs work on a copy of each, so the
// registers stay as generated. Measured, each the median of five runs, the first included:
//   the opening as a writing osa-cli command opens the folder (the one-writer lock, the settings,
//   the whole-database check, the repair of the tables) of an empty folder and of each register:
//   the register may cost at most 30 ms more than the empty folder (100 000 assets);
//   one asset's values through osa-cli against `osa-cli --help`: at most 3× at both sizes;
//   whole processes beside `osa-cli --help` (each median with the range of its runs): the writing
//   verbs `otvori` (which counts every table: after its first run, from the counts it keeps, only the
//   rows written since; the range shows the first run), `temeljnica-nova rashod`, a one-line `rashod` on a
//   disposal of a thousand lines, `postavke IME VRIJEDNOST` and `oznaci --sifra` (at most 3× at
//   300 000 assets),
//   and the desktop program to its main menu (`osa --snimka`, less the half second the picture
//   waits; at most 0,3 s at 300 000 assets). The whole-database check is not in these figures: the
//   window runs it in the background and a writer only after one that did not close cleanly.
#include "benchregister.h"
#include "benchtools.h"

#include "common/clock.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/session.h"
#include "session/obaze.h"
#include "store/database.h"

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

// Times of whole runs of a program: the median and the range of `runs` runs, the first included.
struct Runs
{
    double median = -1;
    double fastest = 0;
    double slowest = 0;
    QString failure;
    bool ok() const { return median >= 0; }
    QString text(double less = 0) const
    {
        return QStringLiteral("%1 ms (%2–%3)")
            .arg((median - less) * 1000, 8, 'f', 1)
            .arg((fastest - less) * 1000, 0, 'f', 0)
            .arg((slowest - less) * 1000, 0, 'f', 0);
    }
};

Runs processRuns(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    Runs r;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            r.failure = QString::fromUtf8(p.readAllStandardError());
            return r;
        }
        times.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    r.fastest = *std::min_element(times.begin(), times.end());
    r.slowest = *std::max_element(times.begin(), times.end());
    r.median = median(std::move(times));
    return r;
}

// The number of the disposal document the generator leaves for measuring.
qint64 measuredDisposal(const QString &folder)
{
    osa::store::Database db;
    db.open(QDir(folder).filePath(osa::store::databaseFileName()), true);
    osa::store::Statement st = db.prepare(QStringLiteral("SELECT brojtem FROM tem WHERE deleted = 0 AND imetem = ?1"));
    st.bind(1, osa::bench::MeasuredDisposalText);
    return st.step() ? st.integer(0) : 0;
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

    // Registers named on the command line leave the default folder unmade; without it the working
    // copies would land in the current folder.
    QDir().mkpath(temp);
    QTemporaryDir work(QDir(temp).filePath(QStringLiteral("opening-XXXXXX")));
    if (!work.isValid()) {
        out << "Privremena mapa u " << temp << " nije napravljena." << Qt::endl;
        return 1;
    }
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

        // Whole processes, each beside a fresh run of --help (the machine's pace changes).
        const bool large = r.assets >= 300000;
        const QString number = QString::number(measuredDisposal(copy));
        const QStringList folderArgs{QStringLiteral("--folder"), copy};
        const struct
        {
            QString label;
            QStringList args;
        } verbs[] = {
            {QStringLiteral("osa-cli otvori"), folderArgs + QStringList{QStringLiteral("otvori")}},
            {QStringLiteral("osa-cli temeljnica-nova rashod"),
             folderArgs + QStringList{QStringLiteral("temeljnica-nova"), QStringLiteral("rashod"), QStringLiteral("--datum"),
                                      QStringLiteral("31/12/2026")}},
            {QStringLiteral("osa-cli rashod (jedna stavka)"),
             folderArgs + QStringList{QStringLiteral("rashod"), number, QStringLiteral("000001"), QStringLiteral("0,001")}},
            {QStringLiteral("osa-cli postavke korcrte 2"),
             folderArgs + QStringList{QStringLiteral("postavke"), QStringLiteral("korcrte"), QStringLiteral("2")}},
            {QStringLiteral("osa-cli oznaci --sifra 0000"),
             folderArgs + QStringList{QStringLiteral("oznaci"), QStringLiteral("--sifra"), QStringLiteral("0000")}},
        };
        for (const auto &v : verbs) {
            const Runs helpRuns = processRuns(QStringLiteral(OSA_CLI_PATH), {QStringLiteral("--help")});
            const Runs verb = processRuns(QStringLiteral(OSA_CLI_PATH), v.args);
            if (!verb.ok() || !helpRuns.ok()) {
                out << v.label << " nije uspio: " << verb.failure << helpRuns.failure << Qt::endl;
                return 1;
            }
            const double ratio = verb.median / helpRuns.median;
            out << QStringLiteral("%1 %2  %3 × --help %4").arg(v.label, -36).arg(verb.text()).arg(ratio, 0, 'f', 2).arg(helpRuns.text());
            if (large) {
                out << QStringLiteral("  (cilj ≤ 3 ×: %1)").arg(ratio <= 3 ? QStringLiteral("da") : QStringLiteral("NE"));
                allMet = allMet && ratio <= 3;
            }
            out << "\n";
        }

        // The desktop program offscreen, with a runtime and settings folder of its own (the
        // single-copy lock and the last folder are per user).
        QTemporaryDir user(QDir(work.path()).filePath(QStringLiteral("user-XXXXXX")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), user.path());
        const double pictureWait = 0.5;
        const Runs window = processRuns(QStringLiteral(OSA_PATH),
                                        {QStringLiteral("--folder"), copy, QStringLiteral("--snimka"),
                                         QDir(user.path()).filePath(QStringLiteral("izbornik.png"))},
                                        env);
        if (!window.ok()) {
            out << "osa --snimka nije uspio: " << window.failure << Qt::endl;
            return 1;
        }
        const double toMenu = window.median - pictureWait;
        out << QStringLiteral("%1 %2").arg(QStringLiteral("osa do glavnog izbornika (--snimka − 0,5 s)"), -36).arg(window.text(pictureWait));
        if (large) {
            out << QStringLiteral("  (cilj ≤ 300 ms: %1)").arg(toMenu <= 0.3 ? QStringLiteral("da") : QStringLiteral("NE"));
            allMet = allMet && toMenu <= 0.3;
        }
        out << "\n";
        QFile::remove(QDir(copy).filePath(osa::store::databaseFileName()));
    }
    out.flush();
    return allMet ? 0 : 2;
}
