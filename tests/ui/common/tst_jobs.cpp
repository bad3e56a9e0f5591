#include "common/jobcontrol.h"
#include "common/gridmodel.h"
#include "common/jobrunner.h"
#include "pages/stylesheet.h"
#include "common/entrydialog.h"
#include "counts/countopening.h"
#include "counts/countscreen.h"
#include "documents/acquisitionscreen.h"
#include "documents/linescreens.h"
#include "documents/newdocumentdialogs.h"
#include "documents/register.h"
#include "fixtures/documentlines.h"
#include "fixtures/files.h"
#include "fixtures/heldjob.h"
#include "fixtures/modal.h"
#include "fixtures/registerrows.h"
#include "fixtures/testsession.h"
#include "register/assetlistprintdialog.h"
#include "register/assetprint.h"
#include "reports/balancedialog.h"
#include "reports/inventorydialogs.h"
#include "reports/printoutdialogs.h"
#include "shell/defaults.h"
#include "settings/settingsscreen.h"
#include "shell/closing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

using namespace osa;
using osa::test::d;
using osa::test::TestSession;

namespace {

// Six assets on two accounts and two locations, acquired in 2024, written off once, one of them
// partly disposed of in 2026; every report opens its page with the desktop's viewer.
void smallRegister(TestSession &t)
{
    shell::applyDefaults(t->settings(), shell::firstDefaults());
    shell::applyDefaults(t->settings(), shell::secondDefaults());
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Osnovna škola"));
    for (const char *viewer : {"korpr_bilr", "korpr_bili", "korpr_biliz", "korpr_inv", "korpr_inv2", "korpr_inv3",
                               "korpr_osa", "korpr_prom"})
        t->settings().setInteger(QString::fromLatin1(viewer), 1);
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02212"), QStringLiteral("Računala"), QStringLiteral("02922"));
    t.addAccount(QStringLiteral("91"), QStringLiteral("Vlastiti izvori"));
    t.addGroup(QStringLiteral("1"), QStringLiteral("Oprema"), d("25"));
    t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    t.addLocation(QStringLiteral("000002"), QStringLiteral("Učionica"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1), QStringLiteral("primka"));
    const QString am = t.addDocument(QStringLiteral("am"), QDate(2025, 12, 31), QStringLiteral("amortizacija"), 2025);
    for (int i = 1; i <= 6; ++i) {
        const QString sosa = QString::number(i);
        t.addAsset(sosa, QStringLiteral("Ormar %1").arg(i), i % 2 ? QStringLiteral("02211") : QStringLiteral("02212"),
                   QStringLiteral("1"), QStringLiteral("91"));
        t.addLine(pr, sosa, QDate(2024, 3, 1), d("2"), d("100"));
        t.addLine(am, sosa, QDate(2025, 12, 31), d("2"), d("0"), d("25"));
        test::placeRow(t, sosa, i % 2 ? QStringLiteral("000001") : QStringLiteral("000002"), "2");
    }
    const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2026, 6, 1), QStringLiteral("rashod"));
    t.addLine(ra, QStringLiteral("3"), QDate(2026, 6, 1), d("1"), d("100"));
    t->datod = QDate(2024, 1, 1);
    t->datdo = QDate(2026, 12, 31);
    // The stylesheet the first page of a folder puts there (a stopped page may put it there too).
    QVERIFY(installStylesheet(t.folder()).ok());
}

// Every file of the working folder with its bytes; left out are the unique-name reservation, as
// reserving names changes nothing the user sees, and the lock the running program holds.
QMap<QString, QByteArray> folderState(const TestSession &t)
{
    QMap<QString, QByteArray> files;
    const QDir dir(t.folder());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name != QLatin1String("unikat.dat") && name != QLatin1String("osa.lck"))
            files.insert(name, test::fileBytes(dir.filePath(name)));
    return files;
}

