/*
 * Checks the oznaci command, which marks assets in the dali column by one kind of selection at a
 * time: code prefix, name prefix, code range, all or none. The tests fill the store through
 * TestSession, run the command on its folder and read the marks back from the store with SQL. A
 * run replaces the earlier marks, so both tests set one beforehand: a valid selection that leaves
 * that asset out has to clear it, and a refused call has to keep it.
 */
#include "clirun.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using osa::test::cli;
using osa::test::Run;
using osa::test::TestSession;

class TestOznaci : public QObject
{
    Q_OBJECT

private slots:
    void marks_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("marked");

        QTest::newRow("code prefix") << QStringList{QStringLiteral("--sifra"), QStringLiteral("00001")}
                                     << QStringLiteral("000010,000011");
        // An empty prefix fits every code. Giving no option at all is a different case and is
        // refused.
        QTest::newRow("empty code prefix marks all") << QStringList{QStringLiteral("--sifra"), QString()}
                                                     << QStringLiteral("000010,000011,000020,9");
        QTest::newRow("name prefix") << QStringList{QStringLiteral("--naziv"), QStringLiteral("orm")}
                                     << QStringLiteral("000020");
        // Both ends belong to the range.
        QTest::newRow("range in code order") << QStringList{QStringLiteral("--od"), QStringLiteral("000011"),
                                                            QStringLiteral("--do"), QStringLiteral("000020")}
                                             << QStringLiteral("000011,000020");
        QTest::newRow("all") << QStringList{QStringLiteral("--sve")} << QStringLiteral("000010,000011,000020,9");
        QTest::newRow("none") << QStringList{QStringLiteral("--nista")} << QString();
    }

    void marks()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, marked);
        TestSession t;
        t.addAsset(QStringLiteral("000010"), QStringLiteral("Stol"));
        t.addAsset(QStringLiteral("000011"), QStringLiteral("Stolica"));
        t.addAsset(QStringLiteral("000020"), QStringLiteral("Ormar"));
        t.addAsset(QStringLiteral("9"), QStringLiteral("Stol"));
        // Marks asset 9, the fourth one added. Rows that do not select it, such as the prefix
        // 00001, thereby show that an old mark is removed.
        t.store().update(osa::store::Table::osa, 4, {{QStringLiteral("dali"), true}});

        const Run r = cli(t.folder(), QStringList{QStringLiteral("oznaci")} + args);
        QCOMPARE(r.code, 0);
        // Splitting an empty string gives a list with one empty entry, so the "none" row would
        // expect a count of 1 instead of 0.
        const QStringList codes = marked.isEmpty() ? QStringList() : marked.split(QLatin1Char(','));
        QCOMPARE(r.out.trimmed(), QStringLiteral("označeno: %1").arg(codes.size()));
        osa::store::Statement st = t.db().prepare(QStringLiteral("SELECT sosa FROM osa WHERE dali = 1 ORDER BY sosa"));
        QStringList got;
        while (st.step())
            got << st.text(0);
        QCOMPARE(got, codes);
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing chosen") << QStringList{};
        QTest::newRow("two choices") << QStringList{QStringLiteral("--sve"), QStringLiteral("--nista")};
        QTest::newRow("range without end") << QStringList{QStringLiteral("--od"), QStringLiteral("1")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--svi")};
    }

    void badOptionsAreRefused()
    {
        QFETCH(QStringList, args);
        TestSession t;
        t.addAsset(QStringLiteral("1"), QStringLiteral("Stol"));
        t.store().update(osa::store::Table::osa, 1, {{QStringLiteral("dali"), true}});
        const Run r = cli(t.folder(), QStringList{QStringLiteral("oznaci")} + args);
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        // The only asset was marked before the run, so 1 means that the refusal left the old mark
        // alone.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT dali FROM osa")), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestOznaci)
#include "tst_oznaci.moc"
