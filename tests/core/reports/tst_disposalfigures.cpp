#include "balancefixture.h"
#include "documents/depreciationrun.h"
#include "documents/disposallines.h"
#include "documents/valuecorrectionlines.h"
#include "fixtures/documentlines.h"
#include "fixtures/files.h"
#include "fixtures/registerrows.h"
#include "reports/balance.h"
#include "reports/overview.h"
#include "register/assetentry.h"
#include "reports/printouts.h"

#include <QMap>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

Decimal amount(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal::fromInt(-999999));
}

// Chart: 02211 Uredska oprema → 02921, 02212 Računala → 02922, sources 91111 and 9112. Asset "1"
// Stolica (02211, group 1 at 20 %, source 91111): 10 for 450,00 on 15/01/2026, numbers 1/1 … 1/10
// at location 2.
void chairs(TestSession &t)
{
    t.addAccount(QStringLiteral("02211"), u("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("02921"), u("Ispravak uredske opreme"));
    t.addAccount(QStringLiteral("02212"), u("Računala"), QStringLiteral("02922"));
    t.addAccount(QStringLiteral("02922"), u("Ispravak računala"));
    t.addAccount(QStringLiteral("91111"), u("Vlastiti izvori iz proračuna"));
    t.addAccount(QStringLiteral("9112"), u("Vlastiti izvori iz donacija"));
    t.addGroup(QStringLiteral("1"), u("Namještaj"), d("20"));
    t.addLocation(QStringLiteral("2"), u("Učionica"));
    t.addAsset(QStringLiteral("1"), u("Stolica"), QStringLiteral("02211"), QStringLiteral("1"), QStringLiteral("91111"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 15));
    t.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 15), d("10"), d("45"), {},
              {{QStringLiteral("racun"), QStringLiteral("02211")}, {QStringLiteral("izvor"), QStringLiteral("91111")}});
    for (int i = 1; i <= 10; ++i)
        test::numberRow(t, QStringLiteral("1/%1").arg(i), QStringLiteral("1"), QStringLiteral("2"));
}

// The ways a disposal line is written.
enum class Path { TypedCode, TypedQuantity, CommandLine, ByNumber };

// Three chairs disposed of on 30/06/2026 along `path`, in a session whose datdo is still empty (a
// new folder); `printed` prints the disposal afterwards.
void disposeThreeChairs(TestSession &t, Path path, bool printed)
{
    t->datdo = QDate();
    const QDate date(2026, 6, 30);
    const QString ra = test::openNewDocument(t, QStringLiteral("ra"), date, path == Path::ByNumber);
    switch (path) {
    case Path::TypedCode: {
        const qint64 line = t.addLine(ra, QStringLiteral("1"), date, d("3"), {});
        documents::disposalCodeLeft(t.session(), line);
        break;
    }
    case Path::TypedQuantity: {
        // The code first takes the whole stock; the quantity typed then is 3.
        const qint64 line = t.addLine(ra, QStringLiteral("1"), date, {}, {});
        documents::disposalCodeLeft(t.session(), line);
        QCOMPARE(test::lineField(t, line, "kol").value<Decimal>(), d("10"));
        t.store().update(Table::promet, line, {{QStringLiteral("kol"), v(d("3"))}});
        QVERIFY(documents::disposalQuantityLeft(t.session(), line));
        break;
    }
    case Path::CommandLine:
        QVERIFY(documents::addDisposalLine(t.session(), ra, QStringLiteral("1"), d("3")) != 0);
        break;
    case Path::ByNumber:
        for (int i = 1; i <= 3; ++i) {
            const qint64 line = t.store().append(Table::promet, {{QStringLiteral("broj"), QStringLiteral("1/%1").arg(i)}});
            QVERIFY(documents::disposalNumberChanged(t.session(), line, QString()));
        }
        break;
    }
    if (printed)
        QVERIFY(reports::writeDisposalPrintout(t.session(), t->doc.open).ok());
}

