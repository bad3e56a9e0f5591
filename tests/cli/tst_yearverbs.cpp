/*
 * Runs the command-line verbs that close and reopen a year against a session folder, then checks
 * exit codes, messages, the printed pages and the database behind them. Each test slot takes its
 * rows from the matching _data function, sets up a fresh TestSession, calls cli() on its folder
 * and reads the result back through the session's own database or files. Tests that need documents
 * fill the session with register2025() first. The same closed year is approached from three sides:
 * what closing itself demands, what it blocks and what it must leave alone.
 */
#include "clirun.h"
#include "fixtures/testsession.h"
#include "store/closedyears.h"
#include "store/database.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using osa::test::cli;
using osa::test::d;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::v;

namespace {

// The writer tests join this directly to the refused action, so the year and the reason must stand
// next to each other in one message.
const QString Closed = QStringLiteral("Godina 2025 je zaključana: ");

// Documents 1–3 of 2025 (acquisition, disposal with an unvalued line, count) and 4 of 2026.
void register2025(TestSession &t)
{
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Uredska oprema"), QStringLiteral("0292"));
    t.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"), QStringLiteral("0221"));
    t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // The order of the addDocument calls matters: the test rows name documents by literal number,
    // such as "1" for deletion, "2" for the disposal and "3" for the count. A document inserted
    // earlier would shift them all.
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 3, 15), QStringLiteral("primka 2025"));
    t.addLine(pr, QStringLiteral("A1"), QDate(2025, 3, 15), d("4"), d("100"));
    const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 11, 20), QStringLiteral("rashod 2025"));
    // The empty value is deliberate. It yields the single unvalued disposal line that closing
    // reports, and without it the expected "1 stavku" would not appear.
    t.addLine(ra, QStringLiteral("A1"), QDate(2025, 11, 20), d("1"), {});
    const QString in = t.addDocument(QStringLiteral("in"), QDate(2025, 12, 31), QStringLiteral("inventura 2025"));
    // The counted 3 agrees with the earlier lines: 4 acquired less 1 disposed.
    t.addLine(in, QStringLiteral("A1"), QDate(2025, 12, 31), d("3"), {}, {},
              {{QStringLiteral("kolinv"), v(d("3"))}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    const QString pr26 = t.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1), QStringLiteral("primka 2026"));
    t.addLine(pr26, QStringLiteral("A1"), QDate(2026, 2, 1), d("1"), d("50"));
}