// What differs between two states of the folder: the files added, removed or changed; empty when
// it is as it was.
QString folderChange(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << QStringLiteral("%1 removed").arg(it.key());
        else if (after.value(it.key()) != it.value())
            changed << QStringLiteral("%1 changed").arg(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            changed << QStringLiteral("%1 added").arg(it.key());
    return changed.join(QStringLiteral(", "));
}

// A report dialog of the window with the button that writes its page.
struct ReportCase
{
    const char *name;
    std::function<std::unique_ptr<ui::PrintDialog>(Session &)> dialog;
    QString button; // caption, or the object name of a button without one
    bool counted;   // the work reports how far it is: the bar fills instead of running
};

QPushButton *findButton(QWidget *dialog, const QString &button)
{
    if (QPushButton *named = dialog->findChild<QPushButton *>(button))
        return named;
    return test::buttonWithText(dialog, button);
}

const std::vector<ReportCase> &reportCases()
{
    using Kind = ui::BalanceDialog::Kind;
    const auto balance = [](Kind kind) {
        return [kind](Session &s) { return std::make_unique<ui::BalanceDialog>(s, kind); };
    };
    const auto piši = QStringLiteral("piši");
    static const std::vector<ReportCase> cases = {
        {"bilanca po kontu", balance(Kind::ByAccount), piši, true},
        {"bilanca.txt", balance(Kind::ByAccount), QStringLiteral("bilancatxt"), true},
        {"bilanca po kontu amortizacije", balance(Kind::ByDepreciationAccount), piši, true},
        {"bilanca po izvoru", balance(Kind::BySource), piši, true},
        {"inventurne liste po lokacijama", [](Session &s) { return std::make_unique<ui::LocationListsDialog>(s); }, piši, false},
        {"inventurna lista na jednoj listi", [](Session &s) { return std::make_unique<ui::OneListDialog>(s); }, piši, false},
        {"tablica po lokacijama", [](Session &s) { return std::make_unique<ui::OneListDialog>(s); },
         QStringLiteral("inventura2a"), false},
        {"inventurne liste po kontu", [](Session &s) { return std::make_unique<ui::AccountListsDialog>(s); }, piši, false},
        {"pregled prometa", [](Session &s) { return std::make_unique<ui::OverviewDialog>(s); }, piši, false},
        {"popis sredstava", [](Session &s) { return std::make_unique<ui::AssetListPrintDialog>(s); }, piši, false},
        {"knjiga kapitalne imovine", [](Session &s) { return std::make_unique<ui::AssetListPrintDialog>(s); },
         QStringLiteral("knjiga kapitalne imovine"), false},
        {"ispis rashoda",
         [](Session &s) {
             const qint64 ra =
                 s.db().scalarInt(QStringLiteral("SELECT recno FROM tem WHERE deleted = 0 AND codedok LIKE '%ra'"));
             s.doc.open = documents::openDocument(s, ra).value_or(documents::OpenDocument{});
             return std::make_unique<ui::DocumentPrintDialog>(s);
         },
         piši, false},
    };
    return cases;
}

// What the job's window showed while the work was held.
struct Seen
{
    bool window = false;
    QString label;
    int barMaximum = -1;
    int barValue = -1;
    bool stopOffered = false;
};

// Clicks `button` with the work held at its checkpoint `at` (0: not held); while it is held the
// job's window is looked at and, with `stop`, "prekini" is pressed. Returns what the window showed.
Seen clickHeld(QPushButton *button, qint64 at, bool stop, bool counted)
{
    test::HeldJob held([at](JobControl &, qint64 n) { return n == at; });
    Seen seen;
    QElapsedTimer since;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!held.held())
            return;
        if (!since.isValid())
            since.start();
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->objectName().endsWith(QLatin1String("posao")))
            return;
        auto *bar = window->findChild<QProgressBar *>();
        // The window follows the job every 50 ms: a counted job's bar fills by then.
        if (counted && bar->maximum() == 0 && since.elapsed() < 2000)
            return;
        seen.window = true;
        seen.label = window->findChild<QLabel *>()->text();
        seen.barMaximum = bar->maximum();
        seen.barValue = bar->value();
        QPushButton *prekini = test::buttonWithText(window, QStringLiteral("prekini"));
        seen.stopOffered = prekini && prekini->isVisible() && prekini->isEnabled();
        if (stop && prekini)
            prekini->click();
        poll.stop();
        held.release();
    });
    poll.start();
    button->click();
    return seen;
}

