/*
 * Checks the lookup functions, which turn a code into a name, account or note, and the traces they
 * leave in the session. A table of function name, argument and expected text is run against the
 * small Register, with lookupByName turning the name into a function. The other tests look at what
 * a returned text does not show: lookups move the current record of the tables they search,
 * respect the filter and order set on them, and leave the selected table as it was.
 */
#include "session/lookups.h"
#include "fixtures/testsession.h"
#include "store/store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;

namespace {

using Lookup = QString (*)(Session &, const QString &);

// Test rows carry the function's name as text, and this turns it into a pointer. An unknown name
// gives a null pointer, because QHash::value returns a default-constructed value, so the caller
// must check before calling.
Lookup lookupByName(const QString &name)
{
    static const QHash<QString, Lookup> all = {
        {QStringLiteral("kojagrupa"), &lookups::kojagrupa},
        {QStringLiteral("kojagrupa1"), &lookups::kojagrupa1},
        {QStringLiteral("kojagrupa2"), &lookups::kojagrupa2},
        {QStringLiteral("kojiprotukonto"), &lookups::kojiprotukonto},
        {QStringLiteral("kojiracun"), &lookups::kojiracun},
        {QStringLiteral("kojiracun2"), &lookups::kojiracun2},
        {QStringLiteral("kojiosa"), &lookups::kojiosa},
        {QStringLiteral("kojiosa1"), &lookups::kojiosa1},
        {QStringLiteral("kojiosakonto"), &lookups::kojiosakonto},
        {QStringLiteral("kojiosaprotukonto"), &lookups::kojiosaprotukonto},
        {QStringLiteral("kojiosaizvor"), &lookups::kojiosaizvor},
        {QStringLiteral("kojiosagrupa"), &lookups::kojiosagrupa},
        {QStringLiteral("kojanapomena"), &lookups::kojanapomena},
        {QStringLiteral("kojiosa3"), &lookups::kojiosa3},
        {QStringLiteral("kojitec"), &lookups::kojitec},
        {QStringLiteral("kojitec1"), &lookups::kojitec1},
        {QStringLiteral("kojitecaj3"), &lookups::kojitecaj3},
        {QStringLiteral("kojitem"), &lookups::kojitem},
    };
    return all.value(name);
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A small register: two groups (one with an empty code), two accounts, assets with a known account,
// a missing account, a code with a leading blank and a deleted one, a location, two inventory
// numbers (one at a missing location) and a document.
struct Register
{
    // Record numbers of the records whose positions the tests check. 0 stands for no record, which
    // is also what a view's current() gives after a failed search.
    qint64 chair = 0;
    qint64 cupboard = 0;
    qint64 account0221 = 0;

    // Some tests depend on entries being absent, so adding account 9999 or location 77 here would
    // break them.
    explicit Register(TestSession &ts)
    {
        ts.addGroup(QStringLiteral("A1"), QStringLiteral("Računala"), TestSession::d("20"));
        // The empty code separates kojagrupa, which stops at an empty argument, from kojagrupa1,
        // which searches for it and finds this name.
        ts.addGroup(QString(), QStringLiteral("bez grupe"), TestSession::d("0"));
        account0221 = ts.addAccount(QStringLiteral("0221"), QStringLiteral("Uredska oprema"), QStringLiteral("0291"));
        ts.addAccount(QStringLiteral("0222"), QStringLiteral("Namještaj"));
        chair = ts.addAsset(QStringLiteral("12"), QStringLiteral("Stolica"), QStringLiteral("0221"),
                            QStringLiteral("A1"), QStringLiteral("6711"));
        ts.store().update(Table::osa, chair, {{QStringLiteral("napomena"), QStringLiteral("u zbornici")}});
        cupboard = ts.addAsset(QStringLiteral("13"), QStringLiteral("Ormar"), QStringLiteral("9999"));
        ts.addAsset(QStringLiteral(" 14"), QStringLiteral("Klupa"));
        const qint64 gone = ts.addAsset(QStringLiteral("15"), QStringLiteral("Otpisano"));
        ts.store().markDeleted(Table::osa, gone);
        ts.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
        ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("12/1")},
                                           {QStringLiteral("sosa"), QStringLiteral("12")},
                                           {QStringLiteral("sifratec"), QStringLiteral("01")}});
        // Location 77 does not exist, so the number is found but its location is not, a case with
        // its own text in kojitecaj3.
        ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("12/2")},
                                           {QStringLiteral("sosa"), QStringLiteral("12")},
                                           {QStringLiteral("sifratec"), QStringLiteral("77")}});
        ts.store().append(Table::tem, {{QStringLiteral("brojtem"), 1},
                                       {QStringLiteral("codedok"), QStringLiteral("DOK00001pr")},
                                       {QStringLiteral("imetem"), QStringLiteral("primka 1")}});
    }
};

} // namespace

