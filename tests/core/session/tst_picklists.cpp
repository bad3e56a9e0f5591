/*
 * Fills small test sessions and compares what the list builders, the record numbering, the ordinal
 * copy and the line date searches make of them. Rows go in through the TestSession helpers, the
 * function under test reads the session's store, and the outcome is checked as keys, texts or
 * whole rows. Tests that need data make their own session, so none depends on rows left by
 * another. Deleted records, repeated rows and filters left on a view are planted on purpose,
 * because the functions must give the same answer in spite of them.
 */
#include "fixtures/chartdatabase.h"
#include "fixtures/pickrows.h"
#include "fixtures/testsession.h"
#include "session/obaze.h"
#include "session/picklists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace osa;
using namespace osa::store;
using osa::test::keys;
using osa::test::texts;
using osa::test::TestSession;

namespace {

// Decoding as UTF-8 makes a Croatian letter one character, which the padded columns rely on:
// "Građevine" is 9 characters but 10 bytes.
QString S(const char *s) { return QString::fromUtf8(s); }

} // namespace

class TestPickLists : public QObject
{
    Q_OBJECT

private slots:
    void groupRowText_data();
    void groupRowText();
    void groupsAreDistinctAndOrderedByText();
    void accountsOfMoreThanFourCharacters();
    void accountsNoneQualifyKeepsNothingFoundRow();
    void documentAccountsPreferBookkeepingThenSiblingChart();
    void locations();
    void assets();
    void deletedRecordsNeverAppear();
    void nextNumberSkipsDeletedRecords();
    void erbeIsCopiedToLocationRows();
    void lineDates();
};

// Expected texts have fixed columns: the code padded to 10, a blank, the name padded or cut to 40,
// then the rate right-aligned in 8 with a decimal comma and one decimal.
void TestPickLists::groupRowText_data()
{
    QTest::addColumn<QString>("sgra");
    QTest::addColumn<QString>("imegra");
    QTest::addColumn<QString>("stopagra");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("1") << S("Građevine") << QStringLiteral("2.5")
                           << QStringLiteral("1          ") + S("Građevine").leftJustified(40) + QStringLiteral("     2,5");
    // Tells the rounding rule apart: 12.25 lies exactly halfway, so rounding half to even would
    // give 12,2 instead of 12,3.
    QTest::newRow("half rounds away from zero")
        << QStringLiteral("0221") << QStringLiteral("Oprema") << QStringLiteral("12.25")
        << QStringLiteral("0221       ") + QStringLiteral("Oprema").leftJustified(40) + QStringLiteral("    12,3");
    // A code of ten characters fills its column, leaving just the separating blank, and the last 5
    // of the 45 letters are lost.
    QTest::newRow("full rate, long name cut to 40")
        << QStringLiteral("ABCDEFGHIJ") << QString(45, QLatin1Char('x')) << QStringLiteral("100")
        << QStringLiteral("ABCDEFGHIJ ") + QString(40, QLatin1Char('x')) + QStringLiteral("   100,0");
    QTest::newRow("three decimals") << QStringLiteral("7") << S("Računala") << QStringLiteral("33.333")
                                    << QStringLiteral("7          ") + S("Računala").leftJustified(40)
                                           + QStringLiteral("    33,3");
}

void TestPickLists::groupRowText()
{
    QFETCH(QString, sgra);
    QFETCH(QString, imegra);
    QFETCH(QString, stopagra);
    QFETCH(QString, text);
    // The qualified name is needed because the test slot of the same name hides the function. The
    // parsed rate is dereferenced unchecked, so a new data row must hold a rate that parses.
    const QString got = osa::store::groupRowText(sgra, imegra, *Decimal::parse(stopagra));
    QCOMPARE(got, text);
    QCOMPARE(got.size(), 10 + 1 + 40 + 8);
}

// Five groups go in and four rows come out. Order follows the text and not the number, so 10
// stands before 2.
void TestPickLists::groupsAreDistinctAndOrderedByText()
{
    TestSession ts;
    ts.addGroup(QStringLiteral("2"), S("Oprema"), TestSession::d("20"));
    ts.addGroup(QStringLiteral("10"), S("Vozila"), TestSession::d("20"));
    ts.addGroup(QStringLiteral("1"), S("Građevine"), TestSession::d("2.5"));
    // Equal to the first group in code, name and rate, so the two become one row. The next one
    // shares just its code with an earlier group and keeps a row of its own, sorted before it by
    // name.
    ts.addGroup(QStringLiteral("2"), S("Oprema"), TestSession::d("20"));
    ts.addGroup(QStringLiteral("1"), S("Ceste"), TestSession::d("2.5"));

    const PickList &rows = buildArgra(ts.session());

    QCOMPARE(keys(rows), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"),
                                      QStringLiteral("2")}));
    QVERIFY(rows[0].text.contains(QStringLiteral("Ceste")));
    // Addresses are compared to show that the builder fills the session's own list and returns a
    // reference to it, not a copy.
    QCOMPARE(&rows, &ts->argra);
}