// Flattens six tables into one string, so that a single comparison covers documents, lines,
// assets, the other listed tables and the closed years. A table missing from the list would not be
// compared at all.
QString contents(TestSession &t)
{
    QString out;
    for (const char *table : {"tem", "promet", "osa", "tkokamo", "brojevi", "zakljucanegodine"}) {
        // The table name is put into the text because SQL parameters can stand for values only,
        // not for identifiers. The names come from the fixed list above.
        osa::store::Statement st =
            t.db().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c)
                out += st.text(c) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Asks the store directly, so the tests do not depend on what the verb says about its own success.
bool closed(TestSession &t, int year)
{
    return osa::store::isYearClosed(t.db(), year);
}

// The file is closed when f goes out of scope, so its text is on disk before a command opens the
// returned path. If it cannot be opened, the path is returned all the same.
QString fileWith(TestSession &t, const QString &name, const char *text)
{
    const QString path = t.path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

} // namespace

// Every row builds its own session, so rows share no register and can be run singly or in any
// order.
class TestYearVerbs : public QObject
{
    Q_OBJECT

private slots:
    // The checks before closing: what they find is said, and the year closes with such findings
    // only under --svejedno.
    void closing_data()
    {
        QTest::addColumn<bool>("depreciation");
        QTest::addColumn<bool>("anyway");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("flagFirst"); // "--svejedno 2025": the flag takes no value
        const QString unvalued = QStringLiteral("Godina 2025 ima 1 stavku rashoda bez vrijednosti.");
        const QString noDepreciation = QStringLiteral("Godina 2025 nema temeljnicu amortizacije.");
        // Both findings are expected together, so the check may not stop at the first one. The
        // refusal must also name the option that overrides it.
        QTest::newRow("findings refused") << false << false << 1
                                          << QStringList{noDepreciation, unvalued, QStringLiteral("--svejedno")} << false;
        QTest::newRow("findings, anyway") << false << true << 0 << QStringList{noDepreciation, unvalued} << false;
        QTest::newRow("findings, anyway before the year")
            << false << true << 0 << QStringList{noDepreciation, unvalued} << true;
        // With the depreciation document present one finding is left, and one is enough to refuse.
        QTest::newRow("one finding refused") << true << false << 1 << QStringList{unvalued} << false;
    }
    void closing()
    {
        QFETCH(bool, depreciation);
        QFETCH(bool, anyway);
        QFETCH(int, code);
        QFETCH(QStringList, said);
        QFETCH(bool, flagFirst);
        TestSession t;
        register2025(t);
        // The document is dated January 2026 and carries 2025 as a separate argument, so the year
        // it belongs to cannot be read from its date.
        if (depreciation)
            t.addDocument(QStringLiteral("am"), QDate(2026, 1, 15), QStringLiteral("amortizacija 2025"), 2025);
        QStringList args{QStringLiteral("zakljucaj-godinu"), QStringLiteral("2025")};
        // Index 2 gives "zakljucaj-godinu 2025 --svejedno", index 1 gives "zakljucaj-godinu
        // --svejedno 2025".
        if (anyway)
            args.insert(flagFirst ? 1 : 2, QStringLiteral("--svejedno"));
        const Run run = cli(t.folder(), args);
        QCOMPARE(run.code, code);
        // Checked for refused and accepted closings alike: the override lets the year close but
        // does not silence the findings.
        for (const QString &text : said)
            QVERIFY2(run.err.contains(text), qPrintable(run.err));
        QCOMPARE(closed(t, 2025), code == 0);
        if (code == 0) {
            // Compares the whole standard output, so the findings may go to the error stream only.
            QCOMPARE(run.out, QStringLiteral("Godina 2025 je zaključana.\n"));
            QVERIFY(!depreciation || !run.err.contains(QStringLiteral("amortizacije")));
        }
        // The register holds a 2026 document too, and closing 2025 must not reach into that year.
        QVERIFY(!closed(t, 2026));
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no year") << QStringList{QStringLiteral("zakljucaj-godinu")} << "Upišite godinu: zakljucaj-godinu GODINA";
        QTest::newRow("two digits") << QStringList{QStringLiteral("zakljucaj-godinu"), QStringLiteral("25")}
                                    << "Neispravna godina: 25";
        // The year is not closed here either, yet the expected message is about the option, which
        // belongs to closing and not to reopening.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("otkljucaj-godinu"), QStringLiteral("2025"),
                                                       QStringLiteral("--svejedno")}
                                        << "Naredba otkljucaj-godinu ne poznaje opciju --svejedno.";
        QTest::newRow("open, not closed") << QStringList{QStringLiteral("otkljucaj-godinu"), QStringLiteral("2025")}
                                          << "Godina 2025 nije zaključana.";
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestSession t;
        const Run run = cli(t.folder(), args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // Every verb that writes a dated document or line is refused in a closed year, names the year
    // and leaves the register as it was; reading verbs work.
    void writersRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refused");
        // Openings shared by the rows below, which add the ending for their own action: made,
        // deleted, entered or changed.
        const QString doc = QStringLiteral("temeljnica s datumom u toj godini ne može se ");
        const QString line = QStringLiteral("stavka s datumom u toj godini ne može se ");
        QTest::newRow("temeljnica-nova") << QStringList{QStringLiteral("temeljnica-nova"), QStringLiteral("primka"),
                                                        QStringLiteral("--datum"), QStringLiteral("1/6/2025")}
                                         << doc + QStringLiteral("napraviti.");
        QTest::newRow("inventura-nova") << QStringList{QStringLiteral("inventura-nova"), QStringLiteral("--datum"),
                                                       QStringLiteral("31/12/2025")}
                                        << doc + QStringLiteral("napraviti.");
        // The refusal speaks of the document's date, so --datum has to fall in the closed year as
        // well as --godina naming it.
        QTest::newRow("amortizacija") << QStringList{QStringLiteral("amortizacija"), QStringLiteral("--datum"),
                                                     QStringLiteral("31/12/2025"), QStringLiteral("--godina"),
                                                     QStringLiteral("2025")}
                                      << doc + QStringLiteral("napraviti.");
        QTest::newRow("temeljnica-brisi") << QStringList{QStringLiteral("temeljnica-brisi"), QStringLiteral("1")}
                                          << doc + QStringLiteral("brisati.");
        QTest::newRow("rashod") << QStringList{QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("A1"),
                                               QStringLiteral("1")}
                                << line;
        // "@file" is a placeholder, since no session folder exists yet when the rows are built.
        // The test swaps it for a real path.
        QTest::newRow("uvoz-primke") << QStringList{QStringLiteral("uvoz-primke"), QStringLiteral("1"), QStringLiteral("@file")}
                                     << line + QStringLiteral("unijeti.");
        QTest::newRow("procjena-rashoda") << QStringList{QStringLiteral("procjena-rashoda"), QStringLiteral("2")}
                                          << line + QStringLiteral("mijenjati.");
        QTest::newRow("inventura-upisi") << QStringList{QStringLiteral("inventura-upisi"), QStringLiteral("3"),
                                                        QStringLiteral("po-inventuri")}
                                         << QStringLiteral("inventura s datumom u toj godini ne može se upisati");
    }
    void writersRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refused);
        TestSession t;
        register2025(t);
        // indexOf gives -1 for the rows without a placeholder, and their arguments stay as they
        // are.
        const int file = int(args.indexOf(QStringLiteral("@file")));
        if (file >= 0)
            args[file] = fileWith(t, QStringLiteral("stavke.txt"), "Q01Q000001\nQ02QStol\nQ03Q2\nQ08Q1.000,00\nQ10Q\n");
        // register2025() leaves both findings in place, so the year closes here only with
        // --svejedno.
        const Run closing = cli(t.folder(), {QStringLiteral("zakljucaj-godinu"), QStringLiteral("2025"), QStringLiteral("--svejedno")});
        QVERIFY2(closing.code == 0, qPrintable(closing.err));
        // Taken after the closing, so that what closing itself writes is not counted as a change
        // made by the refused verb.
        const QString before = contents(t);
        const Run run = cli(t.folder(), args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(Closed + refused), qPrintable(run.err));
        QCOMPARE(contents(t), before);

        const Run opening = cli(t.folder(), {QStringLiteral("otkljucaj-godinu"), QStringLiteral("2025")});
        QVERIFY2(opening.code == 0, qPrintable(opening.err));
        QCOMPARE(opening.out, QStringLiteral("Godina 2025 je otključana.\n"));
        // The same arguments must now succeed, which shows that the closed year caused the refusal
        // and not a mistake in the row. Every row therefore needs arguments that are valid in an
        // open year.
        const Run again = cli(t.folder(), args);
        QVERIFY2(again.code == 0, qPrintable(again.err));
    }

    // The pages of a closed year read as before it was closed, byte for byte but for the time they were made.
    void reportsUnchanged_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("page");
        QTest::newRow("bilanca") << QStringList{QStringLiteral("ispis"), QStringLiteral("bilanca_po_kontu"),
                                                QStringLiteral("--na-dan"), QStringLiteral("31/12/2025")}
                                 << "bilanca_po_kontu.html";
        // The page name does not follow the argument: printing document 2 writes promet.html.
        QTest::newRow("rashod") << QStringList{QStringLiteral("ispis"), QStringLiteral("temeljnica"), QStringLiteral("2")}
                                << "promet.html";
        QTest::newRow("temeljnice") << QStringList{QStringLiteral("ispis"), QStringLiteral("temeljnice")}
                                    << "temeljnice.html";
    }
    void reportsUnchanged()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, page);
        TestSession t;
        register2025(t);
        // Prints the page and returns its content without the stamp, or an empty string if the
        // command or the reading fails.
        const auto pageBytes = [&] {
            const Run run = cli(t.folder(), args);
            if (run.code != 0)
                qWarning() << run.err;
            QFile f(t.path(page));
            if (run.code != 0 || !f.open(QIODevice::ReadOnly))
                return QString();
            // The page's creation stamp (to the second) is the one byte run that may differ.
            static const QRegularExpression stamp(QStringLiteral("<META NAME=\"CREATED\" CONTENT=[^>]*>"));
            // Latin-1 maps each byte to one character, so comparing the strings compares the
            // bytes, whatever encoding the page uses.
            return QString::fromLatin1(f.readAll()).replace(stamp, QStringLiteral("<META NAME=\"CREATED\">"));
        };
        const QString before = pageBytes();
        // Failure gives an empty string, so without this check two failed runs would compare as
        // equal.
        QVERIFY(!before.isEmpty());
        const Run closing = cli(t.folder(), {QStringLiteral("zakljucaj-godinu"), QStringLiteral("2025"), QStringLiteral("--svejedno")});
        QVERIFY2(closing.code == 0, qPrintable(closing.err));
        // Removes the first page, so a second run that wrote nothing cannot pass by having the old
        // file read again.
        QFile::remove(t.path(page));
        QCOMPARE(pageBytes(), before);
    }
};

// Starts the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestYearVerbs)
#include "tst_yearverbs.moc"
