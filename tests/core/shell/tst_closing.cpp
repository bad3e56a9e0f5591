/*
 * Exercises the way settings leave a session and reach the disk when the program closes, when a
 * screen saves at once and when colours are saved. The tests work in a StartupFolder, mostly run
 * start-up first, change settings in the session, call the saving function and then read the file
 * back. Results are judged by both the return value and the folder's contents, so a save that only
 * reports success does not pass. The last test covers the caption built from the program file's
 * time.
 */
#include "startupfixture.h"

#include "shell/closing.h"
#include "shell/colours.h"
#include "shell/password.h"
#include "shell/settingsfiles.h"

#include <QFile>
#include <QTest>

using namespace osa;
using namespace osa::shell;
using osa::store::MemEntry;
using osa::test::StartupFolder;
using osa::test::textEntry;

class TestClosing : public QObject
{
    Q_OBJECT
private slots:
    // The name in korime1 decides whether closing writes the file. Blanks count as no name, while
    // "bezimena" is treated like any other text.
    void savesOnlyWithAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("  ") << false;
        QTest::newRow("bezimena counts as a name here") << QStringLiteral("bezimena") << true;
        QTest::newRow("named") << QStringLiteral("Gradska knjižnica") << true;
    }
    void savesOnlyWithAName()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        StartupFolder f;
        QVERIFY(f.start().proceed());
        f.settings().setText(QStringLiteral("korime1"), name);
        f.settings().setNumber(QStringLiteral("korcrte"), Decimal::fromInt(3));
        int offered = 0;
        // The callback must run exactly once whether or not the settings are saved, so the counter
        // is compared in every row.
        QCOMPARE(closeProgram(f.ts.session(), [&](Session &) { ++offered; }), saved);
        QCOMPARE(f.ts->procedura, QStringLiteral("DESTROY.start."));
        QCOMPARE(offered, 1);
        const QString path = QDir(f.work).filePath(UserFile);
        // The file must exist exactly when closing reported a save; the same flag is compared with
        // both.
        QCOMPARE(QFileInfo::exists(path), saved);
        if (saved) {
            const store::Settings back = f.read(UserFile);
            QCOMPARE(back.text(QStringLiteral("korime1")), name);
            QCOMPARE(back.integer(QStringLiteral("korcrte")), 3);
            // These two variables must stay out of the settings file; boja1 is written to the
            // colours file by saveColours instead.
            QVERIFY(!back.contains(QStringLiteral("mojjmac")));
            QVERIFY(!back.contains(QStringLiteral("boja1")));
        }
    }

    // What start-up read comes back from closing: variables of other programs unchanged, the
    // password only protected, into the file as it is spelt in the folder.
    void startAndCloseKeepTheSettingsFile()
    {
        StartupFolder f;
        // Values that are easily altered on the way through a file: quotes and a line break inside
        // a text, a small negative fraction, and a date.
        const QList<MemEntry> theirs{textEntry("kordrugi", QStringLiteral("a \"b\"\nc")),
                                     MemEntry{QStringLiteral("kordrugibroj"), Decimal::parse(u"-0.00001").value()},
                                     MemEntry{QStringLiteral("kordrugidatum"), QDate(1999, 12, 31)}};
        QList<MemEntry> file = theirs;
        file << textEntry("korime1", QStringLiteral("Škola")) << textEntry("korfina", QStringLiteral("tajna"))
             << MemEntry{QStringLiteral("korkoli"), Decimal::fromInt(1)};
        f.mem(QStringLiteral("korisnik.mem"), file);
        // The answer is queued before start-up, which asks for the password. It differs from the
        // stored "tajna" in case only, and start-up must still proceed.
        f.ts.prompter().textAnswers << QStringLiteral("TAJNA");
        QVERIFY(f.start().proceed());
        QVERIFY(closeProgram(f.ts.session()));

        QStringList files = QDir(f.work).entryList({QStringLiteral("*.mem")}, QDir::Files);
        files.sort();
        // QDir's name filter ignores case, so both spellings are listed, and the sort puts upper
        // case first. Where the disk tells case apart, a save under another spelling would appear
        // here as an extra file.
        QCOMPARE(files, (QStringList{QStringLiteral("KORISNIK_.MEM"), QStringLiteral("korisnik.mem")}));
        const store::MemReadResult r = store::readMemFile(QDir(f.work).filePath(QStringLiteral("korisnik.mem")));
        QCOMPARE(r.skipped, 0);
        // The whole entry is compared, name and value together, so a number that came back as a
        // text would not match.
        for (const MemEntry &e : theirs)
            QVERIFY2(r.entries.contains(e), qPrintable(e.name));
        // Without this flag the loop would pass silently if the password variable had been dropped
        // from the file.
        bool sawPassword = false;
        for (const MemEntry &e : r.entries) {
            if (e.name != QLatin1String("korfina"))
                continue;
            sawPassword = true;
            const QString stored = std::get<QString>(e.value);
            QVERIFY(isProtectedPassword(stored));
            // The protected form was made from "tajna", and the answer with a leading blank must
            // still match it.
            QVERIFY(passwordMatches(stored, QStringLiteral(" tajna")));
        }
        QVERIFY(sawPassword);
    }

    void failedSaveIsShown()
    {
        StartupFolder f;
        QVERIFY(f.start().proceed());
        // A folder where the settings file belongs: the file cannot be written.
        QVERIFY(QDir(f.work).mkdir(UserFile));
        // Closing does not save without a name, so one is set here; otherwise the false result
        // below would say nothing about the failed write.
        f.settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
        QVERIFY(!closeProgram(f.ts.session()));
        const auto &messages = f.ts.prompter().messages;
        // The size is compared first because the lines below index the first message.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, MessageIcon::Stop);
        QVERIFY2(messages[0].text.startsWith(QStringLiteral("Datoteku „")), qPrintable(messages[0].text));
        QVERIFY(messages[0].text.contains(UserFile + QStringLiteral("“ nije moguće")));
        // The failed save must not have removed or replaced the folder that stands in its way.
        QVERIFY(QFileInfo(QDir(f.work).filePath(UserFile)).isDir());
    }

    void unreadableSettingsFileIsMarkedAtStartup()
    {
        StartupFolder f;
        // A settings file that exists but cannot be read (here: a folder of that name).
        QVERIFY(QDir(f.work).mkdir(UserFile));
        // An unreadable settings file does not end start-up. It sets the flag that later blocks
        // saving and shows a message.
        QVERIFY(f.start().proceed());
        QVERIFY(f.ts->userSettingsUnreadable);
        QVERIFY(!f.ts.prompter().messages.isEmpty());
    }

    void markedSettingsFileIsNeverOverwritten()
    {
        StartupFolder f;
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Moja škola"))});
        QVERIFY(f.start().proceed());
        QVERIFY(!f.ts->userSettingsUnreadable);
        // The flag is set by hand on a file that was read without trouble. The disk would accept a
        // write, so it is the flag alone that has to stop both ways of saving.
        f.ts->userSettingsUnreadable = true;
        f.settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
        QVERIFY(!closeProgram(f.ts.session()));
        QVERIFY(!saveSettingsNow(f.ts.session()).ok);
        // Read from the disk, not from the session: the session already holds "Škola" while the
        // file must keep the earlier name.
        QCOMPARE(f.read(UserFile).text(QStringLiteral("korime1")), QStringLiteral("Moja škola"));
        QCOMPARE(f.ts.prompter().messages.last().icon, MessageIcon::Stop);
    }

    void saveNowWritesAtOnce()
    {
        StartupFolder f;
        QVERIFY(f.start().proceed());
        // Saved at once also without a name: the screens that keep a choice at once do not wait.
        f.settings().setText(QStringLiteral("korputtrv"), QStringLiteral("/knjizenje"));
        QVERIFY(saveSettingsNow(f.ts.session()).ok);
        QCOMPARE(f.read(UserFile).text(QStringLiteral("korputtrv")), QStringLiteral("/knjizenje"));
    }

    // Colours chosen on the settings screen are saved at once and are those of the next start.
    void coloursSavedAtOnceComeBack()
    {
        StartupFolder f;
        QVERIFY(f.start().proceed());
        // Only colours 2 and 3 are set, yet the saved file must hold all four.
        setColour(f.settings(), 2, Rgb{18, 235, 46});
        setColour(f.settings(), 3, Rgb{135, 194, 136});
        QVERIFY(saveColours(f.ts.session()).ok);
        const store::Settings file = f.read(ColoursFile);
        QCOMPARE(file.names(), (QStringList{QStringLiteral("boja1"), QStringLiteral("boja2"), QStringLiteral("boja3"),
                                            QStringLiteral("boja4")}));

        StartupFolder next;
        // The second StartupFolder has a temporary folder of its own, so the colours reach it only
        // through this copy, which has to be made before its start-up runs.
        QVERIFY(QFile::copy(QDir(f.work).filePath(ColoursFile), QDir(next.work).filePath(ColoursFile)));
        QVERIFY(next.start().proceed());
        // Colour 1 was not set in this test and must come back with its start-up value next to the
        // two chosen ones.
        QCOMPARE(colour(next.settings(), 1), (Rgb{0, 192, 128}));
        QCOMPARE(colour(next.settings(), 2), (Rgb{18, 235, 46}));
        QCOMPARE(colour(next.settings(), 3), (Rgb{135, 194, 136}));
    }

    // The mode picks the word and the program file's modification time the rest. Without the file
    // the caption is plain "OSA", even in mode 2.
    void menuCaption_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::newRow("assets") << true << 1 << QStringLiteral("OSA 05/03/2026 14:07:09");
        QTest::newRow("books") << true << 2 << QStringLiteral("KNJIGE 05/03/2026 14:07:09");
        QTest::newRow("no program file") << false << 2 << QStringLiteral("OSA");
    }
    void menuCaption()
    {
        QFETCH(bool, exists);
        QFETCH(int, mode);
        QFETCH(QString, caption);
        StartupFolder f;
        const QString program = f.ts.path(QStringLiteral("bin/osa"));
        if (exists) {
            QDir().mkpath(QFileInfo(program).absolutePath());
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // setFileTime needs an open file. A fixed time makes the caption predictable: 5 March
            // 2026, 14:07:09 becomes "05/03/2026 14:07:09".
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), QFileDevice::FileModificationTime));
        }
        f.settings().setInteger(QStringLiteral("korosk"), mode);
        // The namespace is required here, because inside the class the plain name means this test
        // method.
        QCOMPARE(shell::menuCaption(f.ts.session(), program), caption);
    }
};

QTEST_APPLESS_MAIN(TestClosing)
#include "tst_closing.moc"
