// The reports, the export and the depreciation run as a user starts them from osa-cli, on the
// benchmark registers of 100 000 and 300 000 assets:
//   bench_cli_reports [FOLDER_100000 [FOLDER_300000]]
// Each FOLDER holds a register made by generate_register (made there first when it has none;
// defaults under the system's temporary folder). Every run is a process of its own on a fresh copy
// of the register (copied untimed), so each run does what the user's command does, the writing of
// the balances and of KKI included, and its peak memory (ru_maxrss of that child) is its own.
// Figures: the median of three runs, each beside
//   the limit, the plainest SQL pass over the rows the engine reads (see plainPass), in-process
//   on the opened copy: the whole command at most 2,5 × the limit;
//   the same command less its opening (a command that only opens the folder, "vrijednosti" of one
//   asset; a writer's clean opening checks no more than a reader's): what the report itself costs,
//   to be at most 2 × the limit;
//   the peak memory of the command: at most 200 MB.
// The depreciation run writes its lines, which no reading pass does: it is shown against the read
// limit and against its own, the plainest SQL that writes as many lines (benchtools.h's
// plainInsert), and met or missed by the latter. The transaction overview prints every line with
// its texts, many more rows than the read limit adds up: it is shown against the read limit and
// against its own, the plainest pass over every column it prints (plainPageRows), and met or
// missed by the latter.
// Exit 0 when every figure meets its target, 2 when one misses, 1 when a command failed.
#include "benchregister.h"
#include "benchtools.h"

#include "register/libusoftexport.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using namespace osa::bench;

constexpr double CliTarget = 2.5;
constexpr double ReportTarget = 2.0;
constexpr double PeakTarget = 200.0;

struct Run
{
    double seconds = -1; // negative when the command failed
    double megabytes = 0;
};

// osa-cli with `args`, its stdout and stderr discarded: its time and its peak memory.
Run runCli(const QStringList &args)
{
    std::vector<QByteArray> bytes{QByteArrayLiteral(OSA_CLI_PATH)};
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.seconds = double(timer.nsecsElapsed()) / 1e9;
            run.megabytes = double(usage.ru_maxrss) / 1024.0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The register of `assets` assets in `folder`, generated there first when it has none.
bool ensureRegister(const QString &folder, int assets, QTextStream &out)
{
    if (!QFileInfo::exists(QDir(folder).filePath(osa::store::databaseFileName()))) {
        out << "Registar nije pronađen; pravim ga u " << folder << " ..." << Qt::endl;
        const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("generate_register"));
        if (QProcess::execute(generator, {folder, QStringLiteral("--assets"), QString::number(assets)}) != 0)
            return false;
    }
    bringUpToDate(folder);
    return true;
}

// The copy the commands work on, renewed from the generated register before each run.
class Copy
{
public:
    Copy(const QString &source, const QString &work) : m_source(source), m_folder(work)
    {
        QDir().mkpath(m_folder);
    }
    // The generated database again, and the export's template beside it.
    bool renew() const
    {
        const QString target = QDir(m_folder).filePath(osa::store::databaseFileName());
        QFile::remove(target);
        return QFile::copy(QDir(m_source).filePath(osa::store::databaseFileName()), target)
               && osa::reg::installLibusoftTemplate(m_folder, nullptr);
    }
    QString folder() const { return m_folder; }

private:
    QString m_source;
    QString m_folder;
};

// The median time and the largest peak of three runs of the command, each on a fresh copy.
Run medianRun(const Copy &copy, const QStringList &verb)
{
    std::vector<double> times;
    Run result;
    for (int i = 0; i < 3; ++i) {
        if (!copy.renew())
            return {};
        const Run r = runCli(QStringList{QStringLiteral("--folder"), copy.folder()} + verb);
        if (r.seconds < 0)
            return {};
        times.push_back(r.seconds);
        result.megabytes = std::max(result.megabytes, r.megabytes);
    }
    result.seconds = median(std::move(times));
    return result;
}

// The plainest pass over what the transaction overview prints: every column of every line of the
// period (the whole register's by default), in date order.
qint64 plainPageRows(osa::Session &s)
{
    return s.db().scalarInt(QStringLiteral(
        "SELECT count(*) + sum(length(codedok)) + sum(length(sosa)) + sum(length(imeosa)) + sum(length(racun))"
        " + sum(length(izvor)) + sum(kol) + sum(iznos) + sum(duguje) + sum(a1r) + sum(a2r)"
        " FROM promet INDEXED BY promet_datum WHERE deleted = 0 AND datum >= '0001-01-01' AND datum <= '9999-12-31'"));
}

