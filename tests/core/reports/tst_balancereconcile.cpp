#include "reports/balance.h"
#include "balancefixture.h"
#include "fixtures/files.h"
#include "common/formats.h"

#include <QTest>

using namespace osa;
using osa::test::TestSession;
using osa::test::balanceAsset;
using osa::test::d;
using osa::test::fileBytes;
using osa::test::mainTableRows;

namespace {

// The last two figures before the present value of the grand total row: gross and written off.
QStringList grandTotal(TestSession &t, const char *file)
{
    const QStringList row = mainTableRows(fileBytes(t.path(QString::fromLatin1(file)))).last();
    return row.mid(row.size() - 4);
}

} // namespace

class TstBalanceReconcile : public QObject
{
    Q_OBJECT

private slots:
    // For one cut-off the three balances agree on quantity, gross, written-off and present value:
    // a disposal after the cut-off still lists its asset, one before it takes its values out, and a
    // value correction and a depreciation document count in each.
    void threeBalancesAgree()
    {
        TestSession t;
        t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
        t.addAccount(QStringLiteral("02212"), QStringLiteral("Računala"), QStringLiteral("02921"));
        t.addAccount(QStringLiteral("0231"), QStringLiteral("Prijevoz"), QStringLiteral("0293"));
        t.addAccount(QStringLiteral("11"), QStringLiteral("Proračun"));
        t.addAccount(QStringLiteral("91"), QStringLiteral("Vlastiti"));
        const QDate cutOff(2025, 12, 31);
        balanceAsset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "3", "120.25", QDate(2022, 1, 1),
                     "10.10", {}, QStringLiteral("11"));
        balanceAsset(t, QStringLiteral("2"), QStringLiteral("Laptop"), QStringLiteral("02212"), "1", "999.99",
                     QDate(2023, 5, 5), "0", {}, QStringLiteral("91"));
        balanceAsset(t, QStringLiteral("3"), QStringLiteral("Kombi"), QStringLiteral("0231"), "1", "20000", QDate(2020, 2, 2),
                     "1000", {}, QStringLiteral("11"));
        balanceAsset(t, QStringLiteral("4"), QStringLiteral("Printer"), QStringLiteral("02212"), "2", "150", QDate(2021, 3, 3));
        // Disposed after the cut-off: still on hand at it.
        t.addLine(t.addDocument(QStringLiteral("ra"), QDate(2026, 3, 1)), QStringLiteral("4"), QDate(2026, 3, 1), d("2"), {},
                  {}, {{QStringLiteral("a1r"), test::v(d("300"))}, {QStringLiteral("a2r"), test::v(d("90"))}});
        // Half disposed before it.
        t.addLine(t.addDocument(QStringLiteral("ra"), QDate(2024, 3, 1)), QStringLiteral("1"), QDate(2024, 3, 1), d("1"), {},
                  {}, {{QStringLiteral("a1r"), test::v(d("120.25"))}, {QStringLiteral("a2r"), test::v(d("10.10"))}});
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2025, 12, 31));
        t.addLine(am, QStringLiteral("3"), QDate(2025, 12, 31), d("1"), d("20000"), d("2500"));
        t.addLine(am, QStringLiteral("2"), QDate(2025, 12, 31), d("1"), d("999.99"), d("333.33"));
        t.addLine(t.addDocument(QStringLiteral("io"), QDate(2025, 6, 1)), QStringLiteral("2"), QDate(2025, 6, 1), d("1"),
                  d("100.01"), d("0"));
        t->datod = QDate(2020, 1, 1);
        t->datdo = cutOff;

        QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
        QVERIFY(reports::writeBalanceByDepreciationAccount(t.session()).ok());
        QVERIFY(reports::writeBalanceBySource(t.session()).ok());
        const QStringList byAccount = grandTotal(t, "bilanca_po_kontu.html");
        QCOMPARE(byAccount, QStringList({QStringLiteral("6"), QStringLiteral("21.640,50000"),
                                         QStringLiteral("3.853,53000"), QStringLiteral("17.786,97000")}));
        // The fixed form has no grouping; compare the numbers.
        QStringList byDepreciation = grandTotal(t, "bilanca_po_kontu_amortizacije.html");
        for (QString &s : byDepreciation)
            s = zarez5(Decimal::parse(s).value());
        byDepreciation[0] = zarez3(Decimal::parse(grandTotal(t, "bilanca_po_kontu_amortizacije.html")[0]).value());
        QCOMPARE(byDepreciation, byAccount);
        QCOMPARE(grandTotal(t, "bilanca_po_izvoru.html"), byAccount);
    }
};

QTEST_GUILESS_MAIN(TstBalanceReconcile)
#include "tst_balancereconcile.moc"
