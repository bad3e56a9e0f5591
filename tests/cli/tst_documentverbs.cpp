/*
 * Checks the commands that create and delete whole documents, and those that total one document by
 * account or list them all. Documents added through TestSession are numbered from 1 in the order
 * they are added, and the commands find a document by that number, so the order of the addDocument
 * calls decides which document a command reaches. Each test has its own session; results are read
 * from stdout, stderr and the exit code, then confirmed in the tables tem (documents) and promet
 * (their lines).
 */
#include "clirun.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QFile>
#include <QTest>

using osa::test::cli;
using osa::test::d;
using osa::test::Run;
using osa::test::TestSession;

class TestDocumentVerbs : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls the `_data` slot first and then runs the slot of the same name once per row. The
    // column names and types here must match the QFETCH lines there.
    void newDocumentPrintsNumber_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("description");
        QTest::newRow("primka") << "primka" << "pr" << "primka 3/4/2026";
        QTest::newRow("rashod") << "rashod" << "ra" << "rashod 3/4/2026";
        // Shares its description with rashod; the two kinds differ in the ending of the document
        // code, `*ra` against `ra`.
        QTest::newRow("rashod-brojevi") << "rashod-brojevi" << "*ra" << "rashod 3/4/2026";
        QTest::newRow("ispravak") << "ispravak" << "io" << "investicijsko održavanje 3/4/2026";
    }
    void newDocumentPrintsNumber()
    {
        QFETCH(QString, kind);
        QFETCH(QString, suffix);
        QFETCH(QString, description);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        // The date is read day first: 3/4/2026 is 3 April, checked below as QDate(2026, 4, 3).
        const Run run = cli(t.folder(), {QStringLiteral("temeljnica-nova"), kind, QStringLiteral("--datum"),
                                         QStringLiteral("3/4/2026")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Number 1 is taken by the document added above, so 2 is proposed. Stdout holds the bare
        // number and a newline, nothing else, so a script can use it directly as an argument.
        QCOMPARE(run.out, QStringLiteral("2\n"));
        osa::store::Statement st = t.db().prepare(QStringLiteral("SELECT codedok, datumtem, imetem FROM tem WHERE brojtem = 2"));
        QVERIFY(st.step());
        // The code has 10 characters in all, and its ending tells the kind of document.
        QVERIFY2(st.text(0).endsWith(suffix) && st.text(0).size() == 10, qPrintable(st.text(0)));
        QCOMPARE(st.date(1), QDate(2026, 4, 3));
        // The description proposed names the date given, not today.
        QCOMPARE(st.text(2), description);
    }

    void newDocumentRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Number 1 belongs to the document the test adds before the run.
        QTest::newRow("number taken") << QStringList{QStringLiteral("primka"), QStringLiteral("--broj"), QStringLiteral("1")}
                                      << "Broj već postoji.";
        QTest::newRow("unknown kind") << QStringList{QStringLiteral("amortizacija")} << "Nepoznata vrsta temeljnice";
        QTest::newRow("date 1899") << QStringList{QStringLiteral("rashod"), QStringLiteral("--datum"), QStringLiteral("1/1/1899")}
                                   << "Neispravan datum";
        // The option is misspelt on purpose. It has to be refused, as ignoring it would create a
        // document with a date the user did not give.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("rashod"), QStringLiteral("--datun"), QStringLiteral("1/1/2026")}
                                        << "Naredba temeljnica-nova ne poznaje opciju --datun.";
    }
    void newDocumentRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        const Run run = cli(t.folder(), QStringList{QStringLiteral("temeljnica-nova")} + args);
        QCOMPARE(run.code, 1);
        // Stderr has to begin with the message, so nothing may be printed ahead of it.
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 1);
    }

    void deleteGivesBackDisposal()
    {
        TestSession t;
        const qint64 asset = t.addAsset(QStringLiteral("7"), QStringLiteral("stol"));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2026, 2, 1));
        t.addLine(ra, QStringLiteral("7"), QDate(2026, 2, 1), d("2"), d("0"));
        Run run = cli(t.folder(), {QStringLiteral("temeljnica-brisi"), QStringLiteral("1")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 0);
        // Quantities are stored times 100000, so the 2 units of the deleted disposal line read
        // 200000.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT kol FROM osa WHERE recno = %1").arg(asset)), 2 * 100000);
        // The same number again: the document deleted by the first run is no longer found, so a
        // repeated delete fails instead of passing silently.
        run = cli(t.folder(), {QStringLiteral("temeljnica-brisi"), QStringLiteral("1")});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("ne postoji")));
    }

    // A number that two documents share (older data) names neither: both are listed, none deleted.
    void deleteOfASharedNumberListsAndDeletesNone()
    {
        TestSession t;
        const QString count = t.addDocument(QStringLiteral("in"), QDate(2026, 3, 1), QStringLiteral("inventura 2026"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        t.addLine(count, QStringLiteral("7"), QDate(2026, 3, 1), d("1"), d("0"));
        t.addLine(am, QStringLiteral("7"), QDate(2026, 12, 31), d("1"), d("100"), d("20"));
        // The session numbers the two documents 1 and 2; only a direct update can make them share
        // a number.
        t.db().exec(QStringLiteral("UPDATE tem SET brojtem = 1"));
        const Run run = cli(t.folder(), {QStringLiteral("temeljnica-brisi"), QStringLiteral("1")});
        QCOMPARE(run.code, 1);
        // The list goes to stdout with kind, date and description parted by tabs, while the
        // refusal goes to stderr. The description is what lets the user tell the two documents
        // apart.
        QCOMPARE(run.out, QStringLiteral("inventura po šiframa\t01/03/2026\tinventura 2026\n"
                                         "amortizacija\t31/12/2026\tamortizacija 2026\n"));
        QVERIFY2(run.err.contains(QStringLiteral("nijedna nije obrisana")), qPrintable(run.err));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), qint64(2));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), qint64(2));
    }

    void totalsAndListPages()
    {
        TestSession t;
        t.addAccount(QStringLiteral("0292"), QStringLiteral("ispravak"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        // The last amount is per unit and is multiplied before rounding: 2 × 10,005 = 20,01.
        // Rounding 10,005 to cents first would give 20,00 or 20,02.
        t.addLine(am, QStringLiteral("1"), QDate(2026, 12, 31), d("2"), d("100"), d("10,005"),
                  {{QStringLiteral("racun1"), QStringLiteral("0292")}});
        // This line has no account, so its 1 × 5 makes a total of its own, printed first and
        // without an account.
        t.addLine(am, QStringLiteral("2"), QDate(2026, 12, 31), d("1"), d("100"), d("5"));
        const Run run = cli(t.folder(), {QStringLiteral("zbroj-po-racunima"), QStringLiteral("1")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // simplified() strips the column padding, so the check does not depend on the widths.
        QCOMPARE(lines[0].simplified(), QStringLiteral("5,00"));
        QCOMPARE(lines[1].simplified(), QStringLiteral("0292 20,01"));
        QVERIFY(lines[2].endsWith(QStringLiteral("analitika.html")));
        QVERIFY(QFile::exists(t.path(QStringLiteral("analitika.html"))));

        const Run list = cli(t.folder(), {QStringLiteral("ispis"), QStringLiteral("temeljnice")});
        QVERIFY2(list.code == 0, qPrintable(list.err));
        QVERIFY(list.out.trimmed().endsWith(QStringLiteral("temeljnice.html")));

        // No document has number 9, so the run fails.
        QCOMPARE(cli(t.folder(), {QStringLiteral("zbroj-po-racunima"), QStringLiteral("9")}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestDocumentVerbs)
#include "tst_documentverbs.moc"
