/*
 * Runs the whole startup of the program on scratch folders and checks the settings, files,
 * messages and tables it leaves. A test writes settings files with f.mem(), queues the user's
 * answers in the fake prompter, sets up the fake platform, then calls f.start() or runs a Startup
 * object and looks at the outcome. Answers must be queued before the run, and those left over show
 * that a question was not asked. Taken together, the tests fix the order in which defaults,
 * delivered file, bookkeeping file and the user's own settings override each other, and that the
 * tables are opened only after the password has passed.
 */
#include "startupfixture.h"

#include "shell/closing.h"
#include "shell/colours.h"
#include "shell/password.h"
#include "shell/settingsfiles.h"
#include "session/obaze.h"
#include "store/store.h"

#include "fixtures/files.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace osa;
using namespace osa::shell;
using osa::store::MemEntry;
using osa::test::StartupFolder;
using osa::test::textEntry;

// Needed so that Rgb can be a QTest data column. It has to stand at global scope and before the
// first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(osa::shell::Rgb)

namespace {

// The parameter type lets callers pass a braced list such as rgb({1, 2, 3}), which rgbText() turns
// into the form kept in settings files.
QString rgb(Rgb c)
{
    return rgbText(c);
}

// Makes an empty file and its parent folders; an existing file would be emptied. The QVERIFY
// returns only from this helper, so after a failure here the calling test is marked failed but
// keeps running.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyIsRefused()
    {
        StartupFolder first;
        StartupFolder second;
        shell::StartupOptions o = second.options();
        // The two fixtures have different folders and share only this name, so the refusal has to
        // come from the check for a running copy and not from the folder lock.
        o.instanceName = first.instanceName;
        {
            // The first copy counts as running for as long as this object exists. The inner block
            // ends it, which frees the name for the last start of the test.
            Startup running(first.ts.session(), first.options());
            QVERIFY(running.run().proceed());

            Startup other(second.ts.session(), o);
            QCOMPARE(other.run().end, StartupEnd::AlreadyRunning);
            QCOMPARE(second.ts.prompter().messages.size(), 1);
            const auto &m = second.ts.prompter().messages.first();
            QCOMPARE(m.title, QStringLiteral("navirosa"));
            QCOMPARE(m.text, QStringLiteral("program je već otvoren."));
            QCOMPARE(m.icon, MessageIcon::Information);
            // It stopped before reading any settings, and made nothing in its folder.
            QVERIFY(second.text("korputbaze").isEmpty());
            // Hidden entries are listed too, so that a lock file would also be noticed.
            QCOMPARE(QDir(second.work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        // Once the first copy has ended, a new one starts.
        QVERIFY(second.start(o).proceed());
    }

    // The desktop program on a folder without a register asks before it makes one: make it here,
    // choose another folder (asked again when that one has none either), or end. Ending, or closing
    // the question, leaves every folder as it was.
    void folderWithoutRegisterIsAskedAbout_data()
    {
        QTest::addColumn<QList<int>>("choices");     // 0 here, 1 another folder, 2 end; none: closed
        QTest::addColumn<QStringList>("folders");    // the folders picked, in order: "" cancels
        QTest::addColumn<QString>("opened");         // the folder the tables open in; empty: the program ends
        QTest::addColumn<int>("questions");
        QTest::newRow("end") << QList<int>{2} << QStringList{} << QString() << 1;
        QTest::newRow("question closed") << QList<int>{} << QStringList{} << QString() << 1;
        QTest::newRow("make it here") << QList<int>{0} << QStringList{} << QStringLiteral("work") << 1;
        QTest::newRow("another folder with a register")
            << QList<int>{1} << QStringList{QStringLiteral("skola")} << QStringLiteral("skola") << 1;
        QTest::newRow("another folder cancelled, then end")
            << QList<int>{1, 2} << QStringList{QString()} << QString() << 2;
        QTest::newRow("another folder without one, made there")
            << QList<int>{1, 0} << QStringList{QStringLiteral("prazna")} << QStringLiteral("prazna") << 2;
    }
    void folderWithoutRegisterIsAskedAbout()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QStringList, folders);
        QFETCH(QString, opened);
        QFETCH(int, questions);
        StartupFolder f;
        // An unrelated file shows that a folder counts as having no register even when it is not
        // empty. It is also the only entry the folder may hold afterwards, unless the register was
        // made there.
        touch(QDir(f.work).filePath(QStringLiteral("pismo.txt")));
        QDir().mkpath(f.ts.path(QStringLiteral("prazna")));
        QDir().mkpath(f.ts.path(QStringLiteral("skola")));
        {
            // Opening a store in an empty folder creates its database, and the block closes it
            // again before the folder is listed and used.
            store::Store school;
            school.open(f.ts.path(QStringLiteral("skola")));
        }
        const QStringList schoolFiles = QDir(f.ts.path(QStringLiteral("skola"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Answers are taken in the order in which they are queued. For choices 1, 0 the user first
        // asks for another folder, and then, asked again about prazna, has the register made
        // there.
        for (int c : choices)
            f.ts.prompter().choiceAnswers << c;
        // An empty name in the row becomes a null answer, which stands for a cancelled folder
        // picker. Other names are resolved inside the session's scratch folder.
        for (const QString &folder : folders)
            f.ts.prompter().fileAnswers << (folder.isEmpty() ? QString() : f.ts.path(folder));

        shell::StartupOptions o = f.options();
        o.askBeforeCreating = true;
        Startup startup(f.ts.session(), o);
        const StartupResult r = startup.run();

        // Each time the question appears it is counted, so a chosen folder that also lacks a
        // register gives 2. The first question is about the work folder in every row.
        QCOMPARE(f.ts.prompter().questions.size(), questions);
        QCOMPARE(f.ts.prompter().questions.first(),
                 QStringLiteral("U mapi %1 nema podataka (podaci.db).\nŽelite li u njoj napraviti novu evidenciju?")
                     .arg(QDir::toNativeSeparators(f.work)));
        if (opened.isEmpty()) {
            // Ending, closing the question and cancelling the picker before ending all come out as
            // NoRegister, and no table is opened.
            QCOMPARE(r.end, StartupEnd::NoRegister);
            QVERIFY(!startup.tablesOpened());
        } else {
            QVERIFY(r.proceed());
            QVERIFY(startup.tablesOpened());
            QCOMPARE(startup.folder(), f.ts.path(opened));
            // The session has to follow the choice as well as the startup object, since later work
            // finds its files through the session's folder.
            QCOMPARE(f.ts->folder(), f.ts.path(opened));
            QVERIFY(QFileInfo::exists(QDir(f.ts.path(opened)).filePath(QStringLiteral("podaci.db"))));
        }
        // Only the folder opened changed.
        if (opened != QLatin1String("work"))
            QCOMPARE(QDir(f.work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("pismo.txt")});
        // These listings prove that asking about a folder, or passing it over, creates nothing in
        // it.
        if (opened != QLatin1String("prazna"))
            QVERIFY(QDir(f.ts.path(QStringLiteral("prazna"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        if (opened != QLatin1String("skola"))
            QCOMPARE(QDir(f.ts.path(QStringLiteral("skola"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), schoolFiles);
    }

    void folderWithRegisterIsNotAskedAbout()
    {
        StartupFolder f;
        {
            // Creates the register beforehand and closes it, so the run finds podaci.db already
            // there even though asking is switched on.
            store::Store store;
            store.open(f.work);
        }
        shell::StartupOptions o = f.options();
        o.askBeforeCreating = true;
        QVERIFY(f.start(o).proceed());
        QVERIFY(f.ts.prompter().questions.isEmpty());
    }

    void workingValuesAndOpenTables()
    {
        StartupFolder f;
        // An empty address stands for a computer without a network adapter.
        f.ts.platform().mac.clear();
        // A line without its document: opening the tables dates the period and makes its header.
        f.ts->store().open(f.work);
        // The document number has no header record of its own. The line's date, 2026-03-04, is the
        // only date in the data and must therefore turn up as datdo.
        f.ts.addLine(QStringLiteral("T0000001pr"), QStringLiteral("1"), QDate(2026, 3, 4), Decimal::fromInt(1),
                     Decimal::fromInt(10));
        QVERIFY(f.start().proceed());
        QCOMPARE(f.ts->datdo, QDate(2026, 3, 4));
        QCOMPARE(f.text("korputbaze"), QDir::toNativeSeparators(f.work));
        // No network adapter: the address is empty and the program goes on.
        QCOMPARE(f.text("mojjmac"), QString());
        QVERIFY(QFileInfo(QDir(f.work).filePath(QStringLiteral("barcode"))).isDir());
        QCOMPARE(f.ts->folder(), f.work);
        QVERIFY(QFileInfo::exists(QDir(f.work).filePath(QStringLiteral("podaci.db"))));
        // Whatever the opening did with the other tables, it must end with tecaj selected.
        QCOMPARE(f.ts->store().selected(), store::Table::tecaj);
        QVERIFY(f.ts.prompter().messages.isEmpty());
    }

    void existingBarcodeFolderInAnotherCaseIsKept()
    {
        StartupFolder f;
        // On a file system that tells letter case apart, a plain check for barcode would miss this
        // folder and make a second one. The exact list of folders below rules that out.
        QVERIFY(QDir(f.work).mkdir(QStringLiteral("BARCODE")));
        QVERIFY(f.start().proceed());
        QCOMPARE(QDir(f.work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("BARCODE")});
    }

    // The second group of defaults comes after "NSL2MJV.MEM", the first before it.
    void deliveredFileIsReadBetweenTheTwoGroupsOfDefaults()
    {
        StartupFolder f;
        // korcrte belongs to the first group of defaults, so the 4 from the file replaces it and
        // stays. korkoli belongs to the second group, which comes after the file and sets the 7
        // back to 2.
        f.mem(DeliveredFile, {MemEntry{QStringLiteral("korcrte"), Decimal::fromInt(4)},
                              MemEntry{QStringLiteral("korkoli"), Decimal::fromInt(7)},
                              textEntry("trazi01", QStringLiteral("stol"))});
        QVERIFY(f.start().proceed());
        QCOMPARE(f.settings().integer(QStringLiteral("korcrte")), 4);
        QCOMPARE(f.settings().integer(QStringLiteral("korkoli")), 2);
        QCOMPARE(f.text("trazi01"), QStringLiteral("stol"));
    }

    void thirdColourOfOldPresetsIsReplaced_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<Rgb>("stored");
        QTest::addColumn<Rgb>("expected");
        const Rgb brown{127, 67, 27};
        QTest::newRow("default") << false << Rgb{} << brown;
        QTest::newRow("restored olive") << true << Rgb{128, 127, 64} << brown;
        QTest::newRow("restored peach") << true << Rgb{255, 217, 179} << brown;
        // Differs from the olive above by one in the last part, 65 against 64. The replacement
        // must match the old presets exactly and leave colours close to them alone.
        QTest::newRow("restored other") << true << Rgb{128, 127, 65} << Rgb{128, 127, 65};
        QTest::newRow("restored brown") << true << brown << brown;
    }
    void thirdColourOfOldPresetsIsReplaced()
    {
        QFETCH(bool, file);
        QFETCH(Rgb, stored);
        QFETCH(Rgb, expected);
        StartupFolder f;
        // boja1 is stored along with boja3 to show that only the third colour is replaced, while
        // the others come back as they were saved.
        if (file)
            f.mem(ColoursFile, {textEntry("boja1", rgb({1, 2, 3})), textEntry("boja3", rgb(stored))});
        QVERIFY(f.start().proceed());
        QCOMPARE(colour(f.settings(), 3), expected);
        // Without a file the first colour is its default. The fourth is not in the file in either
        // case, so the next line always expects the default.
        QCOMPARE(colour(f.settings(), 1), (file ? Rgb{1, 2, 3} : Rgb{0, 192, 128}));
        QCOMPARE(colour(f.settings(), 4), (Rgb{255, 255, 178}));
    }

    void nameless_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromCopy");
        // An empty name, a blank one and the word bezimena all count as no name, and each makes
        // the startup fall back on the copy.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral("   ") << true;
        QTest::newRow("bezimena") << QStringLiteral("bezimena") << true;
        QTest::newRow("named") << QStringLiteral("OŠ Ivana Gorana Kovačića") << false;
    }
    void nameless()
    {
        QFETCH(QString, name);
        QFETCH(bool, fromCopy);
        StartupFolder f;
        // korkoli differs between the two files, 1 here and 5 in the copy, so its value shows
        // which file was used. korsamokopija exists only in the copy.
        f.mem(UserFile, {textEntry("korime1", name), MemEntry{QStringLiteral("korkoli"), Decimal::fromInt(1)}});
        f.mem(UserCopyFile, {textEntry("korime1", QStringLiteral("Iz kopije")),
                             MemEntry{QStringLiteral("korkoli"), Decimal::fromInt(5)},
                             textEntry("korsamokopija", QStringLiteral("k"))});
        QVERIFY(f.start().proceed());
        const store::Settings copy = f.read(UserCopyFile);
        if (fromCopy) {
            QCOMPARE(f.text("korime1"), QStringLiteral("Iz kopije"));
            // The copy stands in as a whole: korkoli comes from it too, although the user's file
            // has a value of its own.
            QCOMPARE(f.settings().integer(QStringLiteral("korkoli")), 5);
            QCOMPARE(copy.text(QStringLiteral("korime1")), QStringLiteral("Iz kopije"));
        } else {
            // A named organisation refreshes the copy with its own settings.
            QCOMPARE(f.text("korime1"), name);
            QCOMPARE(f.settings().integer(QStringLiteral("korkoli")), 1);
            QCOMPARE(copy.text(QStringLiteral("korime1")), name);
            QCOMPARE(copy.integer(QStringLiteral("korkoli")), 1);
            // The copy is rewritten and not merged, so a setting that only the old copy had is
            // gone. korcrte was in neither file and is there now, which shows that settings in
            // force are written, while mojjmac is left out.
            QVERIFY(!copy.contains(QStringLiteral("korsamokopija")));
            QVERIFY(copy.contains(QStringLiteral("korcrte")));
            QVERIFY(!copy.contains(QStringLiteral("mojjmac")));
        }
    }

    // The fallback copy is written at start only when what it would hold differs from what it holds.
    void copyIsWrittenOnlyWhenItChanges()
    {
        StartupFolder f;
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("korime2b", QStringLiteral("Stara"))});
        // The first start makes the copy, as the organisation has a name and no copy exists yet.
        QVERIFY(f.start().proceed());
        const QString copy = QDir(f.work).filePath(UserCopyFile);
        QVERIFY(QFileInfo::exists(copy));
        const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
        // A time far in the past makes any rewriting visible, however quickly the starts follow
        // each other.
        QVERIFY(osa::test::setModified(copy, old));

        QVERIFY(f.start().proceed());
        QCOMPARE(QFileInfo(copy).lastModified(), old);

        // Only korime2b changes, from Stara to Nova. That one difference is enough for the copy to
        // be written again.
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("korime2b", QStringLiteral("Nova"))});
        QVERIFY(f.start().proceed());
        QVERIFY(QFileInfo(copy).lastModified() != old);
        QCOMPARE(f.read(UserCopyFile).text(QStringLiteral("korime2b")), QStringLiteral("Nova"));
    }

    // A line of a setting the program uses that does not read is named once; a line of a name it
    // does not know is kept without a word. Saving keeps both lines as they are.
    void unreadableSettingIsNamedOnce()
    {
        StartupFolder f;
        const QByteArray file = "korime1 C \"Bez kraja\ndrugi X 1\nkorcrte N 1.1234567\nkorime2 C \"Adresa\"\n";
        {
            QFile out(QDir(f.work).filePath(UserFile));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QVERIFY(f.start().proceed());
        QStringList named;
        // Other messages may appear during a start, so only those with this phrase are collected.
        for (const auto &m : f.ts.prompter().messages)
            if (m.text.contains(QStringLiteral("nije moguće pročitati")))
                named << m.text;
        QCOMPARE(named.size(), 1);
        QVERIFY2(named[0].contains(QStringLiteral("korime1 (redak 1), korcrte (redak 3)")), qPrintable(named[0]));
        QVERIFY(!named[0].contains(QStringLiteral("drugi")));
        QCOMPARE(f.text("korime2"), QStringLiteral("Adresa"));

        // Changing the one setting that was read properly shows that saving updates its line in
        // place while the unreadable lines survive.
        f.settings().setText(QStringLiteral("korime2"), QStringLiteral("Nova adresa"));
        QVERIFY(saveUserSettings(f.ts.session()).ok);
        const QByteArray saved = osa::test::fileBytes(QDir(f.work).filePath(UserFile));
        // A value for a name whose own line does not read goes just before that line: it counts while
        // the line stays unreadable, and the line counts again once mended.
        QVERIFY2(saved.startsWith("korime1 C \"\"\nkorime1 C \"Bez kraja\ndrugi X 1\n"
                                  "korcrte N 1\nkorcrte N 1.1234567\nkorime2 C \"Nova adresa\"\n"),
                 saved.constData());
        QCOMPARE(f.read(UserFile).text(QStringLiteral("korime2")), QStringLiteral("Nova adresa"));
    }

    // A settings file of which not one line reads (damaged, or another program's file under its
    // name): the defaults are used and said, the file stays as it is and a copy of it is kept beside
    // it; starting again makes no second copy.
    void unreadableSettingsFileIsKeptAsideAndDefaultsUsed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray binary;
        // A fixed formula gives the same bytes on each run, beginning 11, 48, 85. As 37 is odd,
        // 256 steps pass through all byte values, so 600 bytes contain zeros, quotes and line ends
        // too.
        for (int i = 0; i < 600; ++i)
            binary += char((i * 37 + 11) % 256);
        QTest::newRow("random bytes") << binary;
        QTest::newRow("another text") << QByteArray("Popis knjiga za 2026.\r\n\r\nUkupno: 14\r\n");
    }

    void unreadableSettingsFileIsKeptAsideAndDefaultsUsed()
    {
        QFETCH(QByteArray, bytes);
        StartupFolder f;
        const QString path = QDir(f.work).filePath(UserFile);
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        // The first pass makes the copy. The second finds it already there and must neither add
        // another nor stop telling the user.
        for (int start = 0; start < 2; ++start) {
            // The prompter keeps messages between starts, so they are cleared to make the count of
            // 1 hold for each start.
            f.ts.prompter().messages.clear();
            QVERIFY(f.start().proceed());
            QStringList told;
            for (const auto &m : std::as_const(f.ts.prompter().messages))
                if (m.text.contains(QStringLiteral("nije moguće pročitati")))
                    told << m.text;
            QCOMPARE(told.size(), 1);
            const QString copy = path + QStringLiteral(".neispravno");
            QVERIFY2(told[0].contains(QStringLiteral("zadanim postavkama")), qPrintable(told[0]));
            QVERIFY2(told[0].contains(QDir::toNativeSeparators(copy)), qPrintable(told[0]));
            QCOMPARE(osa::test::fileBytes(copy), bytes);
            QCOMPARE(osa::test::fileBytes(path), bytes);
            // The star after the suffix also catches copies with something added to their names,
            // so a second copy under a varied name would be counted.
            QCOMPARE(QDir(f.work).entryList({UserFile + QStringLiteral(".neispravno*")}, QDir::Files).size(), 1);
            QCOMPARE(f.text("korime1"), QString());
            // korosk has its default value of 1, so nothing from the unreadable file got into the
            // settings.
            QCOMPARE(f.settings().integer(QStringLiteral("korosk")), 1);
        }
    }

    void identityFromTheBookkeepingProgram_data()
    {
        QTest::addColumn<bool>("ownFile");
        QTest::newRow("no own settings") << false;
        QTest::newRow("own settings without identity") << true;
    }
    void identityFromTheBookkeepingProgram()
    {
        QFETCH(bool, ownFile);
        StartupFolder f;
        // The stray blanks are deliberate. The parts " Zagreb ", "Ilica " and " 5" have to come
        // out as "Zagreb, Ilica 5" in korime2trv, trimmed and joined.
        f.mem(QStringLiteral("korisnik.mem"),
              {textEntry("koroib", QStringLiteral("94577403194")), textEntry("kormjesto", QStringLiteral(" Zagreb ")),
               textEntry("korime2", QStringLiteral("Ilica ")), textEntry("korime2b", QStringLiteral(" 5")),
               textEntry("korfina", QStringLiteral("knjigovodstvo")), textEntry("korputtrv", QStringLiteral("/trv")),
               textEntry("korsamotrv", QStringLiteral("iz knjiženja"))},
              QStringLiteral("trv"));
        // Our own file names the organisation but leaves koroib and korime2 empty, so these are
        // filled from the bookkeeping program. Its korputtrv is set and must win over the other
        // file's.
        if (ownFile)
            f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("koroib", QString()),
                             textEntry("korime2", QString()), textEntry("korputtrv", QStringLiteral("/moj"))});
        // This answer would satisfy a password dialog if one appeared. It is queued only to be
        // found unused at the end.
        f.ts.prompter().textAnswers << QStringLiteral("knjigovodstvo");
        QVERIFY(f.start().proceed());
        QCOMPARE(f.text("koroibtrv"), QStringLiteral("94577403194"));
        QCOMPARE(f.text("korime2trv"), QStringLiteral("Zagreb, Ilica 5"));
        QCOMPARE(f.text("koroib"), QStringLiteral("94577403194"));
        // The address the bookkeeping file brought stays unless our own file empties it.
        QCOMPARE(f.text("korime2"), ownFile ? QStringLiteral("Zagreb, Ilica 5") : QStringLiteral("Ilica "));
        // The bookkeeping program's password is not ours: no dialog.
        QCOMPARE(f.ts.prompter().textAnswers.size(), 1);
        // The password that came with the bookkeeping file has been cleared, so it cannot be asked
        // for later or saved as ours.
        QVERIFY(f.text("korfina").isEmpty());
        // Everything else in that file is taken over unless our own file sets it.
        QCOMPARE(f.text("korsamotrv"), QStringLiteral("iz knjiženja"));
        QCOMPARE(f.text("korputtrv"), ownFile ? QStringLiteral("/moj") : QStringLiteral("/trv"));
    }

    void ownIdentityWins()
    {
        StartupFolder f;
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("koroib", QStringLiteral("69435151530")),
                         textEntry("korime2", QStringLiteral("Trg 1, Split"))});
        // Another identity in the bookkeeping folder, which may fill gaps but must not replace
        // values that our own file already has.
        f.mem(UserFile, {textEntry("koroib", QStringLiteral("94577403194")), textEntry("korime2", QStringLiteral("Ilica"))},
              QStringLiteral("TRV"));
        QVERIFY(f.start().proceed());
        QCOMPARE(f.text("koroib"), QStringLiteral("69435151530"));
        QCOMPARE(f.text("korime2"), QStringLiteral("Trg 1, Split"));
    }

