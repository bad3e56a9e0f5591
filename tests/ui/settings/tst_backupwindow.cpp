// The window flows of the backup: progress in the caption, the settings screen closed after the pick,
// the offer at start-up and closing.
#include "fixtures/backupserver.h"
#include "fixtures/silentserver.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "settings/backup.h"
#include "settings/backupwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace osa;
using namespace osa::test;

namespace {

// The name the shared server is set up with. configure stores its two parts separately, the one
// before the @ under koroib and the one after it under korazpdomena, so a change here has to be
// made there as well.
const QString User = QStringLiteral("12345678903@skola.test");
const QString Password = QStringLiteral("Tajna-lozinka-42");

// Fills in the settings that a backup to `server` works with. Cases that talk to another server
// call this first and then overwrite the address, since a later call would put the shared server's
// address back.
void configure(TestSession &t, const BackupServer &server)
{
    store::Settings &s = t->settings();
    s.setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
    s.setText(QStringLiteral("koroib"), QStringLiteral("12345678903"));
    s.setText(QStringLiteral("korazpdomena"), QStringLiteral("skola.test"));
    s.setText(QStringLiteral("korazpurl"), server.url());
    s.setText(QStringLiteral("korazpca"), server.caFile());
    s.setText(QStringLiteral("korazplozinka"), Password);
    s.setText(QStringLiteral("korziplozinka"), QStringLiteral("tombarski"));
}

} // namespace