class TstLookups : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void filterLeftOnTableIsHonoured();
    void firstRecordInCurrentOrder();
    void finalPositions();
    void protukontoOfMissingAccountIsTheAccount();
    void progressMarker();
    void bookkeepingChartIsUsed();
};

// The answers for missing and empty differ from function to function, and blanks count: 10 from
// kojiprotukonto, 40 from kojiracun, 80 from kojiosa3. Trailing blanks of an argument are ignored,
// leading ones belong to the code, and matching is exact in case and length.
void TstLookups::results_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");

    auto row = [](const char *name, const char *lookup, const QString &argument, const QString &expected) {
        QTest::newRow(name) << QString::fromLatin1(lookup) << argument << expected;
    };
    // Three dashes padded with blanks to ten characters, the answer of several asset lookups when
    // the asset is missing.
    const QString noAsset = QStringLiteral("---       ");

    row("kojagrupa found", "kojagrupa", QStringLiteral("A1"), QStringLiteral("A1 Računala"));
    row("kojagrupa trailing blanks", "kojagrupa", QStringLiteral("A1   "), QStringLiteral("A1 Računala"));
    row("kojagrupa missing", "kojagrupa", QStringLiteral("B7"), QStringLiteral("* Grupa ne postoji. *"));
    // Blanks alone count as empty and are answered with one blank, although the register has a
    // group with an empty code.
    row("kojagrupa empty", "kojagrupa", QStringLiteral("   "), QStringLiteral(" "));
    row("kojagrupa1 searches empty code", "kojagrupa1", QString(), QStringLiteral(" bez grupe"));
    row("kojagrupa1 missing", "kojagrupa1", QStringLiteral("B7"), QStringLiteral("* Grupa ne postoji. *"));
    row("kojagrupa2 found", "kojagrupa2", QStringLiteral("A1"), QStringLiteral("Računala"));
    row("kojagrupa2 missing", "kojagrupa2", QStringLiteral("a1"), QStringLiteral("* Grupa ne postoji. *"));
    row("kojagrupa2 empty", "kojagrupa2", QString(), QStringLiteral(" "));

    row("kojiprotukonto found", "kojiprotukonto", QStringLiteral("0221"), QStringLiteral("0291"));
    // The account exists but has no protukonto, so the empty field itself is returned, not the ten
    // blanks for a missing account.
    row("kojiprotukonto found, none set", "kojiprotukonto", QStringLiteral("0222"), QString());
    row("kojiprotukonto missing", "kojiprotukonto", QStringLiteral("0223"), blanks(10));
    row("kojiprotukonto empty", "kojiprotukonto", QString(), QStringLiteral(" "));
    row("kojiracun found", "kojiracun", QStringLiteral("0221"), QStringLiteral("0221 Uredska oprema"));
    // 022 is the beginning of both 0221 and 0222; a search by prefix would find one of them.
    row("kojiracun missing", "kojiracun", QStringLiteral("022"), QStringLiteral("* Račun ne postoji. *"));
    row("kojiracun empty", "kojiracun", QStringLiteral(" "), blanks(40));
    row("kojiracun2 found", "kojiracun2", QStringLiteral("0222"), QStringLiteral("Namještaj"));
    row("kojiracun2 missing", "kojiracun2", QStringLiteral("0223"), QString());
    row("kojiracun2 empty", "kojiracun2", QString(), blanks(80));

    row("kojiosa found", "kojiosa", QStringLiteral("12"), QStringLiteral("12 Stolica"));
    row("kojiosa leading blank is part of the code", "kojiosa", QStringLiteral(" 12"),
        QStringLiteral("*** OS ne postoji. ***"));
    // The stored code is matched with its leading blank, yet the answer shows it trimmed.
    row("kojiosa stored leading blank", "kojiosa", QStringLiteral(" 14"), QStringLiteral("14 Klupa"));
    row("kojiosa stored leading blank, plain code", "kojiosa", QStringLiteral("14"),
        QStringLiteral("*** OS ne postoji. ***"));
    row("kojiosa deleted", "kojiosa", QStringLiteral("15"), QStringLiteral("*** OS ne postoji. ***"));
    row("kojiosa empty", "kojiosa", QString(), QStringLiteral(" "));
    row("kojiosa1 found", "kojiosa1", QStringLiteral("13"), QStringLiteral("Ormar"));
    row("kojiosa1 missing", "kojiosa1", QStringLiteral("99"), QStringLiteral("*** nepoznato ***"));
    row("kojiosa1 empty", "kojiosa1", QString(), QStringLiteral(" "));
    row("kojiosakonto found", "kojiosakonto", QStringLiteral("12"), QStringLiteral("0221"));
    row("kojiosakonto missing", "kojiosakonto", QStringLiteral("99"), noAsset);
    row("kojiosakonto empty", "kojiosakonto", QString(), QStringLiteral(" "));
    row("kojiosaprotukonto found", "kojiosaprotukonto", QStringLiteral("12"), QStringLiteral("0291"));
    row("kojiosaprotukonto missing asset", "kojiosaprotukonto", QStringLiteral("99"), noAsset);
    row("kojiosaprotukonto empty", "kojiosaprotukonto", QString(), QStringLiteral(" "));
    row("kojiosaizvor found", "kojiosaizvor", QStringLiteral("12"), QStringLiteral("6711"));
    row("kojiosaizvor missing", "kojiosaizvor", QStringLiteral("99"), noAsset);
    row("kojiosagrupa found", "kojiosagrupa", QStringLiteral("12"), QStringLiteral("A1"));
    row("kojiosagrupa missing", "kojiosagrupa", QStringLiteral("99"), noAsset);
    row("kojanapomena found", "kojanapomena", QStringLiteral("12"), QStringLiteral("u zbornici"));
    row("kojanapomena missing", "kojanapomena", QStringLiteral("99"), noAsset);
    row("kojanapomena empty", "kojanapomena", QString(), QStringLiteral(" "));
    row("kojiosa3 found", "kojiosa3", QStringLiteral("12/1"), QStringLiteral("Stolica"));
    row("kojiosa3 missing", "kojiosa3", QStringLiteral("99/1"), blanks(80));
    // Asset 12 exists, but this function expects an inventory number such as 12/1 and does not
    // fall back to the asset's code.
    row("kojiosa3 without slash", "kojiosa3", QStringLiteral("12"), blanks(80));
    row("kojiosa3 empty", "kojiosa3", QString(), blanks(80));

    row("kojitec found", "kojitec", QStringLiteral("01"), QStringLiteral("Zbornica"));
    row("kojitec missing", "kojitec", QStringLiteral("1"), QStringLiteral("*** lokacija ne postoji. ***"));
    row("kojitec empty", "kojitec", QString(), blanks(3));
    row("kojitec1 found", "kojitec1", QStringLiteral("01"), QStringLiteral("01 Zbornica"));
    row("kojitec1 missing", "kojitec1", QStringLiteral("02"), QStringLiteral("*** lokacija ne postoji. ***"));
    row("kojitec1 empty", "kojitec1", QString(), QStringLiteral(" "));
    row("kojitecaj3 found", "kojitecaj3", QStringLiteral("12/1"), QStringLiteral("01 Zbornica"));
    row("kojitecaj3 location missing", "kojitecaj3", QStringLiteral("12/2"), QStringLiteral("nepoznata lokacija."));
    row("kojitecaj3 number missing", "kojitecaj3", QStringLiteral("12/3"),
        QStringLiteral("nepoznat inventurni broj."));
    row("kojitecaj3 empty", "kojitecaj3", QString(), blanks(80));
    row("kojitem found", "kojitem", QStringLiteral("DOK00001pr"), QStringLiteral("primka 1"));
    row("kojitem missing", "kojitem", QStringLiteral("DOK00002pr"), QStringLiteral("*** temeljnica ne postoji. ***"));
    row("kojitem empty", "kojitem", QString(), QStringLiteral(" "));
}

