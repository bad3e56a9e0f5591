/*
 * Checks the two commands that add lines to a document already in the register: one imports
 * acquisition records from a text file, the other disposes of a quantity of one asset. A test
 * fills a TestSession, runs the command on that session's folder through cli, then compares exit
 * code, stdout and stderr with what the session's database holds. The runs inside one test share
 * one register, so the expected row counts build on the runs before them and the order of the
 * steps matters.
 */
#include "clirun.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using osa::test::cli;
using osa::test::Run;
using osa::test::TestSession;
using osa::test::d;

namespace {

// Asks the database itself rather than the command's output, so a run that prints success without
// storing the rows still fails. The `deleted = 0` in the queries leaves out rows that are only
// marked as deleted.
qint64 count(TestSession &t, const QString &sql)
{
    return t.db().scalarInt(sql);
}

// A file `name` of the session's folder holding `bytes`; its path.
QString fileWith(TestSession &t, const QString &name, const QByteArray &bytes)
{
    const QString path = t.path(name);
    QFile f(path);
    // The write is tried only once the file is open, and a short write counts as a failure.
    // QVERIFY cannot be used in a function that returns a value, because it leaves with a plain
    // return; qFatal ends the program instead.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("the test file is not written");
    // Returning destroys f, which flushes and closes it, so the command run next finds all the
    // bytes on disk.
    return path;
}

} // namespace

class TestDocumentLineVerbs : public QObject
{
    Q_OBJECT

private slots:
    // uvoz-primke: the records into the acquisition document, the three counts printed and the
    // missing group of new assets said once; a UTF-16 file is read; a file with a record that
    // cannot be read, or with no record, adds nothing and says why.
    void importIntoAcquisition()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1)); // number 1
        // Two records, each closed by a Q10 line. The second has quantity 0 and adds neither a
        // line nor an asset, so 8 lines read give 1 document line and 1 new asset.
        const QString path = fileWith(t, QStringLiteral("stavke.txt"),
                                      "Q01Q000001\nQ02QStol\nQ03Q2\nQ08Q1.000,00\nQ10Q\nQ01Q000002\nQ03Q0\nQ10Q\n");
        const Run run = cli(t.folder(), {QStringLiteral("uvoz-primke"), QStringLiteral("1"), path});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("redaka pročitano: 8\nstavki dodano: 1\nnovih osnovnih sredstava: 1\n"));
        QCOMPARE(run.err.count(QStringLiteral("bez grupe amortizacije")), 1);
        // Q08 holds the amount for the whole quantity and iznos the price of one unit times
        // 100000: 1.000,00 / 2 = 500, stored as 50000000.
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0 AND iznos = 50000000")), 1);
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0 AND sosa = '000001'")), 1);

        QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        // Record 000005 has only its code, yet it becomes a line and an asset: its name comes from
        // the record before it, so Računalo is found twice below.
        const QString wide = fileWith(t, QStringLiteral("utf16.txt"),
                                      le(QStringLiteral("Q01Q000004\r\nQ02QRačunalo\r\nQ03Q1\r\nQ08Q10,00\r\nQ10Q\r\n"
                                                        "Q01Q000005\r\nQ10Q\r\n")));
        const Run utf16 = cli(t.folder(), {QStringLiteral("uvoz-primke"), QStringLiteral("1"), wide});
        QVERIFY2(utf16.code == 0, qPrintable(utf16.err));
        QCOMPARE(utf16.out, QStringLiteral("redaka pročitano: 7\nstavki dodano: 2\nnovih osnovnih sredstava: 2\n"));
        QCOMPARE(utf16.err.count(QStringLiteral("bez grupe amortizacije")), 1);
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0 AND imeosa = 'Računalo'")), 2);
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 3);

        const QString bad = fileWith(t, QStringLiteral("lose.txt"), "Q01Q000003\nQ03Q1\nQ10Q\nQ06Q31/02/2026\nQ10Q\n");
        const Run refused = cli(t.folder(), {QStringLiteral("uvoz-primke"), QStringLiteral("1"), bad});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Redak 4")), qPrintable(refused.err));
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 3);

        const QString empty = fileWith(t, QStringLiteral("prazno.txt"), QByteArray());
        const Run nothing = cli(t.folder(), {QStringLiteral("uvoz-primke"), QStringLiteral("1"), empty});
        QCOMPARE(nothing.code, 1);
        QVERIFY2(nothing.err.contains(QStringLiteral("nema nijednog zapisa")), qPrintable(nothing.err));
        QVERIFY(nothing.out.isEmpty());
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 3);
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0")), 3);

        const Run noDocument = cli(t.folder(), {QStringLiteral("uvoz-primke"), QStringLiteral("7"), path});
        QCOMPARE(noDocument.code, 1);
        QVERIFY(noDocument.err.contains(QStringLiteral("Primka broj 7 ne postoji.")));
    }

    // rashod: the stock is accepted, more is refused with the screen's message and nothing written.
    void disposalLine()
    {
        TestSession t;
        t.addAsset(QStringLiteral("5"), QStringLiteral("Ormar"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10)); // number 1
        t.addLine(pr, QStringLiteral("5"), QDate(2025, 1, 10), d("3"), d("100"));
        t.addDocument(QStringLiteral("ra"), QDate(2026, 2, 1)); // number 2

        const Run above = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("3,5")});
        QCOMPARE(above.code, 1);
        QVERIFY2(above.err.contains(QStringLiteral("Rashodovana količina je veća od stanja.")), qPrintable(above.err));
        const Run unknown = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("6"),
                                             QStringLiteral("1")});
        QCOMPARE(unknown.code, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("Šifra OSA ne postoji")));
        // A dot is no decimal mark: "1.5" is refused, not read as one and a half.
        const Run dotted = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("5"),
                                            QStringLiteral("1.5")});
        QCOMPARE(dotted.code, 1);
        QVERIFY2(dotted.err.contains(QStringLiteral("Decimale se pišu iza zareza: 1,5")), qPrintable(dotted.err));
        // The one line is the acquisition; the three refusals added nothing.
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 1);

        // The limit is inclusive: all 3 units may go. That leaves 3 - 3 = 0, so even 1 more unit
        // is refused next.
        const Run ok = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("5"),
                                        QStringLiteral("3")});
        QVERIFY2(ok.code == 0, qPrintable(ok.err));
        QCOMPARE(ok.out, QStringLiteral("rashod broj 2: 5 Ormar, količina 3\n"));
        const Run again = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("1")});
        QCOMPARE(again.code, 1);
        // Document 1 exists but is an acquisition, so its number is refused for a disposal.
        const Run notDisposal = cli(t.folder(), {QStringLiteral("rashod"), QStringLiteral("1"), QStringLiteral("5"),
                                                 QStringLiteral("1")});
        QCOMPARE(notDisposal.code, 1);
        QCOMPARE(count(t, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 2);
    }
};

QTEST_GUILESS_MAIN(TestDocumentLineVerbs)
#include "tst_documentlineverbs.moc"