// The cases share one BackupServer and depend on their order, which Qt Test takes from the
// declarations: the upload leaves a file on the server, and the restore after it picks that file.
class TestBackupWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. If the server did not start, the failure here keeps Qt
    // Test from running them, and its error text is printed.
    void initTestCase()
    {
        m_server = std::make_unique<BackupServer>(User, Password);
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    }

    void uploadShowsItsProgressInTheMenuCaption()
    {
        TestSession t;
        configure(t, *m_server);
        QDialog menu;
        menu.setWindowTitle(QStringLiteral("OSA 22/12/2026"));
        QStringList titles;
        // Connected after the first title is set, so the list holds only what the backup does to
        // the caption: two stages, then the old title put back.
        connect(&menu, &QWidget::windowTitleChanged, [&](const QString &title) { titles << title; });
        // Answers are queued before the call, because offerBackup asks its question and uploads
        // before it returns.
        t.prompter().yesNoAnswers << true;
        ui::offerBackup(t.session(), &menu);
        QCOMPARE(titles, (QStringList{QStringLiteral("pripremam..."), QStringLiteral("šaljem..."),
                                      QStringLiteral("OSA 22/12/2026")}));
        // Exactly one file: this is the first upload to the shared folder, and
        // restoreEndsTheSettingsScreen needs it there.
        QCOMPARE(QDir(m_server->folder()).entryList(QDir::Files).size(), 1);
    }

    // configure is left out on purpose: with no address set, the offer must end without a question
    // and without a message.
    void offerWithoutServerAddressAsksNothing()
    {
        TestSession t;
        ui::offerBackup(t.session());
        QVERIFY(t.prompter().questions.isEmpty());
        QVERIFY(t.prompter().messages.isEmpty());
    }

    void restoreEndsTheSettingsScreen()
    {
        TestSession t;
        configure(t, *m_server);
        QDialog screen;
        screen.setWindowTitle(QStringLiteral("postavke"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QStringList titles;
        connect(&screen, &QWidget::windowTitleChanged, [&](const QString &title) { titles << title; });
        // Picks the first backup offered, the one uploaded by the earlier case; the yes/no
        // question is answered with no. The screen still has to close, with its own caption back
        // in place.
        t.prompter().pickIndex(0);
        t.prompter().yesNoAnswers << false;
        ui::restoreFromServer(t.session(), &screen);
        QCOMPARE(titles, (QStringList{QStringLiteral("pripremam..."), QStringLiteral("spajanje na server..."),
                                      QStringLiteral("preuzimanje.."), QStringLiteral("postavke")}));
        QVERIFY(!screen.isVisible());

        // "Prazan server." leaves the screen open.
        for (const QString &name : QDir(m_server->folder()).entryList(QDir::Files))
            QFile::remove(QDir(m_server->folder()).filePath(name));
        // The first restore has hidden the screen, so it is shown again; otherwise the visibility
        // check at the end would say nothing.
        screen.show();
        ui::restoreFromServer(t.session(), &screen);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Prazan server."));
        QVERIFY(screen.isVisible());
    }

    // The window keeps answering while a server says nothing: the upload runs off the interface
    // thread with a window of its own, whose "prekini" ends it, or the server is given up on.
    void silentServerLeavesTheWindowAnswering_data()
    {
        QTest::addColumn<bool>("stop"); // "prekini" is pressed, else the connection's time runs out
        QTest::newRow("prekini") << true;
        QTest::newRow("no connection in time") << false;
    }
    void silentServerLeavesTheWindowAnswering()
    {
        QFETCH(bool, stop);
        const SilentServer server;
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        TestSession t;
        configure(t, *m_server);
        t->settings().setText(QStringLiteral("korazpurl"), server.url());
        // The limit for connecting, in seconds. With 600 it cannot run out before "prekini" is
        // pressed; with 1 it ends the wait by itself, and the same 1 appears in the expected
        // message.
        t->settings().setInteger(QStringLiteral("korazpspajanje"), stop ? 600 : 1);
        QDialog menu;
        menu.setWindowTitle(QStringLiteral("OSA"));
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        // While the window of the transfer is up, the interface thread keeps running its timers.
        int ticks = 0;
        QString shownTitle;
        QTimer watch;
        watch.setInterval(20);
        // Counts only the ticks that find the transfer window as the active modal one. At 20 ms a
        // tick, 10 of them take about 200 ms, which fits well within the limit of 1 s, so the same
        // minimum holds for both rows.
        connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->windowTitle() != QStringLiteral("šaljem..."))
                return;
            shownTitle = modal->windowTitle();
            // The count goes up in both rows, as the increment comes before the test of `stop`.
            // Comparing with == presses the button once, on the tenth tick, and not again on later
            // ticks.
            if (++ticks == 10 && stop)
                buttonWithText(modal, QStringLiteral("prekini"))->click();
        });
        watch.start();
        t.prompter().yesNoAnswers << true;
        // Returns only when the transfer has ended, so the timer is started and the answer queued
        // before it.
        ui::offerBackup(t.session(), &menu);
        watch.stop();

        QCOMPARE(shownTitle, QStringLiteral("šaljem..."));
        QVERIFY(ticks >= 10);
        const QString server127 = QStringLiteral("127.0.0.1:%1").arg(server.port());
        QCOMPARE(t.prompter().lastMessage(),
                 stop ? QStringLiteral("Prijenos s poslužiteljem %1 je prekinut.").arg(server127)
                      : QStringLiteral("Poslužitelj zaštite %1 ne odgovara: veza nije uspostavljena ni nakon 1 s.")
                            .arg(server127));
        // However the transfer ended, its window must be gone and the caption of the menu
        // restored.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(menu.windowTitle(), QStringLiteral("OSA"));
    }

    // An upload that a server takes in and never answers: its window tells the kB moved, and each
    // way of asking to stop (the button, Esc, closing the window as Alt+F4 does) ends the transfer.
    void transferWindowTellsTheBytesAndStopsOnEveryAsk_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::newRow("prekini") << QStringLiteral("prekini");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("Alt+F4") << QStringLiteral("Alt+F4");
    }
    void transferWindowTellsTheBytesAndStopsOnEveryAsk()
    {
        QFETCH(QString, ask);
        // This server has a certificate file of its own, so below both the address and korazpca
        // replace what configure took from the shared server.
        const SilentServer server(true);
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        TestSession t;
        configure(t, *m_server);
        t->settings().setText(QStringLiteral("korazpurl"), server.url());
        t->settings().setText(QStringLiteral("korazpca"), server.caFile());
        // Long enough for the ask; a window that never shows the kB, or an ask that does not stop,
        // ends in the server's time with another message.
        t->settings().setInteger(QStringLiteral("korazpspajanje"), 5);
        t->settings().setInteger(QStringLiteral("korazpzastoj"), 5);
        QDialog menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        QString told;
        // The timer may fire again before the window has gone; this flag keeps the request to stop
        // to a single one.
        bool asked = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (asked || !modal || modal->objectName() != QStringLiteral("napredak")
                || modal->windowTitle() != QStringLiteral("šaljem..."))
                return;
            // Until the label shows an amount, each tick returns and the next one looks again 20
            // ms later, so the stop comes only after the kB have been shown.
            const auto *label = modal->findChild<QLabel *>(QStringLiteral("posao"));
            if (!label || !label->text().contains(QStringLiteral(" kB od ")))
                return;
            // Copied now, since the window no longer exists when the text is checked.
            told = label->text();
            asked = true;
            if (ask == QLatin1String("prekini"))
                buttonWithText(modal, QStringLiteral("prekini"))->click();
            else if (ask == QLatin1String("Esc"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        });
        watch.start();
        t.prompter().yesNoAnswers << true;
        ui::offerBackup(t.session(), &menu);
        watch.stop();

        // The pattern covers the whole label and accepts digits and dots: "šaljem... 1.024 kB od
        // 2.048 kB" would match. If no amount was ever shown, `told` is empty and the check fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^šaljem\\.\\.\\. [\\d.]+ kB od [\\d.]+ kB$")).match(told).hasMatch(),
                 qPrintable(told));
        // One text for all three ways of asking: the transfer has to end as stopped by the user,
        // not as a server that ran out of time.
        QCOMPARE(t.prompter().lastMessage(),
                 QStringLiteral("Prijenos s poslužiteljem 127.0.0.1:%1 je prekinut.").arg(server.port()));
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    // Created in initTestCase and kept until the test object is destroyed, so its address and
    // certificate stay valid for every case.
    std::unique_ptr<BackupServer> m_server;
};

QTEST_MAIN(TestBackupWindow)
#include "tst_backupwindow.moc"
