/*
 * Checks two pages of the ispis command: the overview of movements in a period and the printout of
 * a single document. Every test starts from the three documents that the documents helper puts
 * into the store, runs the command through the ispis helper, and then looks at the exit code, the
 * printed path and the cells of the page. Printing a disposal also changes the store, so that test
 * reads the document line back with SQL. Refused calls have to exit with 1, give a message and
 * leave no promet.html.
 */
#include "clirun.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTest>

using osa::store::Table;
using osa::test::cells;
using osa::test::cli;
using osa::test::d;
using osa::test::fileBytes;
using osa::test::pageRows;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::v;

namespace {

// An acquisition (document 1), a disposal of part of it (2) and an inventory count (3).
void documents(TestSession &t)
{
    // Pages show the account together with 02922. The 9111 given to the asset comes back as izvor
    // on the disposal line once that has been printed.
    t.addAccount(QStringLiteral("0221"), QStringLiteral("Oprema"), QStringLiteral("02922"));
    t.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"), {}, QStringLiteral("9111"));
    // The order of the three documents matters, because temeljnica picks a document by its number
    // and the numbers run on across the kinds.
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10), QStringLiteral("primka"));
    // Four pieces at 100 and 10 each appear on the overview as 400,00 and 40,00.
    t.addLine(pr, QStringLiteral("A1"), QDate(2025, 1, 10), d("4"), d("100"), d("10"),
              {{QStringLiteral("imeosa"), QStringLiteral("Stol")}, {QStringLiteral("racun"), QStringLiteral("0221")}});
    const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 6, 30), QStringLiteral("rashod"));
    // The line is added without values, so the amounts on the printed disposal have to be worked
    // out by the command.
    t.addLine(ra, QStringLiteral("A1"), QDate(2025, 6, 30), d("1"), {}, {},
              {{QStringLiteral("imeosa"), QStringLiteral("Stol")}, {QStringLiteral("racun"), QStringLiteral("0221")}});
    const QString in = t.addDocument(QStringLiteral("in"), QDate(2025, 7, 1), QStringLiteral("inventura"));
    t.addLine(in, QStringLiteral("A1"), QDate(2025, 7, 1), d("3"), {});
}

// Builds the whole expected standard output of a successful run: the native path of the page and
// one newline.
QString pathLine(const TestSession &t, const char *name)
{
    return QDir::toNativeSeparators(t.path(QString::fromUtf8(name))) + QLatin1Char('\n');
}

Run ispis(const TestSession &t, const QStringList &args)
{
    return cli(t.folder(), QStringList{QStringLiteral("ispis")} + args);
}

} // namespace

class TestPrintoutVerbs : public QObject
{
    Q_OBJECT

private slots:
    void overviewOfAPeriod()
    {
        TestSession t;
        documents(t);
        const Run all = ispis(t, {QStringLiteral("pregled-prometa")});
        QVERIFY2(all.code == 0, qPrintable(all.err));
        QCOMPARE(all.out, pathLine(t, "promet.html"));
        // Without bounds the period runs from the earliest line date to the latest, here from the
        // acquisition to the inventory count.
        QVERIFY(fileBytes(t.path(QStringLiteral("promet.html"))).contains("Promet 10/01/2025-01/07/2025"));

        const Run first = ispis(t, {QStringLiteral("pregled-prometa"), QStringLiteral("--od"), QStringLiteral("1/1/2025"),
                                    QStringLiteral("--do"), QStringLiteral("31/1/2025")});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const QList<QStringList> rows = pageRows(fileBytes(t.path(QStringLiteral("promet.html"))));
        // January holds only the acquisition, so the next row is already the totals. This run
        // writes to the same file as the one before, so these rows also show that the page was
        // replaced.
        QCOMPARE(rows.at(2), cells("1|primka|10/01/2025|A1|Stol|0221|02922|4|400,00||40,00"));
        QCOMPARE(rows.at(3), cells("|4|400,00|0|40,00"));
    }

    void overviewRefusesBadPeriods_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no date") << QStringList{QStringLiteral("--od"), QStringLiteral("32/1/2025")};
        // Both dates are valid by themselves, so only their order can cause the refusal.
        QTest::newRow("start after end") << QStringList{QStringLiteral("--od"), QStringLiteral("2/2/2025"),
                                                        QStringLiteral("--do"), QStringLiteral("1/2/2025")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--na-dan"), QStringLiteral("1/2/2025")};
    }
    void overviewRefusesBadPeriods()
    {
        QFETCH(QStringList, args);
        TestSession t;
        documents(t);
        const Run r = ispis(t, QStringList{QStringLiteral("pregled-prometa")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!QFile::exists(t.path(QStringLiteral("promet.html"))));
    }

    void printoutByKind()
    {
        TestSession t;
        documents(t);
        const Run acquisition = ispis(t, {QStringLiteral("temeljnica"), QStringLiteral("1")});
        QVERIFY2(acquisition.code == 0, qPrintable(acquisition.err));
        // An acquisition gets its own page name, while the disposal below goes to promet.html, the
        // same name that the overview uses.
        QCOMPARE(acquisition.out, pathLine(t, "prometprimka.html"));

        // The disposal is valued at the folder's latest line date and stored before it is printed.
        const Run disposal = ispis(t, {QStringLiteral("temeljnica"), QStringLiteral("2")});
        QVERIFY2(disposal.code == 0, qPrintable(disposal.err));
        QCOMPARE(disposal.out, pathLine(t, "promet.html"));
        const QList<QStringList> rows = pageRows(fileBytes(t.path(QStringLiteral("promet.html"))));
        // One piece is disposed of: 100 is its acquisition value, and 100 - 10 = 90 is what
        // remains after the 10 recorded for each piece.
        QCOMPARE(rows.at(1), cells("1|0221|02922|A1||Stol|1|100,00000|90,00000"));
        // The disposal line had no values when it was added, so what is read here was stored by
        // the print run. The LIKE pattern finds the line by the ending of codedok.
        osa::store::Statement st = t.db().prepare(QStringLiteral("SELECT a1r, a2r, izvor FROM ")
                                                  + t.store().name(Table::promet)
                                                  + QStringLiteral(" WHERE codedok LIKE '%ra'"));
        QVERIFY(st.step());
        QCOMPARE(st.decimal(0), d("100"));
        QCOMPARE(st.decimal(1), d("10"));
        QCOMPARE(st.text(2), QStringLiteral("9111"));
    }

    void printoutRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        // Document 3 exists, so it is refused for its kind and not for its number.
        QTest::newRow("inventory count") << QStringList{QStringLiteral("3")};
        QTest::newRow("no such number") << QStringList{QStringLiteral("9")};
        QTest::newRow("no number") << QStringList{QStringLiteral("x")};
        QTest::newRow("missing") << QStringList{};
    }
    void printoutRefusals()
    {
        QFETCH(QStringList, args);
        TestSession t;
        documents(t);
        const Run r = ispis(t, QStringList{QStringLiteral("temeljnica")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        // The session is new for each row, so a page found here could only come from the refused
        // run.
        QVERIFY(!QFile::exists(t.path(QStringLiteral("promet.html"))));
    }
};

QTEST_GUILESS_MAIN(TestPrintoutVerbs)
#include "tst_printoutverbs.moc"
