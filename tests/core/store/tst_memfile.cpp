/*
 * Checks the text format in which settings are saved: one variable per line, as name, type letter
 * (C text, N number, L logical, D date) and value. Settings are filtered by name prefix, written
 * with writeMemFile() or updateMemFile(), and read back through restoreMemFile(), while
 * parseMemText() and mergeMemText() are also tested on bytes alone. A full write replaces the
 * file; an update merges into the bytes already there. Two rules run through the tests: a line
 * that does not read costs only itself, and a failed read or write leaves what is on disk as it
 * was.
 */
#include "fixtures/files.h"
#include "store/memfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include "fixtures/filesizelimit.h"
#endif

using namespace osa;
using namespace osa::store;
using osa::test::fileBytes;

namespace {

// A readable form of a value, so a failing comparison shows what differs.
QString describe(const SettingValue &v)
{
    // std::visit picks the overload by the type held. The prefix keeps values of different types
    // apart, so the text "T" (C:T) never equals the logical true (L:T).
    struct
    {
        QString operator()(const QString &s) const { return QStringLiteral("C:") + s; }
        QString operator()(const Decimal &d) const { return QStringLiteral("N:") + d.toPlain(); }
        QString operator()(bool b) const { return b ? QStringLiteral("L:T") : QStringLiteral("L:F"); }
        // An invalid date has an empty text form, so an empty date shows as "D:".
        QString operator()(const QDate &d) const { return QStringLiteral("D:") + d.toString(Qt::ISODate); }
    } visitor;
    return std::visit(visitor, v);
}

Decimal dec(const char *text)
{
    // The parse result is dereferenced without a check, so pass only literals that are valid
    // decimals.
    return *Decimal::parse(QString::fromUtf8(text));
}

// The file is closed when f goes out of scope, so the bytes are on disk for the next reader when
// this returns. A failed check ends only this helper, not the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class TestMemFile : public QObject
{
    Q_OBJECT
private slots:
    // Every type survives a save and a restore exactly, including the texts that need escapes,
    // and a variable only another program knows comes back unchanged.
    void roundTripKeepsEveryTypeAndUnknownVariables()
    {
        QTemporaryDir dir;
        Settings s;
        // Quotes, the backslash and line breaks would end the text or the line early if written as
        // they are, so this value reads back only if they are escaped. The letters outside ASCII
        // test the encoding.
        s.setText(QStringLiteral("korime1"), QStringLiteral("OŠ \"Braća Radić\" \\ Đakovo\nPodružnica\r\t"));
        // Blanks must come back in full: a reader that trims would turn this into the empty text
        // of korprazno.
        s.setText(QStringLiteral("korputtrv"), QString(100, QLatin1Char(' ')));
        s.setText(QStringLiteral("korprazno"), QString());
        s.setNumber(QStringLiteral("korosk"), Decimal::fromInt(2));
        // Five decimals are the finest step a Decimal holds. This value has many digits on both
        // sides, so a detour through floating point could change it; the next one is the smallest
        // step itself.
        s.setNumber(QStringLiteral("korstopa"), dec("-1234567890123.12345"));
        s.setNumber(QStringLiteral("kormali"), dec("0.00001"));
        s.setFlag(QStringLiteral("korsosa6"), true);
        s.setFlag(QStringLiteral("kornapo"), false);
        s.setDate(QStringLiteral("kordatum"), QDate(2026, 2, 28));
        // An empty date is a value of its own and must come back as a date, not go missing.
        s.setDate(QStringLiteral("korbezdatuma"), QDate());
        s.setText(QStringLiteral("kordrugiprogram"), QStringLiteral("vrijednost iz knjiženja"));
        // Lacks the prefix kor, so entriesWithPrefix() leaves it out of the file; its absence is
        // checked after the restore.
        s.setText(QStringLiteral("mojjmac"), QStringLiteral("00-11-22-33-44-55"));

        const QString path = dir.filePath(QStringLiteral("KORISNIK.MEM"));
        const MemWriteResult w = writeMemFile(path, entriesWithPrefix(s, QStringLiteral("kor")));
        QVERIFY2(w.ok, qPrintable(w.error));
        QVERIFY(fileBytes(path).startsWith("# osa memory file 1\n"));

        Settings back;
        // Not in the file, so it shows that a restore adds to the settings and does not clear them
        // first.
        back.setText(QStringLiteral("korostaje"), QStringLiteral("od prije"));
        const MemReadResult r = restoreMemFile(path, back);
        QVERIFY(r.found);
        QCOMPARE(r.skipped, 0);
        QCOMPARE(back.text(QStringLiteral("korostaje")), QStringLiteral("od prije"));
        QVERIFY(!back.contains(QStringLiteral("mojjmac")));
        // Goes through the names that were saved, so a variable lost on the way fails here by
        // name.
        for (const QString &name : s.names()) {
            if (!name.startsWith(QLatin1String("kor")))
                continue;
            QVERIFY2(back.contains(name), qPrintable(name));
            QCOMPARE(describe(back.value(name)), describe(s.value(name)));
        }

        // Written back from what was read, the file is byte for byte the same.
        const QString again = dir.filePath(QStringLiteral("again.mem"));
        // A fresh object is needed: back also holds korostaje, which would add a line to the
        // second file.
        Settings onlyFile;
        restoreMemFile(path, onlyFile);
        QVERIFY(writeMemFile(again, entriesWithPrefix(onlyFile, QStringLiteral("kor"))).ok);
        QCOMPARE(fileBytes(again), fileBytes(path));
    }

    void malformedLinesAreSkippedAlone_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("unknown type") << QByteArray("korx X 1");
        QTest::newRow("unterminated text") << QByteArray("korx C \"abc");
        QTest::newRow("text without quotes") << QByteArray("korx C abc");
        QTest::newRow("unknown escape") << QByteArray("korx C \"a\\qb\"");
        QTest::newRow("text after closing quote") << QByteArray("korx C \"a\" b");
        QTest::newRow("decimal comma") << QByteArray("korx N 1,5");
        // One digit more than a Decimal holds; the line is refused rather than rounded.
        QTest::newRow("six decimals") << QByteArray("korx N 1.123456");
        // A number needs its value, unlike a date: "kortreci D" in the test below is valid and
        // means an empty date.
        QTest::newRow("empty number") << QByteArray("korx N");
        QTest::newRow("bad logical") << QByteArray("korx L yes");
        QTest::newRow("impossible date") << QByteArray("korx D 2026-02-30");
        QTest::newRow("local date form") << QByteArray("korx D 22/12/2026");
        QTest::newRow("name only") << QByteArray("korx");
        QTest::newRow("bad name") << QByteArray("kor-x C \"a\"");
        // Byte 98 can't start a UTF-8 character and has no character in windows-1250, so neither
        // reading works.
        QTest::newRow("neither utf-8 nor windows-1250") << QByteArray("korx C \"\x98\x28\"");
    }
    void malformedLinesAreSkippedAlone()
    {
        QFETCH(QByteArray, line);
        // The bad line sits between good ones, so losing a neighbour would show. The rest mixes
        // CRLF and LF, a blank line, a comment, extra blanks, a name in capitals and a last line
        // without an end, all of which must read.
        const QByteArray text = "# osa memory file 1\r\n"
                                "korprvi C \"prvi\"\r\n"
                                + line + "\r\n"
                                "\r\n"
                                "# komentar\n"
                                "  KORDRUGI   N   -7.5\n"
                                "kortreci D";
        // Starts at -1 so that a parser that never sets the count can't pass by chance.
        int skipped = -1;
        const QList<MemEntry> entries = parseMemText(text, &skipped);
        // Only the bad line counts as skipped; the blank line and the comments do not.
        QCOMPARE(skipped, 1);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("korprvi"));
        QCOMPARE(describe(entries[0].value), QStringLiteral("C:prvi"));
        // Names are case-insensitive and come back in lower case.
        QCOMPARE(entries[1].name, QStringLiteral("kordrugi"));
        QCOMPARE(describe(entries[1].value), QStringLiteral("N:-7.50000"));
        QCOMPARE(entries[2].name, QStringLiteral("kortreci"));
        QCOMPARE(describe(entries[2].value), describe(QDate()));
    }

    // Restoring is additive and in file order: the later of two entries of one name wins.
    void laterEntryOfOneNameWins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.mem"));
        writeAll(path, "korkoli N 1\nkorkoli N 2\n");
        Settings s;
        restoreMemFile(path, s);
        QCOMPARE(s.integer(QStringLiteral("korkoli")), 2);
    }

    void missingFileIsNotAnError()
    {
        QTemporaryDir dir;
        Settings s;
        const MemReadResult r = restoreMemFile(dir.filePath(QStringLiteral("NEMA.MEM")), s);
        // A missing file shows only in found, with no error text, so a caller can tell a first
        // start from a failed read.
        QVERIFY(!r.found);
        QVERIFY(r.error.isEmpty());
        QVERIFY(s.names().isEmpty());
    }

    void failedWriteLeavesTheOldFileWhole()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs a file size limit to make the write fail");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KORISNIK.MEM"));
        const QByteArray old = "# osa memory file 1\nkorime1 C \"Stara škola\"\n";
        writeAll(path, old);

        // Each line takes at least 50 bytes, 40 of them the text, so 2000 entries need about
        // 100,000 bytes, far beyond the limit of 4096.
        QList<MemEntry> big;
        for (int i = 0; i < 2000; ++i)
            big << MemEntry{QStringLiteral("kor%1").arg(i), QString(40, QLatin1Char('x'))};

        // Files may not grow beyond 4 KiB while the new file is written: the write fails part-way.
        // (The folder cannot be made read-only for a test that may run as root.)
        osa::test::FileSizeLimit limit(4096);
        // Without a limit in force the write would succeed and the test would prove nothing.
        QVERIFY(limit.readOld());
        QVERIFY(limit.isSet());
        const MemWriteResult w = writeMemFile(path, big);
        // Lifted straight after the write, because the same write is repeated below and must then
        // have room.
        limit.lift();

        QVERIFY(!w.ok);
        QVERIFY2(w.error.startsWith(QStringLiteral("Datoteku „")), qPrintable(w.error));
        QVERIFY(w.error.contains(QStringLiteral("KORISNIK.MEM“ nije moguće zapisati")));
        QCOMPARE(fileBytes(path), old);
        // A partly written new file must not stay in the folder beside the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("KORISNIK.MEM")});

        // With room again the same write succeeds.
        QVERIFY(writeMemFile(path, big).ok);
        Settings s;
        QCOMPARE(restoreMemFile(path, s).entries.size(), 2000);