// The lines of the newest depreciation document in the register of `folder`: what the run wrote.
qint64 writtenLines(const QString &folder)
{
    BenchSession bench;
    bench.open(folder);
    return bench.session().db().scalarInt(QStringLiteral(
        "SELECT count(*) FROM promet WHERE deleted = 0 AND codedok ="
        " (SELECT codedok FROM tem WHERE deleted = 0 AND codedok LIKE '%am' ORDER BY recno DESC LIMIT 1)"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString temp = QDir::temp().filePath(QStringLiteral("osa-bench"));
    const std::vector<SizedRegister> registers = sizedRegisters();
    const QStringList ispis{QStringLiteral("ispis")};
    const struct
    {
        QString what;
        QStringList verb;
    } commands[] = {
        {QStringLiteral("ispis bilanca_po_kontu"), ispis + QStringList{QStringLiteral("bilanca_po_kontu")}},
        {QStringLiteral("ispis bilanca-txt"), ispis + QStringList{QStringLiteral("bilanca-txt")}},
        {QStringLiteral("ispis bilanca_po_kontu_amortizacije"), ispis + QStringList{QStringLiteral("bilanca_po_kontu_amortizacije")}},
        {QStringLiteral("ispis bilanca_po_izvoru"), ispis + QStringList{QStringLiteral("bilanca_po_izvoru")}},
        {QStringLiteral("ispis inventurne-liste"), ispis + QStringList{QStringLiteral("inventurne-liste")}},
        {QStringLiteral("ispis inventurna-lista"), ispis + QStringList{QStringLiteral("inventurna-lista")}},
        {QStringLiteral("ispis inventurne-liste-po-kontu"), ispis + QStringList{QStringLiteral("inventurne-liste-po-kontu")}},
        {QStringLiteral("ispis pregled-prometa"), ispis + QStringList{QStringLiteral("pregled-prometa")}},
        {QStringLiteral("ispis KKI"), ispis + QStringList{QStringLiteral("KKI")}},
        {QStringLiteral("ispis osnovna_sredstva"), ispis + QStringList{QStringLiteral("osnovna_sredstva")}},
        {QStringLiteral("izvoz-libusoft"), {QStringLiteral("izvoz-libusoft")}},
        {QStringLiteral("amortizacija --godina 2026 --ponovo"),
         {QStringLiteral("amortizacija"), QStringLiteral("--godina"), QStringLiteral("2026"), QStringLiteral("--ponovo")}},
    };

    QTemporaryDir work(QDir(temp).filePath(QStringLiteral("cli-reports-XXXXXX")));
    bool allMet = true;
    constexpr int Width = 46;
    for (const auto &r : registers) {
        if (!ensureRegister(r.folder, r.assets, out)) {
            out << "Registar " << r.folder << " nije dostupan." << Qt::endl;
            return 1;
        }
        // The generated register stores no asset's value, so a first balance writes every asset's
        // value back (and journals each change), as it does once after a depreciation run. The
        // commands run on the register in use: one whose balance was printed once before.
        const Copy generated(r.folder, QDir(work.path()).filePath(QString::number(r.assets) + QStringLiteral("-g")));
        const QString inUse = QDir(work.path()).filePath(QString::number(r.assets) + QStringLiteral("-u"));
        const Copy copy(inUse, QDir(work.path()).filePath(QString::number(r.assets)));
        if (!Copy(r.folder, inUse).renew()
            || runCli({QStringLiteral("--folder"), inUse, QStringLiteral("ispis"), QStringLiteral("bilanca_po_kontu")}).seconds < 0
            || !copy.renew()) {
            out << "Kopija baze nije uspjela." << Qt::endl;
            return 1;
        }
        double limit = 0;
        qint64 printout = 0;
        {
            BenchSession bench;
            bench.open(copy.folder());
            limit = median(3, [&] { plainPass(bench.session()); });
            // The printout of the depreciation document with the most lines.
            osa::store::Statement st = bench.session().db().prepare(QStringLiteral(
                "SELECT t.brojtem FROM promet p JOIN tem t ON t.codedok = p.codedok AND t.deleted = 0"
                " WHERE p.deleted = 0 AND p.codedok LIKE '%am' GROUP BY p.codedok ORDER BY count(*) DESC LIMIT 1"));
            if (st.step())
                printout = st.integer(0);
        }
        const Run opening = medianRun(copy, {QStringLiteral("vrijednosti"), QStringLiteral("000001")});
        if (opening.seconds < 0) {
            out << "osa-cli vrijednosti nije uspio." << Qt::endl;
            return 1;
        }
        out << QStringLiteral("--- %1 sredstava (%2)\n").arg(r.assets).arg(r.folder);
        printLimit(out, limit, Width);
        out << QStringLiteral("%1 %2 s  (otvaranje mape koje samo čita)\n").arg(QStringLiteral("osa-cli vrijednosti 000001"), -Width).arg(opening.seconds, 7, 'f', 3);
        out << QStringLiteral("%1 %2  %3  %4  %5\n")
                   .arg(QString(), -Width)
                   .arg(QStringLiteral("naredba"), 9)
                   .arg(QStringLiteral("× granice (cilj ≤ 2,5)"), 24)
                   .arg(QStringLiteral("bez otvaranja × (≤ 2)"), 22)
                   .arg(QStringLiteral("vrh memorije (≤ 200 MB)"));
        std::vector<std::pair<QString, QStringList>> list;
        for (const auto &c : commands)
            list.emplace_back(c.what, c.verb);
        list.emplace_back(QStringLiteral("ispis temeljnica %1 (amortizacija)").arg(printout),
                          ispis + QStringList{QStringLiteral("temeljnica"), QString::number(printout)});
        list.emplace_back(QStringLiteral("ispis bilanca_po_kontu (prvi put)"), ispis + QStringList{QStringLiteral("bilanca_po_kontu")});
        for (const auto &[what, verb] : list) {
            const Run run = medianRun(&verb == &list.back().second ? generated : copy, verb);
            if (run.seconds < 0) {
                out << QStringLiteral("%1 nije uspjelo\n").arg(what, -Width) << Qt::flush;
                allMet = false;
                continue;
            }
            const auto yes = [](bool b) { return b ? QStringLiteral("da") : QStringLiteral("NE"); };
            // One row: the command against `against`, and whether it meets the targets.
            const auto row = [&](const QString &text, double against) {
                const double whole = run.seconds / against;
                const double alone = (run.seconds - opening.seconds) / against;
                out << QStringLiteral("%1 %2 s  %3 × %4  %5 × %6  %7 MB %8\n")
                           .arg(text, -Width)
                           .arg(run.seconds, 7, 'f', 3)
                           .arg(whole, 18, 'f', 2)
                           .arg(yes(whole <= CliTarget), 2)
                           .arg(alone, 16, 'f', 2)
                           .arg(yes(alone <= ReportTarget), 2)
                           .arg(run.megabytes, 12, 'f', 0)
                           .arg(yes(run.megabytes <= PeakTarget))
                    << Qt::flush;
                return whole <= CliTarget && alone <= ReportTarget && run.megabytes <= PeakTarget;
            };
            if (verb.value(1) == QLatin1String("pregled-prometa")) {
                // The overview prints every line of the period with its texts: its own limit reads
                // every column it prints of every such line, in the page's order.
                std::vector<double> reads;
                {
                    BenchSession bench;
                    bench.open(copy.folder());
                    for (int i = 0; i < 3; ++i)
                        reads.push_back(seconds([&] { plainPageRows(bench.session()); }));
                }
                row(what + QStringLiteral(" / granica čitanja"), limit);
                const double pageLimit = median(reads);
                out << QStringLiteral("%1 %2 s\n")
                           .arg(QStringLiteral("granica retka: svi ispisani stupci stavki"), -Width)
                           .arg(pageLimit, 7, 'f', 3);
                allMet = row(what + QStringLiteral(" / granica retka"), pageLimit) && allMet;
                continue;
            }
            if (verb.first() != QLatin1String("amortizacija")) {
                allMet = row(what, limit) && allMet;
                continue;
            }
            // The run writes its lines; its limit is the plainest SQL that writes as many (the
            // read limit is printed beside it).
            const qint64 lines = writtenLines(copy.folder());
            std::vector<double> writes;
            for (int i = 0; i < 3 && copy.renew(); ++i) {
                BenchSession bench;
                bench.open(copy.folder());
                writes.push_back(seconds([&] { plainInsert(bench.session(), lines); }));
            }
            const double writeLimit = writes.empty() ? 0 : median(writes);
            row(what + QStringLiteral(" / granica čitanja"), limit);
            out << QStringLiteral("%1 %2 s\n")
                       .arg(QStringLiteral("granica pisanja: INSERT ... SELECT %1 stavki").arg(lines), -Width)
                       .arg(writeLimit, 7, 'f', 3);
            allMet = writeLimit > 0 && row(what + QStringLiteral(" / granica pisanja"), writeLimit) && allMet;
        }
        for (const QString &folder : {copy.folder(), generated.folder(), inUse})
            QFile::remove(QDir(folder).filePath(osa::store::databaseFileName()));
    }
    return allMet ? 0 : 2;
}
