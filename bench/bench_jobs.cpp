// How long the interface thread waits while the long jobs of the window run, on the benchmark
// register: each job is started from its screen's button as the user starts it, while a timer pings
// the event loop every 85 ms; the longest gap between two pings, less the 85 ms, is the time the
// interface thread was held, printed beside the limit of 0,1 s with the job's own time:
//   bench_jobs [FOLDER [ASSETS]]
// FOLDER holds the register made by generate_register (made there first when it has none, with
// ASSETS assets, 100 000 unless given). A job that writes runs on a fresh copy each time. Each job
// runs three times; the figures are the range of the runs. The window is offscreen unless
// QT_QPA_PLATFORM names another platform. No viewer is opened (every korpr_ setting is 0).
#include "benchregister.h"
#include "benchtagged.h"
#include "registergenerator.h"
#include "benchtools.h"

#include "common/jobrunner.h"
#include "counts/countlines.h"
#include "counts/countopening.h"
#include "documents/depreciationdocument.h"
#include "documents/register.h"
#include "documents/taggedimport.h"
#include "register/assetlistprintdialog.h"
#include "register/libusoftexport.h"
#include "reports/balancedialog.h"
#include "reports/inventorydialogs.h"
#include "reports/printoutdialogs.h"
#include "shell/menuprep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace osa::bench;

constexpr int PingMs = 85;
constexpr int Runs = 3;

// The longest gap between two pings of the event loop while `work` runs.
qint64 longestGap(const std::function<void()> &work)
{
    QElapsedTimer clock;
    QTimer ping;
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&ping, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ping.start(PingMs);
    work();
    longest = std::max(longest, clock.elapsed() - last);
    return longest;
}

struct Job
{
    QString name;
    bool writes;
    // Starts the job from its screen in `s` and returns when it has ended.
    std::function<void(osa::Session &s)> run;
};

// The report dialog `make` builds, its button `caption` (or object name) clicked.
template <typename Make>
std::function<void(osa::Session &)> clicked(Make make, const QString &caption)
{
    return [make, caption](osa::Session &s) {
        std::unique_ptr<osa::ui::PrintDialog> dialog = make(s);
        dialog->show();
        QPushButton *button = dialog->findChild<QPushButton *>(caption);
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (!button && b->text() == caption)
                button = b;
        if (button)
            button->click();
    };
}

// Work of a screen that is no print dialog, as the screen runs it.
std::function<void(osa::Session &)> asJob(const QString &label, std::function<void(osa::Session &)> work)
{
    return [label, work](osa::Session &s) {
        osa::ui::runJob(s, {QStringLiteral("posao"), label, true, {}}, nullptr, [&] { work(s); });
    };
}