struct YearEnd
{
    Decimal disposedGross; // Σ a1r of the disposal
    Decimal runBase;       // iznos of the chairs' depreciation line
    Decimal runKol;
    Decimal runTotal;
    QStringList balanceRow; // the chairs' row of the balance by account at 31/12/2026

    bool operator==(const YearEnd &) const = default;
};

YearEnd yearEnd(TestSession &t)
{
    YearEnd out;
    out.disposedGross = Decimal::fromRaw(t.db().scalarInt(
        QStringLiteral("SELECT coalesce(sum(a1r), 0) FROM promet WHERE deleted = 0 AND substr(codedok, -2) = 'ra'")));
    const QDate date(2026, 12, 31);
    const QString am = t.addDocument(QStringLiteral("am"), date, QStringLiteral("amortizacija 2026"), 2026);
    out.runTotal = documents::runDepreciation(t.session(), {am, date, 2026, QStringLiteral("amortizacija 2026")}).total;
    store::Statement st = t.db().prepare(QStringLiteral("SELECT iznos, kol FROM promet WHERE deleted = 0 AND codedok = ?1"
                                                        " AND sosa = '1'"));
    st.bind(1, am);
    if (st.step()) {
        out.runBase = st.decimal(0);
        out.runKol = st.decimal(1);
    }
    t->datod = QDate(2026, 1, 1);
    t->datdo = date;
    if (!reports::writeBalanceByAccount(t.session()).ok())
        return out;
    for (const QStringList &row : test::mainTableRows(test::fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html")))))
        if (row.contains(u("Stolica")))
            out.balanceRow = row;
    return out;
}

// The detail rows of a recapitulation: key → the amounts in the columns `columns` (from 0).
QMap<QString, QList<Decimal>> recapitulation(const QList<QStringList> &rows, int keyColumn, QList<int> columns)
{
    QMap<QString, QList<Decimal>> out;
    for (const QStringList &row : rows) {
        bool numbered = false;
        row.value(0).trimmed().toInt(&numbered);
        if (!numbered)
            continue;
        QList<Decimal> amounts;
        // The overview shows cents, the balances five decimals: compared at the cents both show.
        for (int c : columns)
            amounts << amount(row.value(c)).roundTo(2);
        out.insert(row.value(keyColumn).trimmed(), amounts);
    }
    return out;
}

} // namespace

class TstDisposalFigures : public QObject
{
    Q_OBJECT

private slots:
    // A disposal line is valued when it is written, whichever way: the depreciation run and the
    // balance by account give the same figures whether the disposal was printed first or not, and
    // the run's base is the 7 chairs left (315,00), not the 10 acquired.
    void valuedWhenWritten_data()
    {
        QTest::addColumn<Path>("path");
        QTest::newRow("code typed on prometrashod") << Path::TypedCode;
        QTest::newRow("quantity typed on prometrashod") << Path::TypedQuantity;
        QTest::newRow("osa-cli rashod") << Path::CommandLine;
        QTest::newRow("numbers typed on prometrashod1") << Path::ByNumber;
    }
    void valuedWhenWritten()
    {
        QFETCH(Path, path);
        YearEnd figures[2];
        for (const bool printed : {false, true}) {
            TestSession t;
            chairs(t);
            disposeThreeChairs(t, path, printed);
            figures[printed] = yearEnd(t);
        }
        QCOMPARE(figures[0].disposedGross, d("135"));
        QCOMPARE(figures[0].runBase, d("315"));
        QCOMPARE(figures[0].runKol, d("7"));
        QVERIFY(figures[0].balanceRow.size() > 4);
        QCOMPARE(figures[0].balanceRow.mid(figures[0].balanceRow.size() - 3, 1), QStringList{u("315,00000")});
        QCOMPARE(figures[1].runTotal, figures[0].runTotal);
        QCOMPARE(figures[1].balanceRow, figures[0].balanceRow);
        QVERIFY(figures[1] == figures[0]);
    }

    // After a value correction, a disposal by inventory number, an acquisition entered through the
    // new-line dialog and a depreciation run that was never printed, the overview's recapitulations
    // by account and by funding source equal the balances by account and by funding source at the
    // same cut-off: every line carries its asset's account and source.
    void recapitulationsEqualTheBalances()
    {
        TestSession t;
        chairs(t);
        t.addAsset(QStringLiteral("2"), u("Računalo"), QStringLiteral("02212"), QStringLiteral("1"), QStringLiteral("9112"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1));
        t.addLine(pr, QStringLiteral("2"), QDate(2026, 2, 1), d("2"), d("600"), d("100"),
                  {{QStringLiteral("racun"), QStringLiteral("02212")}, {QStringLiteral("izvor"), QStringLiteral("9112")}});
        test::numberRow(t, QStringLiteral("2/1"), QStringLiteral("2"), QStringLiteral("2"));

        test::openNewDocument(t, QStringLiteral("io"), QDate(2026, 3, 1));
        documents::ValueCorrectionEntry correction;
        correction.sosa = QStringLiteral("1");
        correction.imeosa = u("Stolica");
        correction.iznos = d("200");
        correction.duguje = d("20");
        correction.datum = QDate(2026, 3, 1);
        QVERIFY(documents::addValueCorrectionLine(t.session(), correction) != 0);

        test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 6, 30), true);
        for (const char *broj : {"2/1", "1/4"}) {
            const qint64 line = t.store().append(Table::promet, {{QStringLiteral("broj"), u(broj)}});
            QVERIFY(documents::disposalNumberChanged(t.session(), line, QString()));
        }

        reg::AssetEntry desk;
        desk.codedok = pr;
        desk.sosa = QStringLiteral("3");
        desk.imeosa = u("Stol");
        desk.kol = d("1");
        desk.iznos = d("300");
        desk.datum = QDate(2026, 2, 1);
        desk.sgra = QStringLiteral("1");
        desk.racun = QStringLiteral("02211");
        desk.izvor = QStringLiteral("9112");
        QVERIFY(reg::saveNewLine(t.session(), desk) != 0);

        const QDate end(2026, 12, 31);
        const QString am = t.addDocument(QStringLiteral("am"), end, QStringLiteral("amortizacija 2026"), 2026);
        QVERIFY(documents::runDepreciation(t.session(), {am, end, 2026, QStringLiteral("amortizacija 2026")}).lines > 0);

        t->datod = QDate(2026, 1, 1);
        t->datdo = end;
        QVERIFY(reports::writeTransactionOverview(t.session()).ok());
        const QByteArray overview = test::fileBytes(t.path(QStringLiteral("promet.html")));
        QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
        QVERIFY(reports::writeBalanceBySource(t.session()).ok());

        const auto byAccount = recapitulation(test::rowsAfter(overview, u("rekapitulacija po računu nabave")), 1, {3});
        const auto balanceByAccount =
            recapitulation(test::recapRows(test::fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html")))), 1, {3});
        QCOMPARE(byAccount.keys(), (QStringList{QStringLiteral("02211"), QStringLiteral("02212")}));
        QCOMPARE(byAccount, balanceByAccount);
        QCOMPARE(byAccount.value(QStringLiteral("02211")), QList<Decimal>{d("885")}); // 450 + 200 − 650 × 1 / 10 + 300

        const auto bySource = recapitulation(test::rowsAfter(overview, u("rekapitulacija po izvoru")), 1, {3, 4});
        const auto balanceBySource =
            recapitulation(test::recapRows(test::fileBytes(t.path(QStringLiteral("bilanca_po_izvoru.html")))), 1, {3, 4});
        QCOMPARE(bySource.keys(), (QStringList{QStringLiteral("91111"), QStringLiteral("9112")}));
        QCOMPARE(bySource, balanceBySource);
    }
};

QTEST_GUILESS_MAIN(TstDisposalFigures)
#include "tst_disposalfigures.moc"