// The session and register are built anew for every row, because a lookup leaves its tables
// positioned on what it found.
void TstLookups::results()
{
    QFETCH(QString, lookup);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    TestSession ts;
    Register reg(ts);
    const Lookup fn = lookupByName(lookup);
    // Stops on a misspelt function name in the table instead of calling a null pointer.
    QVERIFY(fn);
    QCOMPARE(fn(ts.session(), argument), expected);
}

// A lookup searches the table as the session has it, so an asset hidden by a filter counts as
// missing. This filter lets through only the cupboard, whose account is 9999; the chair exists but
// is not found.
void TstLookups::filterLeftOnTableIsHonoured()
{
    TestSession ts;
    Register reg(ts);
    const store::Filter onlyMissingAccount = store::Filter::equals(QStringLiteral("racun"), QStringLiteral("9999"));
    ts->view(Table::osa).setFilter(onlyMissingAccount);

    QCOMPARE(lookups::kojiosa1(ts.session(), QStringLiteral("12")), QStringLiteral("*** nepoznato ***"));
    QCOMPARE(ts->view(Table::osa).current(), 0);
    QCOMPARE(lookups::kojiosakonto(ts.session(), QStringLiteral("12")), QStringLiteral("---       "));
    QCOMPARE(lookups::kojiosa1(ts.session(), QStringLiteral("13")), QStringLiteral("Ormar"));
    QCOMPARE(ts->view(Table::osa).current(), reg.cupboard);
    // The screen's filter stays for the screen.
    QCOMPARE(ts->view(Table::osa).filter().condition(), onlyMissingAccount.condition());
}

