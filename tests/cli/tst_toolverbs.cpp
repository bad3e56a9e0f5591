/*
 * Runs the alati verbs of the command-line program and checks their exit codes and messages. One
 * demo folder, made in initTestCase, serves the checks and the numbering and is the source of the
 * conversion; tests that need an empty register make their own. Qt Test runs the slots in the
 * order they are declared, so what the numbering writes into the demo folder is there for the
 * conversion after it.
 */
#include "clirun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace osa::test;

// `osa-cli alati …`: the data tools of the settings screen, run on a demo folder.
class TstToolVerbs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_demo.isValid());
        QVERIFY(cli(m_demo.path(), {QStringLiteral("demo")}).code == 0);
    }

    void checksEndWithDone_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("provjera-lokacija") << "provjera-lokacija";
        QTest::newRow("provjera-brojeva") << "provjera-brojeva";
    }
    void checksEndWithDone()
    {
        QFETCH(QString, tool);
        const Run r = cli(m_demo.path(), {QStringLiteral("alati"), tool});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The closing word goes to the error stream, while the count of deleted records goes to
        // standard output.
        QVERIFY2(r.err.contains(QStringLiteral("Gotovo.")), qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("obrisano zapisa:")));
    }

    void generationNumbersEveryPiece()
    {
        const Run r = cli(m_demo.path(), {QStringLiteral("alati"), QStringLiteral("generiranje-brojeva")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Needs pieces without a number in the demo data, so this must stay the first numbering
        // run on the shared folder.
        QVERIFY(!r.out.contains(QStringLiteral("dodano zapisa: 0")));
        // A second run finds every piece numbered.
        const Run again = cli(m_demo.path(), {QStringLiteral("alati"), QStringLiteral("generiranje-brojeva")});
        QVERIFY(again.out.contains(QStringLiteral("dodano zapisa: 0")));
    }

    void conversionLeavesOneOpeningDocument()
    {
        QTemporaryDir work;
        QCOMPARE(cli(work.path(), {QStringLiteral("nova-mapa")}).code, 0);
        // The demo folder is the source, named as an argument; the result goes into the new, empty
        // register in work.
        const Run r = cli(work.path(), {QStringLiteral("alati"), QStringLiteral("kune-u-eure"), m_demo.path()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QStringLiteral("prebačene grupe amortizacije.\n")));
        QVERIFY(r.out.contains(QStringLiteral("prebačeno stanje 1/1/2023.\n")));
        const Run opened = cli(work.path(), {QStringLiteral("otvori")});
        // The new register had no documents, so the single one counted here comes from the
        // conversion, next to the 150 assets carried over.
        QVERIFY2(opened.out.contains(QStringLiteral("tem: 1 zapis\n")), qPrintable(opened.out));
        QVERIFY(opened.out.contains(QStringLiteral("osa: 150 zapisa")));
    }

    void badUseIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no tool") << QStringList{} << "Upotreba: osa-cli alati";
        QTest::newRow("unknown tool") << QStringList{QStringLiteral("brisi-sve")} << "Upotreba: osa-cli alati";
        QTest::newRow("conversion without folder") << QStringList{QStringLiteral("kune-u-eure")} << "Upotreba";
        QTest::newRow("conversion from a folder without data")
            << QStringList{QStringLiteral("kune-u-eure"), QStringLiteral("prazno")} << "ne postoji";
    }
    void badUseIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir work;
        // The folder gets a valid register first, so the refusal comes from the arguments and not
        // from a folder without data.
        QCOMPARE(cli(work.path(), {QStringLiteral("nova-mapa")}).code, 0);
        const Run r = cli(work.path(), QStringList{QStringLiteral("alati")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

private:
    // A member rather than a local, so the folder lasts through all the slots and is removed with
    // the test object.
    QTemporaryDir m_demo;
};

QTEST_GUILESS_MAIN(TstToolVerbs)
#include "tst_toolverbs.moc"