void TestPickLists::accountsOfMoreThanFourCharacters()
{
    TestSession ts;
    ts.addAccount(QStringLiteral("02212"), S("Računala"));
    ts.addAccount(QStringLiteral("0221"), S("Oprema (sintetika)"));
    // Six characters with its blanks but three without them: the length that counts is the trimmed
    // one, so this account must stay out.
    ts.addAccount(QStringLiteral("  022 "), S("kratak s razmacima"));
    ts.addAccount(QStringLiteral("02211"), S("Uredska oprema"));
    ts.addAccount(QStringLiteral("02211"), S("Uredska oprema"));
    ts.addAccount(QStringLiteral("9111"), S("Izvori"));
    ts.addAccount(QStringLiteral("91111"), S("Izvori iz proračuna"));
    // A filter a screen left on the chart does not limit the list.
    ts.store().view(Table::kpl).setFilter(Filter::equals(QStringLiteral("racun"), QStringLiteral("91111")));

    const PickList &rows = buildArkpl(ts.session());

    QCOMPARE(keys(rows), (QStringList{QStringLiteral("02211"), QStringLiteral("02212"), QStringLiteral("91111")}));
    // The code is padded to 10 and followed by a blank, so the name proper starts at index 11 and
    // the text from index 10 begins with that blank.
    QCOMPARE(rows[0].text, S("02211      Uredska oprema"));
    // The pick dialog hands on the name as the text from its eleventh character.
    QCOMPARE(rows[1].text.mid(10), S(" Računala"));
}

void TestPickLists::accountsNoneQualifyKeepsNothingFoundRow()
{
    TestSession ts;
    // A row from an earlier build, planted to show that the list is replaced and not added to.
    ts->arkpl = {{QStringLiteral("stari"), QStringLiteral("stari"), {}}};
    ts.addAccount(QStringLiteral("0221"), S("Oprema"));

    const PickList &rows = buildArkpl(ts.session());

    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text, S("nema pronađenih."));
    // The row is a message and stands for no account, hence the empty key.
    QVERIFY(rows[0].key.isEmpty());
}

// Three charts with different single accounts are brought in one after another, so the key
// returned tells which chart was read: 02299 local, 02211 sibling, 02222 bookkeeping.
void TestPickLists::documentAccountsPreferBookkeepingThenSiblingChart()
{
    QTemporaryDir root;
    const QString working = QDir(root.path()).filePath(QStringLiteral("osa"));
    // The working folder lies one level below the root so that a TRV08 folder can be made beside
    // it.
    QVERIFY(QDir().mkpath(working));
    TestSession ts;
    ts.store().open(working);
    ts.addAccount(QStringLiteral("02299"), S("lokalni"));

    // Without a sibling chart: the local one.
    QCOMPARE(keys(buildArkplForDocuments(ts.session())), QStringList{QStringLiteral("02299")});

    const QString sibling = osa::test::makeChartDatabase(QDir(root.path()).filePath(QStringLiteral("TRV08")),
                                                         {{QStringLiteral("02211"), S("iz trv08")}});
    // The bytes are kept from before the build and compared afterwards: reading the sibling chart
    // must leave its file unchanged.
    QFile f(sibling);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    QCOMPARE(keys(buildArkplForDocuments(ts.session())), QStringList{QStringLiteral("02211")});
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();
    // The asset screen's list keeps to the chart in use.
    QCOMPARE(keys(buildArkpl(ts.session())), QStringList{QStringLiteral("02299")});

    // The bookkeeping chart, when in use, comes first.
    QTemporaryDir trv;
    osa::test::makeChartDatabase(trv.path(), {{QStringLiteral("02222"), S("knjigovodstvo")}});
    // The path must be in the settings before obaze runs, and the list is built after it. The
    // sibling chart still exists here, so 02222 shows precedence and not mere availability.
    ts->settings().setText(QStringLiteral("korputtrv"), trv.path());
    obaze(ts.session());
    QCOMPARE(keys(buildArkplForDocuments(ts.session())), QStringList{QStringLiteral("02222")});
}