// Codes need not be unique. With two assets under 20 the order of the view decides: at first the
// record added first, Zeta, is found, and by imeosa it is Alfa.
void TstLookups::firstRecordInCurrentOrder()
{
    TestSession ts;
    const qint64 zeta = ts.addAsset(QStringLiteral("20"), QStringLiteral("Zeta"));
    const qint64 alfa = ts.addAsset(QStringLiteral("20"), QStringLiteral("Alfa"));

    QCOMPARE(lookups::kojiosa1(ts.session(), QStringLiteral("20")), QStringLiteral("Zeta"));
    QCOMPARE(ts->view(Table::osa).current(), zeta);
    ts->view(Table::osa).setOrder(QStringLiteral("imeosa"));
    QCOMPARE(lookups::kojiosa1(ts.session(), QStringLiteral("20")), QStringLiteral("Alfa"));
    QCOMPARE(ts->view(Table::osa).current(), alfa);
}

// Fixes where a lookup leaves the tables: on the record found, at the end with current record 0
// after a miss, and unmoved for an empty argument. The selected table must stay promet, although
// the searches are in other tables.
void TstLookups::finalPositions()
{
    TestSession ts;
    Register reg(ts);
    ts.store().select(Table::promet);
    store::TableView &osa = ts->view(Table::osa);

    QCOMPARE(lookups::kojiosa(ts.session(), QStringLiteral("12")), QStringLiteral("12 Stolica"));
    QCOMPARE(osa.current(), reg.chair);
    QCOMPARE(ts.store().selected(), Table::promet);

    QCOMPARE(lookups::kojiosa(ts.session(), QStringLiteral("99")), QStringLiteral("*** OS ne postoji. ***"));
    QCOMPARE(osa.current(), 0);
    QVERIFY(osa.atEnd());

    // An empty argument touches no table.
    osa.setCurrent(reg.cupboard);
    QCOMPARE(lookups::kojiosa(ts.session(), QStringLiteral("  ")), QStringLiteral(" "));
    QCOMPARE(osa.current(), reg.cupboard);

    // Both tables of a two-step lookup end on what was found.
    ts->view(Table::kpl).setCurrent(0);
    // Asset 12 gives account 0221, and account 0221 gives 0291. The chart stood on no record
    // before, so its position afterwards is the lookup's doing.
    QCOMPARE(lookups::kojiosaprotukonto(ts.session(), QStringLiteral("12")), QStringLiteral("0291"));
    QCOMPARE(osa.current(), reg.chair);
    QCOMPARE(ts->view(Table::kpl).current(), reg.account0221);
    QCOMPARE(ts.store().selected(), Table::promet);
}