// Work started from a screen that is no print dialog: `prepare` readies the register (after
// smallRegister), `start` does what the user does and returns once the work has ended.
struct ScreenCase
{
    const char *name;
    std::function<void(TestSession &)> prepare;
    std::function<void(TestSession &)> start;
};

// The entry dialog of a new document, confirmed as proposed; left open by a stopped run, it is closed.
std::function<void(TestSession &)> newDocument(documents::NewKind kind)
{
    return [kind](TestSession &t) {
        test::onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<ui::EntryDialog *>(modal);
            QVERIFY(dialog);
            dialog->okButton()->click();
            if (dialog->isVisible())
                dialog->reject();
        });
        ui::runNewDocumentDialog(t.session(), kind, nullptr);
    };
}

void openCount(TestSession &t)
{
    const documents::NewDocumentFields f = documents::proposeDocument(t.session(), documents::NewKind::Count);
    QVERIFY(counts::createCount(t.session(), counts::CountKind::ByCode, f).created);
}

// A button of the count screen, pressed.
std::function<void(TestSession &)> countButton(std::function<QPushButton *(ui::CountScreen &)> button)
{
    return [button](TestSession &t) {
        ui::CountScreen screen(t.session(), false);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        button(screen)->click();
    };
}

// Tool `index` of the settings screen's page "alati", pressed.
std::function<void(TestSession &)> settingsTool(int index)
{
    return [index](TestSession &t) {
        ui::SettingsScreen screen(t.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.toolButton(index)->click();
    };
}

const std::vector<ScreenCase> &screenCases()
{
    static const std::vector<ScreenCase> cases = {
        {"obračun amortizacije", [](TestSession &) {}, newDocument(documents::NewKind::Depreciation)},
        {"otvaranje inventure", [](TestSession &) {}, newDocument(documents::NewKind::Count)},
        {"upis stanja po bilanci na lokacije",
         [](TestSession &t) {
             openCount(t);
             test::placeRow(t, QStringLiteral("1"), QStringLiteral("000002"), "1"); // a row the write-back changes
             t.prompter().confirmAnswers = {QStringLiteral("Da"), QStringLiteral("Da")};
         },
         countButton([](ui::CountScreen &screen) {
             return test::buttonWithText(&screen, QStringLiteral("upiši na lokacije stanje po bilanci"));
         })},
        {"učitavanje stanja iz datoteke",
         [](TestSession &t) {
             openCount(t);
             QFile file(t.path(QStringLiteral("brojanje.txt")));
             QVERIFY(file.open(QIODevice::WriteOnly));
             file.write("1;1\n2;3\n4;2\n");
             // The folder of the file is remembered already, as an earlier reading left it.
             t->settings().setText(QStringLiteral("korpathizvodi"), QDir::toNativeSeparators(t.folder()));
             shell::saveSettingsNow(t.session());
             t.prompter().fileAnswers = {file.fileName(), file.fileName()};
         },
         countButton([](ui::CountScreen &screen) { return screen.fileButton(); })},
        {"kartice označenih sredstava",
         [](TestSession &t) {
             t.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
             t->settings().setInteger(QStringLiteral("korpr_kartica"), 1);
         },
         [](TestSession &t) { ui::openMarkedCards(t.session(), nullptr); }},
        {"provjera stanja po lokacijama",
         [](TestSession &t) { test::placeRow(t, QStringLiteral("1"), QStringLiteral("000002"), "5"); },
         settingsTool(0)},
        {"generiranje inventurnih brojeva", [](TestSession &) {}, settingsTool(1)},
        {"uvoz primke iz datoteke",
         [](TestSession &t) {
             t->settings().setFlag(QStringLiteral("korotvarajlokaciju"), false);
             test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
             QFile file(t.path(QStringLiteral("stavke.txt")));
             QVERIFY(file.open(QIODevice::WriteOnly));
             file.write(QStringLiteral("Q01Q000050\r\nQ02QKnjižnica\r\nQ03Q3\r\nQ08Q30,00\r\nQ10Q\r\n"
                                       "Q01Q000051\r\nQ02QPolica\r\nQ03Q1\r\nQ08Q10,00\r\nQ10Q\r\n")
                            .toUtf8());
             t.prompter().fileAnswers = {file.fileName()};
         },
         [](TestSession &t) {
             test::onNextModal([](QWidget *modal) {
                 auto *screen = qobject_cast<ui::AcquisitionScreen *>(modal);
                 QVERIFY(screen);
                 test::buttonWithText(screen, QStringLiteral("upis iz datoteke"))->click();
                 screen->closeScreen();
             });
             ui::openAcquisitionLines(t.session(), nullptr);
         }},
    };
    return cases;
}

// The rows of a table of cases: each case held on its first and on its last checkpoint.
template <typename Case>
void firstAndLast(const std::vector<Case> &cases)
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("last");
    for (size_t i = 0; i < cases.size(); ++i) {
        QTest::addRow("%s, first", cases[i].name) << int(i) << false;
        QTest::addRow("%s, last", cases[i].name) << int(i) << true;
    }
}

} // namespace