void TestPickLists::locations()
{
    TestSession ts;
    // Without locations the list holds one blank row instead of being empty.
    QCOMPARE(buildArtec(ts.session()), (PickList{{QString(), QString(), {}}}));

    ts.addLocation(QStringLiteral("12"), S("Zbornica"));
    ts.addLocation(QStringLiteral("2"), S("Učionica"));
    ts.addLocation(QStringLiteral("12"), S("Zbornica"));
    ts.addLocation(QStringLiteral("12"), S("Arhiva"));

    const PickList &rows = buildArtec(ts.session());

    // The code is padded to 6 and followed by a blank. The repeated 12 Zbornica appears once,
    // while 12 Arhiva differs in name and stays.
    QCOMPARE(texts(rows), (QStringList{S("12     Arhiva"), S("12     Zbornica"), S("2      Učionica")}));
    QCOMPARE(keys(rows), (QStringList{QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("2")}));
}

void TestPickLists::assets()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000010"), S("Stolica"));
    ts.addAsset(QStringLiteral("000002"), S("Računalo"));
    // The front of this view is 000002, although it was added second: the checks below expect the
    // amount on that asset and zero on 000010.
    ts.store().update(Table::osa, ts.store().view(Table::osa).recnos().front(),
                      {{QStringLiteral("iznos"), QVariant::fromValue(TestSession::d("1234.56789"))}});

    const PickList &rows = buildArosa(ts.session());

    QCOMPARE(rows.size(), 2);
    // The extra values are the name and the amount, the latter as text with a decimal point and
    // five decimals.
    QCOMPARE(rows[0], (PickRow{S("000002 Računalo"), QStringLiteral("000002"),
                               {S("Računalo"), QStringLiteral("1234.56789")}}));
    QCOMPARE(rows[1].key, QStringLiteral("000010"));
    QCOMPARE(rows[1].extra.value(1), QStringLiteral("0.00000"));
}

void TestPickLists::deletedRecordsNeverAppear()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000001"), S("Ormar"));
    const qint64 gone = ts.addAsset(QStringLiteral("000002"), S("Otpisani stol"));
    ts.addAsset(QStringLiteral("000003"), S("Ploča"));
    ts.store().markDeleted(Table::osa, gone);
    const qint64 goneLocation = ts.addLocation(QStringLiteral("1"), S("Stara zgrada"));
    ts.store().markDeleted(Table::tecaj, goneLocation);
    ts.store().markDeleted(Table::gra, ts.addGroup(QStringLiteral("9"), S("Ukinuta"), TestSession::d("10")));
    ts.store().markDeleted(Table::kpl, ts.addAccount(QStringLiteral("02219"), S("Ukinut")));

    TableView &v = ts.store().view(Table::osa);
    QCOMPARE(v.count(), 2);
    QCOMPARE(v.recnos().size(), size_t(2));
    // A search that finds nothing leaves the view at its end, so first() is needed before stepping
    // on. From 000001 the next step lands on 000003, passing over the deleted record.
    QVERIFY(!v.locate(Filter::equals(QStringLiteral("sosa"), QStringLiteral("000002"))));
    QVERIFY(v.atEnd());
    QVERIFY(!v.isVisible(gone));
    QVERIFY(v.first());
    QVERIFY(v.next());
    QCOMPARE(ts.store().read(Table::osa, v.current()).value(QStringLiteral("sosa")).toString(), QStringLiteral("000003"));
    QVERIFY(!v.next());

    QVERIFY(!keys(buildArosa(ts.session())).contains(QStringLiteral("000002")));
    // With their single records deleted, the lists differ in what remains: a blank row for
    // locations, nothing for groups and the nothing-found row for accounts.
    QCOMPARE(buildArtec(ts.session()), (PickList{{QString(), QString(), {}}}));
    QVERIFY(buildArgra(ts.session()).isEmpty());
    QCOMPARE(buildArkpl(ts.session()), PickList{noAccountsRow()});
    const ObazeReport report = obaze(ts.session());
    QCOMPARE(report.count(Table::osa), 2);
    QCOMPARE(report.count(Table::tecaj), 0);
}