// Asset 13 is found but its account 9999 is not in the chart. The answer is then the account
// itself, unlike kojiprotukonto, which gives ten blanks for a missing account.
void TstLookups::protukontoOfMissingAccountIsTheAccount()
{
    TestSession ts;
    Register reg(ts);
    // Starts on a real record, so that the 0 at the end proves the chart was searched and the
    // search failed.
    ts->view(Table::kpl).setCurrent(reg.account0221);
    QCOMPARE(lookups::kojiosaprotukonto(ts.session(), QStringLiteral("13")), QStringLiteral("9999"));
    QCOMPARE(ts->view(Table::osa).current(), reg.cupboard);
    QCOMPARE(ts->view(Table::kpl).current(), 0);
}

// procedura is session state that some lookups overwrite with their own marker: kojiosa3 and
// kojitecaj3 do, the latter even for an empty argument, while kojiosa1 leaves the last marker in
// place.
void TstLookups::progressMarker()
{
    TestSession ts;
    Register reg(ts);
    ts->procedura = QStringLiteral("PROMETINV1.1.");
    lookups::kojiosa3(ts.session(), QStringLiteral("12/1"));
    QCOMPARE(ts->procedura, QStringLiteral("KOJIOSA3.end."));
    lookups::kojitecaj3(ts.session(), QString());
    QCOMPARE(ts->procedura, QStringLiteral("KOJITECAJ3.end."));
    lookups::kojiosa1(ts.session(), QStringLiteral("12"));
    QCOMPARE(ts->procedura, QStringLiteral("KOJITECAJ3.end."));
}

// With a chart attached from another database, accounts come from there and assets still from the
// session's own. Account 0221 is in both with different texts, so the answer tells which chart was
// read.
void TstLookups::bookkeepingChartIsUsed()
{
    // Declared before the session, so it is destroyed after it and the folder outlives the
    // attached database's use.
    QTemporaryDir other;
    {
        store::Store chart;
        chart.open(other.path());
        chart.append(Table::kpl, {{QStringLiteral("racun"), QStringLiteral("0221")},
                                  {QStringLiteral("imerac"), QStringLiteral("Oprema iz knjigovodstva")},
                                  {QStringLiteral("protukonto"), QStringLiteral("0292")}});
        chart.close();
    }
    TestSession ts;
    Register reg(ts);
    QVERIFY(ts.store().attachChart(QDir(other.path()).filePath(store::databaseFileName())));

    QCOMPARE(lookups::kojiracun(ts.session(), QStringLiteral("0221")), QStringLiteral("0221 Oprema iz knjigovodstva"));
    // Asset 12 and its account 0221 come from the local register, but 0292 is from the attached
    // chart; the local one says 0291.
    QCOMPARE(lookups::kojiosaprotukonto(ts.session(), QStringLiteral("12")), QStringLiteral("0292"));
    // The local chart is not in use: its other account is missing.
    QCOMPARE(lookups::kojiracun2(ts.session(), QStringLiteral("0222")), QString());
}

QTEST_MAIN(TstLookups)
#include "tst_lookups.moc"