#endif
    }

    // Saving into a file keeps every line that does not read, and every name this program does not
    // write, byte for byte in its place; the one changed value is the one line that changes.
    void savingKeepsWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("korime1");
        // The literal is split because a hex escape takes in every hex digit that follows:
        // "\x8Cakovec" would read the a as part of the number.
        const QByteArray utf8Name = "korime1 C \"Osnovna \xC5\xA1" "kola \xC4\x8C" "akovec\"\n";
        const QByteArray head = "# osa memory file 1\n" + utf8Name + "korosk N 1\n";
        const QByteArray tail = "korime2 C \"Stara adresa\"\n";
        // The name as it must read from either encoding: 9A and C8 in windows-1250 are the same
        // letters as C5 A1 and C4 8C in UTF-8.
        const QString name = QStringLiteral("Osnovna škola Čakovec");
        // Saved by a Windows editor: windows-1250, CRLF.
        QTest::newRow("windows-1250 korime1")
            << QByteArray("korime1 C \"Osnovna \x9A" "kola \xC8" "akovec\"\r\nkorosk N 1\r\n"
                          "kormjesto C \"\x8E" "upanja\"\r\nkorime2 C \"Stara adresa\"\r\n")
            << name;
        // In this and the next three rows the odd line stands between head and tail, so moving or
        // dropping it changes the bytes compared later.
        QTest::newRow("unknown type letter") << head + "korx X 1\n" + tail << name;
        QTest::newRow("unterminated quote") << head + "korime3 C \"Bez kraja\n" + tail << name;
        QTest::newRow("too many decimals") << head + "korstopa N 1.123456\n" + tail << name;
        // This line reads well, but its name lacks the prefix kor, so the update is never given it
        // and must still leave it in place.
        QTest::newRow("name of another program") << head + "drugiprogram C \"na\xC5\xA1" "e\"\n" + tail << name;
        QByteArray noise;
        // A fixed seed gives the same 300 bytes on every run. The unsigned arithmetic wraps round
        // at 32 bits by definition, and the top byte of each step is used.
        quint32 x = 12345;
        for (int i = 0; i < 300; ++i) {
            x = x * 1103515245u + 12345u;
            noise += char(x >> 24);
        }
        QTest::newRow("random bytes after a valid file") << head + tail + noise << name;
    }
    void savingKeepsWhatItCannotRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, korime1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KORISNIK.MEM"));
        writeAll(path, file);

        Settings s;
        const MemReadResult r = restoreMemFile(path, s);
        QCOMPARE(s.text(QStringLiteral("korime1")), korime1);
        QCOMPARE(s.integer(QStringLiteral("korosk")), 1);
        QCOMPARE(s.text(QStringLiteral("korime2")), QStringLiteral("Stara adresa"));
        QCOMPARE(r.skipped, int(r.unreadable.size()));

        // Nothing changed: the file is not written at all.
        QVERIFY(osa::test::setModified(path, QDateTime(QDate(2020, 1, 1), QTime(8, 0))));
        QVERIFY(updateMemFile(path, entriesWithPrefix(s, QStringLiteral("kor"))).ok);
        QCOMPARE(QFileInfo(path).lastModified(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
        QCOMPARE(fileBytes(path), file);

        s.setText(QStringLiteral("korime2"), QStringLiteral("Nova adresa"));
        const MemWriteResult w = updateMemFile(path, entriesWithPrefix(s, QStringLiteral("kor")));
        QVERIFY2(w.ok, qPrintable(w.error));
        // The expected file is the original with one plain byte replacement, so line ends,
        // encoding and unreadable lines are all compared as they were.
        QByteArray expected = file;
        expected.replace("korime2 C \"Stara adresa\"", "korime2 C \"Nova adresa\"");
        QCOMPARE(fileBytes(path), expected);

        // Reading again shows that the updated file still decodes as before, also in the
        // windows-1250 row.
        Settings back;
        restoreMemFile(path, back);
        QCOMPARE(back.text(QStringLiteral("korime1")), korime1);
        QCOMPARE(back.text(QStringLiteral("korime2")), QStringLiteral("Nova adresa"));
    }

    void mergeRules_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("merged");
        QTest::newRow("changed in place, CRLF kept")
            << QByteArray("# x\r\nkorx C \"1\"\r\nkory C \"2\"\r\n") << "korx" << "9"
            << QByteArray("# x\r\nkorx C \"9\"\r\nkory C \"2\"\r\n");
        // The value is equal, so the odd spacing and the capitals stay; rewriting the line would
        // give korx C "1".
        QTest::newRow("unchanged keeps the line as written")
            << QByteArray("  KORX   C   \"1\"  \n") << "korx" << "1" << QByteArray("  KORX   C   \"1\"  \n");
        QTest::newRow("new name at the end, in the file's line ends")
            << QByteArray("kory C \"2\"\r\n") << "korx" << "1" << QByteArray("kory C \"2\"\r\nkorx C \"1\"\r\n");
        // The old last line first gets its missing line end, or the new entry would run on in the
        // same line. With no line end to copy, LF is used.
        QTest::newRow("last line without a line end")
            << QByteArray("kory C \"2\"") << "korx" << "1" << QByteArray("kory C \"2\"\nkorx C \"1\"\n");
        // The unreadable line may be damaged data, so it is kept, and the new entry goes above it
        // rather than at the end.
        QTest::newRow("only an unreadable line of the name: before it")
            << QByteArray("korx C \"abc\nkory C \"2\"\n") << "korx" << "1"
            << QByteArray("korx C \"1\"\nkorx C \"abc\nkory C \"2\"\n");
        // A restore lets the later line win, so changing only the first would leave 2 in force.
        QTest::newRow("the later of two lines is the one that counts")
            << QByteArray("korx C \"1\"\nkorx C \"2\"\n") << "korx" << "3"
            << QByteArray("korx C \"1\"\nkorx C \"3\"\n");
        // The three mark bytes must stay first and must not be taken as part of the name korx.
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBFkorx C \"1\"\n") << "korx" << "2" << QByteArray("\xEF\xBB\xBFkorx C \"2\"\n");
        // Merging adds no heading line of its own, unlike writeMemFile().
        QTest::newRow("empty file") << QByteArray() << "korx" << "1" << QByteArray("korx C \"1\"\n");
    }
    void mergeRules()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QByteArray, merged);
        QCOMPARE(mergeMemText(old, {MemEntry{name, value}}), merged);
        Settings s;
        // Entries are set in file order, as in a restore, so the check is on the value that
        // finally counts and not just on the bytes.
        for (const MemEntry &e : parseMemText(merged))
            s.set(e.name, e.value);
        QCOMPARE(s.text(name), value);
    }

    // A file that exists but cannot be read is never replaced by what the program holds.
    void unreadableFileIsNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KORISNIK.MEM"));
        // A folder under the file's name exists but can't be opened as a file, whatever rights the
        // test runs with.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("KORISNIK.MEM")));
        const MemWriteResult w = updateMemFile(path, {MemEntry{QStringLiteral("korx"), true}});
        QVERIFY(!w.ok);
        QVERIFY2(w.error.contains(QStringLiteral("nije moguće pročitati, pa nije ni zapisana")), qPrintable(w.error));
        QVERIFY(QFileInfo(path).isDir());
    }

    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        // The folder nema does not exist and is not made on the way; the write has to fail and say
        // why.
        const MemWriteResult w =
            writeMemFile(dir.filePath(QStringLiteral("nema/KORISNIK.MEM")), {MemEntry{QStringLiteral("korx"), true}});
        QVERIFY(!w.ok);
        QVERIFY(!w.error.isEmpty());
    }
};

// Runs the slots without creating an application object, so nothing tested here may depend on one.
// The moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_APPLESS_MAIN(TestMemFile)
#include "tst_memfile.moc"