// The next number is one above the highest among records that are not deleted, and 1 when there
// are none.
void TestPickLists::nextNumberSkipsDeletedRecords()
{
    TestSession ts;
    QCOMPARE(ts.store().nextNumber(Table::tem, QStringLiteral("brojtem")), 1);
    for (int i = 0; i < 3; ++i)
        ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1 + i));
    // A copy of the record numbers, taken before the deletions, so front and back still mean
    // documents 1 and 3 later on.
    const auto docs = ts.store().view(Table::tem).recnos();
    QCOMPARE(ts.store().nextNumber(Table::tem, QStringLiteral("brojtem")), 4);
    ts.store().markDeleted(Table::tem, docs.back());
    QCOMPARE(ts.store().nextNumber(Table::tem, QStringLiteral("brojtem")), 3);
    // A deleted record below the highest frees nothing.
    ts.store().markDeleted(Table::tem, docs.front());
    QCOMPARE(ts.store().nextNumber(Table::tem, QStringLiteral("brojtem")), 3);

    ts.addAsset(QStringLiteral("000001"), S("Ormar"));
    const qint64 last = ts.addAsset(QStringLiteral("000002"), S("Stol"));
    QCOMPARE(ts.store().read(Table::osa, last).value(QStringLiteral("erbe")).toLongLong(), 2);
    ts.store().markDeleted(Table::osa, last);
    QCOMPARE(ts.store().nextNumber(Table::osa, QStringLiteral("erbe")), 2);
    // The ordinal 2 of the deleted asset is given out again, so an ordinal identifies an asset
    // only among those not deleted.
    const qint64 again = ts.addAsset(QStringLiteral("000003"), S("Klupa"));
    QCOMPARE(ts.store().read(Table::osa, again).value(QStringLiteral("erbe")).toLongLong(), 2);
}

void TestPickLists::erbeIsCopiedToLocationRows()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000001"), S("Ormar"));
    ts.addAsset(QStringLiteral("000002"), S("Stol"));
    const qint64 deletedAsset = ts.addAsset(QStringLiteral("000003"), S("Otpisano"));
    ts.store().markDeleted(Table::osa, deletedAsset);
    // Every row starts with 77, an ordinal none of the assets has, so a row the copy skipped would
    // show.
    auto row = [&](const QString &sosa, const QString &tec) {
        return ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), sosa},
                                                  {QStringLiteral("sifratec"), tec},
                                                  {QStringLiteral("erbe"), 77}});
    };
    const qint64 a = row(QStringLiteral("000002"), QStringLiteral("1"));
    const qint64 b = row(QStringLiteral("000002"), QStringLiteral("2"));
    const qint64 c = row(QStringLiteral("000001"), QStringLiteral("1"));
    const qint64 missing = row(QStringLiteral("000099"), QStringLiteral("1"));
    const qint64 ofDeleted = row(QStringLiteral("000003"), QStringLiteral("1"));

    // The result counts rows changed, not assets matched: the two rows without a usable asset are
    // included because they go from 77 to 0.
    QCOMPARE(copyErbeToTkokamo(ts.session()), 5);

    auto erbe = [&](qint64 r) { return ts.store().read(Table::tkokamo, r).value(QStringLiteral("erbe")).toLongLong(); };
    QCOMPARE(erbe(a), 2);
    QCOMPARE(erbe(b), 2);
    QCOMPARE(erbe(c), 1);
    QCOMPARE(erbe(missing), 0);
    QCOMPARE(erbe(ofDeleted), 0);
    QCOMPARE(copyErbeToTkokamo(ts.session()), 0); // every row holds its ordinal already
}

void TestPickLists::lineDates()
{
    TestSession ts;
    QVERIFY(latestLineDate(ts.session()).isNull());
    QVERIFY(earliestLineDate(ts.session()).isNull());

    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
    ts.addLine(pr, QStringLiteral("1"), QDate(2025, 3, 1), TestSession::d("1"), TestSession::d("1"));
    ts.addLine(pr, QStringLiteral("1"), QDate(2026, 6, 30), TestSession::d("1"), TestSession::d("1"));
    // This deleted line and the next lie outside the range on either side, so counting either
    // would move a result. The filter set afterwards would likewise pull the latest date back to
    // 2025.
    ts.store().markDeleted(Table::promet, ts.addLine(pr, QStringLiteral("1"), QDate(2027, 1, 1), TestSession::d("1"),
                                                     TestSession::d("1")));
    ts.store().markDeleted(Table::promet, ts.addLine(pr, QStringLiteral("1"), QDate(2001, 1, 1), TestSession::d("1"),
                                                     TestSession::d("1")));
    ts.store().view(Table::promet).setFilter(Filter::equals(QStringLiteral("datum"), QDate(2025, 3, 1)));
    QCOMPARE(latestLineDate(ts.session()), QDate(2026, 6, 30));
    QCOMPARE(earliestLineDate(ts.session()), QDate(2025, 3, 1));

    // An undated line is earlier than every date.
    ts.addLine(pr, QStringLiteral("1"), QDate(), TestSession::d("1"), TestSession::d("1"));
    // A null earliest date therefore has two meanings: no lines at all, or a line without a date.
    // The latest date is not affected.
    QVERIFY(earliestLineDate(ts.session()).isNull());
    QCOMPARE(latestLineDate(ts.session()), QDate(2026, 6, 30));
}

// No application object is created, so tests added here must not need an event loop. The include
// after it is required because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestPickLists)
#include "tst_picklists.moc"