class TestJobs : public QObject
{
    Q_OBJECT
private slots:
    // Each report runs as a job: held on its way, its window shows a label and a bar (filling
    // where the work has a count, a busy bar otherwise) with "prekini"; pressed there, the report
    // stops and the folder (database and pages) is as it was, the page written before included.
    // Held on the first or on the last checkpoint where it may still stop (the page complete but
    // not yet in place, every value written back).
    void stoppedReportLeavesTheFolderAsItWas_data()
    {
        firstAndLast(reportCases());
    }
    void stoppedReportLeavesTheFolderAsItWas()
    {
        QFETCH(int, index);
        QFETCH(bool, last);
        const ReportCase &c = reportCases()[size_t(index)];
        TestSession t;
        smallRegister(t);
        std::unique_ptr<ui::PrintDialog> dialog = c.dialog(t.session());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QPushButton *button = findButton(dialog.get(), c.button);
        QVERIFY(button);

        // Two runs to their end: the page the stopped run must leave, and the count of checkpoints
        // of a run that meets the values a first run wrote back.
        qint64 checkpoints = 0;
        for (int run = 0; run < 2; ++run) {
            test::HeldJob counting([](JobControl &, qint64) { return false; });
            t.platform().launches.clear();
            button->click();
            checkpoints = counting.checkpoints();
        }
        const int launches = int(t.platform().launches.size());
        QVERIFY2(launches == (c.button == QLatin1String("bilancatxt") ? 0 : 1), qPrintable(t.prompter().lastMessage()));
        QVERIFY2(checkpoints > 0, c.name);
        // One more piece of asset 1: a run now would write other figures than the page has.
        const QString pr = t.db().scalarText(QStringLiteral("SELECT codedok FROM tem WHERE codedok LIKE '%pr'"));
        t.addLine(pr, QStringLiteral("1"), QDate(2024, 3, 1), d("1"), d("100"));
        const QMap<QString, QByteArray> before = folderState(t);
        t.prompter().messages.clear();

        const Seen seen = clickHeld(button, last ? checkpoints : 1, true, c.counted && last);
        QVERIFY2(seen.window, "the job's window did not show while the work was held");
        QVERIFY(!seen.label.trimmed().isEmpty());
        QVERIFY(seen.stopOffered);
        // A run with a count fills the bar once it knows the count; until then, and for any other
        // run, the bar is the busy one.
        if (c.counted && last)
            QVERIFY(seen.barMaximum > 0 && seen.barValue > 0);
        else if (!c.counted)
            QCOMPARE(seen.barMaximum, 0);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Prekinuto: ništa nije promijenjeno."));
        QCOMPARE(int(t.platform().launches.size()), launches); // nothing opened
        QCOMPARE(folderChange(before, folderState(t)), QString());
        QVERIFY(dialog->isVisible()); // the dialog stays for another run

        // Run again without a stop, it writes its page as before.
        button->click();
        QCOMPARE(int(t.platform().launches.size()), launches + (launches ? 1 : 0));
    }