std::vector<Job> jobs()
{
    using Kind = osa::ui::BalanceDialog::Kind;
    using namespace osa;
    const QString piši = QStringLiteral("piši");
    const auto balance = [](Kind kind) { return [kind](Session &s) { return std::make_unique<ui::BalanceDialog>(s, kind); }; };
    return {
        {QStringLiteral("bilanca po kontu"), true, clicked(balance(Kind::ByAccount), piši)},
        {QStringLiteral("bilanca po kontu kao tekst (bilanca.txt)"), true,
         clicked(balance(Kind::ByAccount), QStringLiteral("bilancatxt"))},
        {QStringLiteral("bilanca po kontu amortizacije"), true, clicked(balance(Kind::ByDepreciationAccount), piši)},
        {QStringLiteral("bilanca po izvoru financiranja"), true, clicked(balance(Kind::BySource), piši)},
        {QStringLiteral("inventurne liste po lokacijama"), false,
         clicked([](Session &s) { return std::make_unique<ui::LocationListsDialog>(s); }, piši)},
        {QStringLiteral("inventurna lista na jednoj listi"), false,
         clicked([](Session &s) { return std::make_unique<ui::OneListDialog>(s); }, piši)},
        {QStringLiteral("tablica po lokacijama (inventura2a)"), false,
         clicked([](Session &s) { return std::make_unique<ui::OneListDialog>(s); }, QStringLiteral("inventura2a"))},
        {QStringLiteral("inventurne liste po kontu"), false,
         clicked([](Session &s) { return std::make_unique<ui::AccountListsDialog>(s); }, piši)},
        {QStringLiteral("pregled prometa"), false,
         clicked([](Session &s) { return std::make_unique<ui::OverviewDialog>(s); }, piši)},
        {QStringLiteral("popis sredstava"), false,
         clicked([](Session &s) { return std::make_unique<ui::AssetListPrintDialog>(s); }, piši)},
        {QStringLiteral("knjiga kapitalne imovine"), false,
         clicked([](Session &s) { return std::make_unique<ui::AssetListPrintDialog>(s); },
                 QStringLiteral("knjiga kapitalne imovine"))},
        {QStringLiteral("Libusoft (xlsx)"), false,
         clicked([](Session &s) { return std::make_unique<ui::AssetListPrintDialog>(s); }, QStringLiteral("Libusoft"))},
        {QStringLiteral("ispis rashoda za mjerenje"), true,
         clicked(
             [](Session &s) {
                 store::Statement st = s.db().prepare(QStringLiteral(
                     "SELECT recno FROM tem WHERE deleted = 0 AND imetem = ?1 ORDER BY recno DESC LIMIT 1"));
                 st.bind(1, MeasuredDisposalText);
                 if (st.step())
                     s.doc.open = documents::openDocument(s, st.integer(0)).value_or(documents::OpenDocument{});
                 return std::make_unique<ui::DocumentPrintDialog>(s);
             },
             piši)},
        {QStringLiteral("obračun amortizacije"), true, asJob(QStringLiteral("obračun amortizacije"), [](Session &s) {
             documents::DepreciationFields f = documents::proposeDepreciationDocument(s);
             f.again = true;
             documents::createDepreciationDocument(s, f);
         })},
        {QStringLiteral("uvoz primke iz datoteke (10 000 zapisa)"), true,
         asJob(QStringLiteral("uvoz primke"), [](Session &s) {
             const QString codedok = addImportDocument(s);
             const QString path = s.filePath(QStringLiteral("uvoz.txt"));
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly))
                 return;
             const qint64 first = s.db().scalarInt(QStringLiteral("SELECT max(leadnum(sosa)) FROM osa")) + 1;
             for (int i = 0; i < 10000; ++i)
                 file.write(taggedRecord(i, first + i));
             file.close();
             documents::importTaggedFile(s, codedok, path, [](const QString &line) { JobControl::progress(line); });
         })},
        {QStringLiteral("otvaranje inventure s upisom na lokacije"), true,
         asJob(QStringLiteral("inventura"), [](Session &s) {
             const counts::CountCreation made =
                 counts::createCount(s, counts::CountKind::ByCode, documents::proposeDocument(s, documents::NewKind::Count));
             if (made.created)
                 counts::writeBack(s, made.codedok, counts::WriteBack::Book);
         })},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform's remark on every window shown is no figure.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            QTextStream(stderr) << text << Qt::endl;
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // A register of another size is generated here before the shared helper looks for one.
    if (args.size() >= 2) {
        const QString folder = QDir(args[0]).absolutePath();
        if (!QFileInfo::exists(QDir(folder).filePath(osa::store::databaseFileName()))) {
            out << "Registar nije pronađen; pravim ga u " << folder << " (" << args[1] << " sredstava) ..." << Qt::endl;
            QDir().mkpath(folder);
            const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("generate_register"));
            if (QProcess::execute(generator, {folder, args[1]}) != 0) {
                out << "Izrada registra nije uspjela." << Qt::endl;
                return 1;
            }
        }
    }
    BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    std::unique_ptr<BenchSession> bench;
    const auto open = [&](bool fresh) {
        if (bench && !fresh)
            return;
        bench.reset();
        reg.renew();
        bench = std::make_unique<BenchSession>(nullptr, true);
        bench->open(reg.workFolder());
        osa::reg::installLibusoftTemplate(reg.workFolder(), nullptr);
        osa::Session &s = bench->session();
        for (const QString &name : s.settings().names())
            if (name.startsWith(QLatin1String("korpr_")))
                s.settings().setInteger(name, 0);
        osa::shell::prepareReportPeriod(s);
        s.datdo = QDate(2025, 12, 31);
    };
    open(true);
    const qint64 assets = bench->session().db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0"));
    out << "registar: " << reg.folder() << " (" << assets << " sredstava), ping svakih " << PingMs << " ms, "
        << Runs << " ponavljanja\n";
    out << QStringLiteral("%1 %2   %3\n")
               .arg(QStringLiteral("posao"), -44)
               .arg(QStringLiteral("blokada sučelja (s)"), -32)
               .arg(QStringLiteral("trajanje (s)"));
    bool allWithin = true;
    for (const Job &job : jobs()) {
        std::vector<double> held;
        std::vector<double> took;
        for (int run = 0; run < Runs; ++run) {
            open(job.writes);
            QElapsedTimer t;
            t.start();
            const qint64 gap = longestGap([&] { job.run(bench->session()); });
            took.push_back(double(t.elapsed()) / 1000.0);
            held.push_back(double(std::max<qint64>(gap - PingMs, 0)) / 1000.0);
        }
        const auto [heldMin, heldMax] = std::minmax_element(held.begin(), held.end());
        const auto [tookMin, tookMax] = std::minmax_element(took.begin(), took.end());
        const bool within = *heldMax <= 0.1;
        allWithin = allWithin && within;
        out << QStringLiteral("%1 %2–%3  (cilj ≤ 0,1 s: %4)   %5–%6\n")
                   .arg(job.name, -44)
                   .arg(*heldMin, 5, 'f', 3)
                   .arg(*heldMax, 5, 'f', 3)
                   .arg(within ? QStringLiteral("da") : QStringLiteral("NE"))
                   .arg(*tookMin, 6, 'f', 2)
                   .arg(*tookMax, 6, 'f', 2);
        out.flush();
    }
    bench.reset();
    return allWithin ? 0 : 1;
}
