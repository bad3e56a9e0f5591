/*
 * Checks, one data row at a time, whether a typed cell value can still be undone once a document
 * line has been written after it. Each row builds a fresh session with one earlier line, types a
 * value through the store, registers it with takeDown and confirms that undoRefusal has nothing to
 * say. A second document then gets one line, and undoRefusal must return either the refusal text
 * or an empty string. The order matters: the write has to be taken down between the two lines,
 * because that is what separates earlier lines from later ones.
 */
#include "fixtures/testsession.h"
#include "session/cellundo.h"
#include "store/store.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::d;
using osa::test::TestSession;

// Which document lines stop the undo of a value typed into a code list or the asset list: a
// line written after the value that names the record, in the field by which lines name it.
class TestCellUndo : public QObject
{
    Q_OBJECT

private slots:
    void linesWrittenSinceStopTheUndo_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("lineField");
        QTest::addColumn<QString>("lineValue");
        QTest::addColumn<bool>("refused");
        const int osa = int(Table::osa), tecaj = int(Table::tecaj), kpl = int(Table::kpl), gra = int(Table::gra);
        QTest::newRow("asset by its code") << osa << "imeosa" << "sosa" << "000010" << true;
        QTest::newRow("another asset") << osa << "imeosa" << "sosa" << "000011" << false;
        QTest::newRow("location of a line") << tecaj << "imetec" << "sifratec" << "000001" << true;
        QTest::newRow("account as counter-account") << kpl << "imerac" << "racun1" << "02211" << true;
        QTest::newRow("account as funding source") << kpl << "imerac" << "izvor" << "02211" << true;
        QTest::newRow("another account") << kpl << "imerac" << "racun" << "02212" << false;
        // Asset 000010 is created in group G1, so a line that names only the asset still counts
        // against the group. Asset 000011 belongs to G2, so the next row must not refuse.
        QTest::newRow("group through its asset") << gra << "stopagra" << "sosa" << "000010" << true;
        QTest::newRow("asset of another group") << gra << "stopagra" << "sosa" << "000011" << false;
        // The code typed is the old one no more: a line naming the old code counts too.
        QTest::newRow("old code of a location") << tecaj << "sifratec" << "sifratec" << "000001" << true;
    }
    void linesWrittenSinceStopTheUndo()
    {
        QFETCH(int, table);
        QFETCH(QString, field);
        QFETCH(QString, lineField);
        QFETCH(QString, lineValue);
        QFETCH(bool, refused);
        TestSession t;
        const qint64 location = t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        const qint64 account = t.addAccount(QStringLiteral("02211"), QStringLiteral("Namještaj"));
        const qint64 group = t.addGroup(QStringLiteral("G1"), QStringLiteral("Namještaj"), d("12.5"));
        const qint64 asset = t.addAsset(QStringLiteral("000010"), QStringLiteral("STOL"), QStringLiteral("02211"), QStringLiteral("G1"));
        t.addAsset(QStringLiteral("000011"), QStringLiteral("ORMAR"), QStringLiteral("02212"), QStringLiteral("G2"));
        const QString before = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
        // A line written before the value never stops its undo.
        t.addLine(before, QStringLiteral("000010"), QDate(2026, 1, 5), d("1"), d("10"), {},
                  {{QStringLiteral("sifratec"), QStringLiteral("000001")}, {QStringLiteral("racun1"), QStringLiteral("02211")}});

        const auto kind = Table(table);
        const qint64 recno = kind == Table::osa ? asset : kind == Table::tecaj ? location : kind == Table::kpl ? account : group;
        // Read before the update below, because takeDown is given the value that was replaced.
        const QVariant old = t.store().read(kind, recno).value(field);
        // The typed value has to suit the field: a decimal for the rate, another code for
        // sifratec, free text for the names.
        const QVariant typed = field == QLatin1String("stopagra") ? QVariant::fromValue(d("20"))
                               : field == QLatin1String("sifratec") ? QVariant(QStringLiteral("000007"))
                                                                    : QVariant(QStringLiteral("novo"));
        t.store().update(kind, recno, {{field, typed}});
        const undo::CellWrite write = undo::takeDown(t.session(), kind, recno, field, old);
        QVERIFY(undo::undoRefusal(t.session(), write).isEmpty());

        const QString since = t.addDocument(QStringLiteral("ra"), QDate(2026, 12, 20));
        // The asset code has its own parameter in addLine. It stays empty unless the row tests
        // sosa, so that only lineField can cause a refusal.
        t.addLine(since, lineField == QLatin1String("sosa") ? lineValue : QString(), QDate(2026, 12, 20), d("1"), d("0"),
                  {}, {{lineField, lineValue}});
        const QString why = undo::undoRefusal(t.session(), write);
        // The document made after the write is the second one of this session, hence number 2 in
        // the message.
        QCOMPARE(why, refused ? QStringLiteral("Promjena se ne može poništiti: zapis od tada koristi temeljnica 2.")
                              : QString());
    }
};

QTEST_MAIN(TestCellUndo)
#include "tst_cellundo.moc"