    // The long work of the other screens runs as a job in the same way: held on its first or its
    // last checkpoint where it may still stop, "prekini" leaves the folder as it was. The count of
    // checkpoints comes from a run to its end in a twin folder made the same way.
    void stoppedScreenWorkLeavesTheFolderAsItWas_data()
    {
        firstAndLast(screenCases());
    }
    void stoppedScreenWorkLeavesTheFolderAsItWas()
    {
        QFETCH(int, index);
        QFETCH(bool, last);
        const ScreenCase &c = screenCases()[size_t(index)];
        qint64 checkpoints = 0;
        QMap<QString, QByteArray> twinAfter;
        {
            TestSession twin;
            smallRegister(twin);
            c.prepare(twin);
            const QMap<QString, QByteArray> twinBefore = folderState(twin);
            test::HeldJob counting([](JobControl &, qint64) { return false; });
            c.start(twin);
            checkpoints = counting.checkpoints();
            QVERIFY2(folderState(twin) != twinBefore, "the work changed nothing: its stop would prove nothing");
        }
        QVERIFY(checkpoints > 0);

        TestSession t;
        smallRegister(t);
        c.prepare(t);
        const QMap<QString, QByteArray> before = folderState(t);
        test::HeldJob held([&](JobControl &, qint64 n) { return n == (last ? checkpoints : 1); });
        bool stopped = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!held.held() || !window
                || (!window->objectName().endsWith(QLatin1String("posao"))
                    && !window->objectName().endsWith(QLatin1String("progres"))))
                return;
            QPushButton *prekini = test::buttonWithText(window, QStringLiteral("prekini"));
            QVERIFY(prekini && prekini->isEnabled());
            QVERIFY(!window->findChild<QLabel *>()->text().trimmed().isEmpty());
            prekini->click();
            stopped = true;
            poll.stop();
            held.release();
        });
        poll.start();
        c.start(t);
        QVERIFY2(stopped, "the job's window did not show while the work was held");
        QVERIFY(t.prompter().messages.size() > 0);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Prekinuto: ništa nije promijenjeno."));
        QCOMPARE(folderChange(before, folderState(t)), QString());
    }

    // While the work of a job holds the database a grid reads nothing from it: a row not read yet
    // is drawn empty, and read once the work has ended.
    void aGridReadsNothingWhileAJobRuns()
    {
        TestSession t;
        t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        ui::GridModel model(t.session(), store::Table::tecaj, {ui::GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec"))});
        std::atomic<bool> drawn{false};
        QString during = QStringLiteral("?");
        QTimer draw;
        draw.setInterval(5);
        QObject::connect(&draw, &QTimer::timeout, [&] {
            if (drawn)
                return;
            during = model.data(model.index(0, 0), Qt::DisplayRole).toString();
            drawn = true;
        });
        draw.start();
        ui::runJob({QStringLiteral("probaposao"), QStringLiteral("proba"), true, {}}, nullptr, [&] {
            QElapsedTimer waited;
            waited.start();
            while (!drawn && waited.elapsed() < 10000)
                QThread::msleep(2);
        });
        QVERIFY(drawn);
        QCOMPARE(during, QString());
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("000001"));
    }

    // Work that fails throws its failure again on the interface thread; the window is gone.
    void aFailureOfTheWorkReachesTheCaller()
    {
        bool thrown = false;
        try {
            ui::runJob({QStringLiteral("probaposao"), QStringLiteral("proba"), true, {}}, nullptr,
                       [] { throw std::runtime_error("kvar"); });
        } catch (const std::runtime_error &e) {
            thrown = QByteArray(e.what()) == "kvar";
        }
        QVERIFY(thrown);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The interface thread goes on while the work runs: work that waits for three pings of the
    // event loop gets them.
    void theInterfaceThreadGoesOnWhileTheWorkRuns()
    {
        std::atomic<int> pings{0};
        QTimer ping;
        ping.setInterval(10);
        QObject::connect(&ping, &QTimer::timeout, [&] { ++pings; });
        ping.start();
        bool reached = false;
        ui::runJob({QStringLiteral("probaposao"), QStringLiteral("proba"), false, {}}, nullptr, [&] {
            QElapsedTimer waited;
            waited.start();
            while (pings < 3 && waited.elapsed() < 10000)
                QThread::msleep(5);
            reached = pings >= 3;
        });
        QVERIFY(reached);
    }
};

QTEST_MAIN(TestJobs)
#include "tst_jobs.moc"