    // A tax number already known when the bookkeeping file would be read keeps that file unread.
    void bookkeepingFileUnreadWhenTaxNumberIsKnown()
    {
        StartupFolder f;
        // The delivered file is read before the bookkeeping file, so its tax number is already
        // known at the moment that decides whether the latter is read.
        f.mem(DeliveredFile, {textEntry("koroib", QStringLiteral("69435151530"))});
        f.mem(UserFile, {textEntry("koroib", QStringLiteral("94577403194")), textEntry("korsamotrv", QStringLiteral("x"))},
              QStringLiteral("TRV"));
        QVERIFY(f.start().proceed());
        QCOMPARE(f.text("koroib"), QStringLiteral("69435151530"));
        QVERIFY(f.text("koroibtrv").isEmpty());
        // contains() is asked here because an empty text would not tell a missing setting from an
        // empty one.
        QVERIFY(!f.settings().contains(QStringLiteral("korsamotrv")));
    }

    void password_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("end");
        // The result is carried as an int in the rows, so the enumeration needs no declaration as
        // a metatype.
        const int ok = int(StartupEnd::Continue);
        QTest::newRow("none stored") << QString() << false << false << QString() << ok;
        QTest::newRow("blanks stored") << QStringLiteral("   ") << false << false << QString() << ok;
        // The stored and the typed password are compared without outer blanks and without regard
        // to case: " abc " matches "ABC".
        QTest::newRow("trimmed and upper-cased") << QStringLiteral(" abc ") << true << false << QStringLiteral("ABC") << ok;
        // The letters š and ć lie outside ASCII, so the comparison has to use Unicode case rules
        // for this row to pass.
        QTest::newRow("croatian letters") << QStringLiteral("šećer") << true << false << QStringLiteral(" ŠEĆER") << ok;
        // The protected form cannot be turned back into text, so trimming and case folding must
        // happen both before protecting and before checking.
        QTest::newRow("protected") << protectPassword(QStringLiteral("Lozinka")) << true << false
                                   << QStringLiteral("lozinka ") << ok;
        QTest::newRow("wrong") << QStringLiteral("abc") << true << false << QStringLiteral("abd")
                               << int(StartupEnd::WrongPassword);
        QTest::newRow("wrong against protected") << protectPassword(QStringLiteral("abc")) << true << false
                                                 << QStringLiteral("ab") << int(StartupEnd::WrongPassword);
        QTest::newRow("cancelled") << QStringLiteral("abc") << true << true << QString()
                                   << int(StartupEnd::PasswordCancelled);
    }
    void password()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asks);
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        QFETCH(int, end);
        StartupFolder f;
        // korpokretazp asks for a backup at start in every row, so a backup that is not offered
        // can only be due to the password.
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("korfina", stored),
                         MemEntry{QStringLiteral("korpokretazp"), true}});
        auto &p = f.ts.prompter();
        // No value stands for a cancelled dialog, which differs from an empty password that was
        // typed and confirmed.
        p.textAnswers << (cancel ? std::nullopt : std::optional<QString>(typed));
        bool backupOffered = false;
        StartupOptions o = f.options();
        o.offerBackup = [&](Session &) { backupOffered = true; };

        const StartupResult r = f.start(o);
        QCOMPARE(int(r.end), end);
        // The queue is empty exactly when the dialog took the answer. In rows without a stored
        // password the answer has to remain.
        QCOMPARE(p.textAnswers.isEmpty(), asks);
        // Only a wrong password brings a message, which closes by itself after three seconds.
        // Cancelling ends the program without a word.
        if (end == int(StartupEnd::WrongPassword)) {
            QCOMPARE(p.messages.size(), 1);
            QCOMPARE(p.messages[0].text, QStringLiteral("Pogrešna lozinka."));
            QCOMPARE(p.messages[0].icon, MessageIcon::Information);
            QCOMPARE(p.messages[0].autoCloseMs, 3000);
        } else {
            QVERIFY(p.messages.isEmpty());
        }
        // The tables are opened, and the backup offered, only behind a passed password.
        QCOMPARE(QFileInfo::exists(QDir(f.work).filePath(QStringLiteral("podaci.db"))), r.proceed());
        QCOMPARE(backupOffered, r.proceed());
    }

    // A clear password from an older file is held and saved only in its protected form, and still opens.
    void clearPasswordIsNeverWrittenBack()
    {
        StartupFolder f;
        f.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("korfina", QStringLiteral("Tajna1"))});
        f.ts.prompter().textAnswers << QStringLiteral("tajna1");
        QVERIFY(f.start().proceed());
        QVERIFY(isProtectedPassword(f.text("korfina")));
        // The copy is a file that the startup itself writes for a named organisation, so it shows
        // what the program puts on disk without an explicit save.
        QFile copy(QDir(f.work).filePath(UserCopyFile));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray bytes = copy.readAll();
        QVERIFY(bytes.contains("korfina C \"{ssha256}"));
        // The contents are upper-cased before the search because the password could also have
        // leaked in its folded form.
        QVERIFY(!bytes.toUpper().contains("TAJNA1"));

        // The protected value read back still opens the program, and only with the right password.
        StartupFolder next;
        // A fresh folder receives the protected value as if it had been read from a saved file.
        // The typed password differs in case and blanks from the original Tajna1.
        next.mem(UserFile, {textEntry("korime1", QStringLiteral("Škola")), textEntry("korfina", f.text("korfina"))});
        next.ts.prompter().textAnswers << QStringLiteral(" TAJNA1 ");
        QVERIFY(next.start().proceed());
        // A value that is already protected must be kept as it is. Protecting it a second time
        // would make it match nothing the user types.
        QCOMPARE(next.text("korfina"), f.text("korfina"));
    }

    // The backup server's password lives in the system's credential store where one answers, and
    // out of both settings files; where none answers the settings file keeps it, the owner's alone.
    void serverPasswordLivesInTheCredentialStore_data()
    {
        QTest::addColumn<bool>("store");   // a credential store answers
        QTest::addColumn<bool>("inFile");  // the settings file holds the password (an older file)
        QTest::newRow("store, older file") << true << true;
        QTest::newRow("store, password in it already") << true << false;
        QTest::newRow("no store") << false << true;
    }
    void serverPasswordLivesInTheCredentialStore()
    {
        QFETCH(bool, store);
        QFETCH(bool, inFile);
        StartupFolder f;
        // The key is made from the folder, so the test has to use the folder of this run to find
        // the entry.
        const QString key = serverPasswordKey(f.work);
        // Filling the optional gives the platform a credential store that answers and is empty.
        // Left unset, it stands for a system that has none.
        if (store)
            f.ts.platform().secrets.emplace();
        if (store && !inFile)
            f.ts.platform().secrets->insert(key, QStringLiteral("Tajna-1"));
        QList<MemEntry> entries{textEntry("korime1", QStringLiteral("Škola"))};
        if (inFile)
            entries << textEntry("korazplozinka", QStringLiteral("Tajna-1"));
        f.mem(UserFile, entries);
        QVERIFY(f.start().proceed());
        // Wherever the password was kept, after the start it is found in the settings under the
        // same name, so the rest of the program need not know the difference.
        QCOMPARE(f.text("korazplozinka"), QStringLiteral("Tajna-1"));

        // Searches both settings files for the secret. A file that does not exist cannot be opened
        // and counts as not containing it.
        const auto inFiles = [&](const QByteArray &secret) {
            bool found = false;
            for (const QString &name : {UserFile, UserCopyFile}) {
                QFile file(QDir(f.work).filePath(name));
                found = found || (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret));
            }
            return found;
        };
        // With a store, a password from an older file must have left the files during the start
        // itself, before anything is saved explicitly.
        QCOMPARE(inFiles("Tajna-1"), !store);
        if (store)
            QCOMPARE(f.ts.platform().secrets->value(key), QStringLiteral("Tajna-1"));

        // A new password is saved where the old one was; a cleared one leaves the store too.
        f.settings().setText(QStringLiteral("korazplozinka"), QStringLiteral("Tajna-2"));
        QVERIFY(saveSettingsNow(f.ts.session()).ok);
        QCOMPARE(inFiles("Tajna-2"), !store);
        if (store)
            QCOMPARE(f.ts.platform().secrets->value(key), QStringLiteral("Tajna-2"));
        // Clearing the setting has to delete the entry in the store. Otherwise the next start
        // would bring the old password back.
        f.settings().setText(QStringLiteral("korazplozinka"), QString());
        QVERIFY(saveSettingsNow(f.ts.session()).ok);
        QVERIFY(!inFiles("Tajna-2"));
        if (store)
            QVERIFY(f.ts.platform().secrets->isEmpty());
    }

    void backupIsOfferedWhenAskedFor_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }
    void backupIsOfferedWhenAskedFor()
    {
        QFETCH(bool, flag);
        StartupFolder f;
        f.mem(UserFile, {MemEntry{QStringLiteral("korpokretazp"), flag}});
        int offered = 0;
        bool tablesOpen = false;
        StartupOptions o = f.options();
        // The callback records the state at the moment of the offer. A backup needs the tables
        // open and the session already in its folder, which could not be told from the state after
        // the run.
        o.offerBackup = [&](Session &s) {
            ++offered;
            tablesOpen = s.store().isOpen() && s.folder() == f.work;
        };
        QVERIFY(f.start(o).proceed());
        QCOMPARE(offered, flag ? 1 : 0);
        // If the callback is never called, tablesOpen stays false, so the same comparison serves
        // both rows.
        QCOMPARE(tablesOpen, flag);
    }

    void viewersOnThePath_data()
    {
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QString>("storedWriter");
        QTest::addColumn<QStringList>("expected"); // korputtp, korputtk, korputfirefox, korputchrome
        // Both firefox and firefox-esr are present here, and the plain one is expected. The next
        // row has only the esr build, which is then accepted.
        QTest::newRow("all there")
            << QStringList{QStringLiteral("lowriter"), QStringLiteral("localc"), QStringLiteral("firefox"),
                           QStringLiteral("chromium"), QStringLiteral("firefox-esr")}
            << QString()
            << QStringList{QStringLiteral("/p/lowriter"), QStringLiteral("/p/localc"), QStringLiteral("/p/firefox"),
                           QStringLiteral("/p/chromium")};
        // "libreoffice" alone would open the page only with a second argument: not taken.
        QTest::newRow("only the office launcher and esr")
            << QStringList{QStringLiteral("libreoffice"), QStringLiteral("firefox-esr"),
                           QStringLiteral("chromium-browser")}
            << QString()
            << QStringList{QString(), QString(), QStringLiteral("/p/firefox-esr"), QStringLiteral("/p/chromium-browser")};
        // A stored path that leads nowhere is still kept when the search finds nothing to put in
        // its place.
        QTest::newRow("stored path missing, nothing found")
            << QStringList{} << QStringLiteral("/nema/lowriter")
            << QStringList{QStringLiteral("/nema/lowriter"), QString(), QString(), QString()};
        QTest::newRow("stored path exists") << QStringList{QStringLiteral("lowriter")} << QStringLiteral("EXISTING")
                                            << QStringList{QStringLiteral("EXISTING"), QString(), QString(), QString()};
    }
    void viewersOnThePath()
    {
        QFETCH(QStringList, programs);
        QFETCH(QString, storedWriter);
        QFETCH(QStringList, expected);
        StartupFolder f;
        // The real path is known only once the scratch folder exists, so the rows use the word
        // EXISTING, which is replaced here both in the setting and in the expected list.
        const QString existing = f.ts.path(QStringLiteral("bin/mywriter"));
        touch(existing);
        if (storedWriter == QLatin1String("EXISTING"))
            storedWriter = existing;
        // The loop variable is a reference because the fetched list itself has to be changed.
        for (QString &e : expected)
            if (e == QLatin1String("EXISTING"))
                e = existing;
        // The fake platform answers a search for a program with /p/ and its name. Names that are
        // not entered count as not installed.
        for (const QString &p : programs)
            f.ts.platform().programs.insert(p, QStringLiteral("/p/") + p);
        // Paths kept from the last run are cleared first, then the user's settings file may set them.
        f.mem(DeliveredFile, {textEntry("korputtk", QStringLiteral("/iz/isporuke"))});
        f.mem(UserFile, {textEntry("korputtp", storedWriter)});
        QVERIFY(f.start().proceed());
        // The delivered file's /iz/isporuke appears in none of the expected lists, which shows
        // that a path from there is cleared before the search.
        QCOMPARE((QStringList{f.text("korputtp"), f.text("korputtk"), f.text("korputfirefox"), f.text("korputchrome")}),
                 expected);
        QCOMPARE(f.text("korputkmeleon"), QStringLiteral("c:\\program files\\k-meleon\\k-meleon.exe"));
    }

    void viewersInWindowsProgramFolders()
    {
        StartupFolder f;
        const QString pf = f.ts.path(QStringLiteral("Program Files"));
        // Two versions of the same program are made. The folder search goes through its list in
        // order, so Office12 has to win over the newer Office16.
        touch(pf + QStringLiteral("/Microsoft Office/Office12/winword.exe"));
        touch(pf + QStringLiteral("/Microsoft Office 16/ClientX64/Root/Office16/winword.exe"));
        touch(pf + QStringLiteral("/Google/Chrome/Application/chrome.exe"));
        f.ts.platform().programFiles = pf;
        // A program on the path is offered as well, to show that it does not displace what was
        // found in the program folders.
        f.ts.platform().programs.insert(QStringLiteral("lowriter"), QStringLiteral("/p/lowriter"));
        StartupOptions o = f.options();
        // The search is switched on through the options, so the test does not depend on the system
        // it runs on.
        o.windowsViewerSearch = true;
        QVERIFY(f.start(o).proceed());
        // Expected paths are built with the separators of the running system, since the settings
        // hold native paths.
        const auto native = [&](const char *rel) {
            return QDir::toNativeSeparators(pf + QLatin1Char('/') + QString::fromUtf8(rel));
        };
        // The first installation found, in the order of the list.
        QCOMPARE(f.text("korputtp"), native("Microsoft Office/Office12/winword.exe"));
        // None found: the last candidate stays.
        QCOMPARE(f.text("korputtk"), native("Microsoft Office 18/ClientX64/Root/Office18/excel.exe"));
        // No Firefox file was made, so this too is a candidate path that stays although nothing
        // exists there.
        QCOMPARE(f.text("korputfirefox"), native("Mozilla Firefox/firefox.exe"));
        QCOMPARE(f.text("korputchrome"), native("Google/Chrome/Application/chrome.exe"));
    }
};

// No application object is created, so the startup under test has to manage with the fake prompter
// and platform and without an event loop.
QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
