/*
 * Writes the inventory lists by account to inventura.html and checks which accounts are listed, in
 * what order, with which rows, totals and headings. Each test fills its own InventoryFixture with
 * accounts and assets, sets the account range through korracunod and korracundo, calls
 * writeAccountLists and parses the page back into tables. Messages to the user are collected by
 * the session's prompter, which lets the tests tell a range without accounts from a range that
 * lists something. The settings have to be in place before the write, since that call takes only
 * the session.
 */
#include "core/reports/inventoryfixture.h"
#include "reports/inventorybyaccount.h"

#include <QTest>

using namespace osa;
using osa::test::HtmlTable;
using osa::test::InventoryFixture;
using osa::test::d;

namespace {

const QString Page = QStringLiteral("inventura.html");

} // namespace

class TstInventoryByAccount : public QObject
{
    Q_OBJECT

private slots:
    void rangeComparedAsText_data();
    void rangeComparedAsText();
    void rowsAndTotals();
    void emptyRangeIsAnsweredBeforeTheLinesAreRead();
    void storedAccountsJoinWithoutTheirBlanks();
    void pagePerList();
};

void TstInventoryByAccount::rangeComparedAsText_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("listed");

    // Compared as text, "12" lies between "1" and "2", while "31" comes after "3" because it is
    // longer with the same start.
    QTest::newRow("1 to 3 takes 1, 12, 2 and 3, not 31")
        << QStringLiteral("1") << QStringLiteral("3")
        << QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("3")};
    // Here empty bounds select nothing; they do not mean the whole range.
    QTest::newRow("both bounds empty: none") << QString() << QString() << QStringList();
    QTest::newRow("3 to 1: none") << QStringLiteral("3") << QStringLiteral("1") << QStringList();
    // The bounds are trimmed to "12" and "2", and as text "12" comes before "2", so the range is
    // not reversed.
    QTest::newRow("blanks around the bounds") << QStringLiteral(" 12 ") << QStringLiteral("2 ")
                                              << QStringList{QStringLiteral("12"), QStringLiteral("2")};
}

void TstInventoryByAccount::rangeComparedAsText()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, listed);

    InventoryFixture f;
    // Entered in exactly the reverse of text order, so that lists printed in order of entry would
    // fail the position check below.
    const QStringList all{QStringLiteral("31"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("12"),
                          QStringLiteral("1")};
    int n = 0;
    for (const QString &racun : all) {
        f.ts.addAccount(racun, QStringLiteral("konto ") + racun);
        f.asset(QString::number(++n), QStringLiteral("stvar ") + racun, "1", "1", racun);
    }
    // Has no account, so it shows up only when the range holds no account. In the other cases the
    // number of tables equals the number of accounts listed, which leaves no room for it.
    f.asset(QStringLiteral("99"), QStringLiteral("bez konta"), "1", "1");
    f.set("korracunod", from);
    f.set("korracundo", to);

    QVERIFY(reports::writeAccountLists(f.ts.session()));
    const QString text = f.text(Page);
    const QList<HtmlTable> tables = f.dataTables(Page);
    if (listed.isEmpty()) {
        // One list of the assets without an account, and a message.
        QCOMPARE(tables.size(), 1);
        // The heading is the account code, a blank and the name. The code is empty here, so the
        // text begins with the blank.
        QVERIFY(text.contains(QStringLiteral("> nepoznato<")));
        QCOMPARE(tables[0].rows.first().value(2), QStringLiteral("bez konta"));
        QCOMPARE(f.ts.prompter().messages.size(), 1);
        // Both cases give a message, but only the reversed range 3 to 1 is told that one bound
        // comes after the other. The comparison of two truth values checks presence and absence at
        // once.
        QCOMPARE(f.ts.prompter().lastMessage().contains(QStringLiteral("dolazi iza")), from == QLatin1String("3"));
        return;
    }
    QCOMPARE(tables.size(), listed.size());
    QVERIFY(f.ts.prompter().messages.isEmpty());
    // Starting at -1 accepts a heading at any position and still fails for a missing one, as
    // indexOf then returns -1 and -1 > -1 is false. Moving the mark forward after each heading
    // proves the order.
    qsizetype at = -1;
    for (int i = 0; i < listed.size(); ++i) {
        const qsizetype line = text.indexOf(QStringLiteral(">%1 konto %1<").arg(listed[i]));
        QVERIFY2(line > at, qPrintable(listed[i]));
        at = line;
        QCOMPARE(tables[i].rows.first().value(2), QStringLiteral("stvar ") + listed[i]);
    }
    // The closing "<" keeps a short code from being found inside a longer one: with 12 listed and
    // 1 not, "stvar 1" alone would match "stvar 12".
    for (const QString &racun : all)
        if (!listed.contains(racun))
            QVERIFY2(!text.contains(QStringLiteral("stvar ") + racun + QLatin1Char('<')), qPrintable(racun));
}

// A library's register takes seconds to read line by line; a range without an account, and no
// asset without one, needs no line at all: here the lines cannot be read.
void TstInventoryByAccount::emptyRangeIsAnsweredBeforeTheLinesAreRead()
{
    InventoryFixture f;
    f.ts.addAccount(QStringLiteral("022"), QStringLiteral("oprema"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "2", "10", QStringLiteral("022"));
    f.set("korracunod", QString());
    f.set("korracundo", QString());
    // Done after the asset is entered, which needs the table. From here on a query on promet
    // throws, so a write that succeeds proves that the lines were not read.
    f.ts.store().db().exec(QStringLiteral("ALTER TABLE promet RENAME TO promet_nedostupan"));

    WriteResult written;
    try {
        written = reports::writeAccountLists(f.ts.session());
    } catch (const store::StoreError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(f.ts.prompter().lastMessage(), QStringLiteral("U zadanom rasponu nema nijednog konta."));
    const QList<HtmlTable> tables = f.dataTables(Page);
    // The page still gets one list, and it is empty: the only asset has an account, and that
    // account is outside the range.
    QCOMPARE(tables.size(), 1);
    QVERIFY(!f.text(Page).contains(QStringLiteral("stol")));
}

// An account is stored as typed: with blanks around it, it is the same account, and blanks alone
// are no account.
void TstInventoryByAccount::storedAccountsJoinWithoutTheirBlanks()
{
    InventoryFixture f;
    f.ts.addAccount(QStringLiteral("2"), QStringLiteral("oprema"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "1", "10", QStringLiteral("2"));
    f.asset(QStringLiteral("2"), QStringLiteral("ormar"), "1", "10", QStringLiteral(" 2 "));
    f.asset(QStringLiteral("3"), QStringLiteral("klupa"), "1", "10", QStringLiteral("   "));
    // Account 3 has no record in the chart and lies outside both ranges used below, so this asset
    // must not appear in either page.
    f.asset(QStringLiteral("4"), QStringLiteral("ploča"), "1", "10", QStringLiteral("3"));
    // Collects the third cell of each row over all lists. The total row has its first columns
    // joined, so its third cell is empty and it is skipped.
    const auto names = [&f] {
        QStringList out;
        for (const HtmlTable &t : f.dataTables(Page))
            for (const QStringList &row : t.rows)
                if (!row.value(2).isEmpty())
                    out << row.value(2);
        return out;
    };

    f.set("korracunod", QStringLiteral("2"));
    f.set("korracundo", QStringLiteral("2"));
    QVERIFY(reports::writeAccountLists(f.ts.session()));
    QCOMPARE(f.dataTables(Page).size(), 1);
    QVERIFY(f.text(Page).contains(QStringLiteral(">2 oprema<")));
    // Both assets stand in one list, although the second was stored with blanks around its
    // account.
    QCOMPARE(names(), (QStringList{QStringLiteral("stol"), QStringLiteral("ormar")}));

    f.set("korracunod", QStringLiteral("5"));
    f.set("korracundo", QStringLiteral("6"));
    QVERIFY(reports::writeAccountLists(f.ts.session()));
    QCOMPARE(f.dataTables(Page).size(), 1);
    // No account lies from 5 to 6, so the list of assets without an account is printed instead. It
    // takes the one stored as blanks, but not account 3, which is unknown rather than empty.
    QCOMPARE(names(), QStringList{QStringLiteral("klupa")});
    QCOMPARE(f.ts.prompter().lastMessage(), QStringLiteral("U zadanom rasponu nema nijednog konta."));
}

void TstInventoryByAccount::rowsAndTotals()
{
    InventoryFixture f;
    // As text, "0" to "9" encloses "02211".
    f.set("korracunod", QStringLiteral("0"));
    f.set("korracundo", QStringLiteral("9"));
    f.set("korkoli", 1);
    f.set("kornapo", true);
    f.set("korbezdatuma", true); // no effect here
    f.ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    // 4 on hand at the first acquisition price 10,00001 and a correction of 0,5: 4 × 10,50001.
    f.asset(QStringLiteral("10"), QStringLiteral("stol"), "3", "10.00001", QStringLiteral("02211"));
    // Raises the quantity from 3 to 4 but not the price, which stays that of the first acquisition
    // line.
    f.ts.addLine(f.acquisition, QStringLiteral("10"), QDate(2025, 1, 1), d("1"), d("20"));
    const QString io = f.ts.addDocument(QStringLiteral("io"), QDate(2025, 7, 1));
    f.ts.addLine(io, QStringLiteral("10"), QDate(2025, 7, 1), d("1"), d("0.5"));
    // Two values that show as 0,00 and add up to 0,01 in the total.
    f.asset(QStringLiteral("9"), QStringLiteral("ormar"), "1", "0.004", QStringLiteral("02211"));
    f.asset(QStringLiteral("9a"), QStringLiteral("polica"), "1", "0.004", QStringLiteral("02211"));
    f.asset(QStringLiteral("-1"), QStringLiteral("klupa"), "2", "1.5", QStringLiteral("02211"));
    // Record 4 is the fourth asset entered, klupa. An asset added before it would move the note to
    // another row.
    f.ts.store().update(store::Table::osa, 4, {{QStringLiteral("napomena"), QStringLiteral("stara")}});
    // Not on hand: no row.
    f.asset(QStringLiteral("11"), QStringLiteral("ploča"), "1", "5", QStringLiteral("02211"));
    const QString ra = f.ts.addDocument(QStringLiteral("ra"), QDate(2025, 2, 1));
    // Disposing of the single piece leaves 0 on hand.
    f.ts.addLine(ra, QStringLiteral("11"), QDate(2025, 2, 1), d("1"), {});

    QVERIFY(reports::writeAccountLists(f.ts.session()));
    const QList<HtmlTable> tables = f.dataTables(Page);
    // The total adds unrounded values: 3 + 0,004 + 0,004 + 42,00004 = 45,01204, shown as 45,01,
    // while the printed rows add up to 45,00. Its row has five cells for seven columns because the
    // first three are joined.
    QCOMPARE(tables.size(), 1);
    const QString line(20, QLatin1Char('_'));
    QCOMPARE(tables[0].header, (QStringList{QStringLiteral("Po."), QStringLiteral("šifra"), QStringLiteral("naziv"),
                                            QStringLiteral("nabavna vrijednost"), QStringLiteral("količina"),
                                            QStringLiteral("stanje"), QStringLiteral("napomena")}));
    // In numeric order of the codes.
    QCOMPARE(tables[0].rows,
             (QList<QStringList>{
                 {QStringLiteral("1"), QString(), QStringLiteral("klupa"), QStringLiteral("3,00"), QStringLiteral("2"),
                  line, QStringLiteral("stara")},
                 {QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("ormar"), QStringLiteral("0,00"),
                  QStringLiteral("1"), line, QString()},
                 {QStringLiteral("3"), QStringLiteral("9a"), QStringLiteral("polica"), QStringLiteral("0,00"),
                  QStringLiteral("1"), line, QString()},
                 {QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("stol"), QStringLiteral("42,00"),
                  QStringLiteral("4"), line, QString()},
                 {QString(), QStringLiteral("45,01"), QString(), QString(), QString()},
             }));
    QCOMPARE(f.tables(Page).size(), 2); // and the commission's signatures

    // By name, the values left out.
    f.set("korredoslijedinv", 2);
    f.set("korispnab3", false);
    QVERIFY(reports::writeAccountLists(f.ts.session()));
    const HtmlTable byName = f.dataTables(Page).first();
    // Seven columns less the acquisition value.
    QCOMPARE(byName.header.size(), 6);
    QCOMPARE(byName.rows[0].value(2), QStringLiteral("klupa"));
    QCOMPARE(byName.rows[1].value(2), QStringLiteral("ormar"));
    QCOMPARE(byName.rows[2].value(2), QStringLiteral("polica"));
    QCOMPARE(byName.rows[3].value(2), QStringLiteral("stol"));
}

void TstInventoryByAccount::pagePerList()
{
    InventoryFixture f;
    f.set("korracunod", QStringLiteral("1"));
    f.set("korracundo", QStringLiteral("2"));
    f.ts.addAccount(QStringLiteral("1"), QStringLiteral("prvi"));
    f.asset(QStringLiteral("1"), QStringLiteral("stol"), "1", "1", QStringLiteral("1"));
    // Account 2 has no record in the chart. An asset that uses it is enough to bring it into the
    // range, under the name "nepoznato".
    f.asset(QStringLiteral("2"), QStringLiteral("ormar"), "1", "1", QStringLiteral("2"));

    QVERIFY(reports::writeAccountLists(f.ts.session()));
    QString text = f.text(Page);
    // Without korispinvstr the lists follow one another with neither the institution's heading nor
    // a page break.
    QVERIFY(!text.contains(QStringLiteral("Osnovna škola")));
    QVERIFY(text.contains(QStringLiteral(">2 nepoznato<")));
    QVERIFY(!text.contains(QStringLiteral("breakhere")));

    f.set("korispinvstr", true);
    QVERIFY(reports::writeAccountLists(f.ts.session()));
    text = f.text(Page);
    // Now both lists carry the institution and the title, and there is one page break for each of
    // them.
    QCOMPARE(text.count(QStringLiteral(">Osnovna škola<")), 2);
    QCOMPARE(text.count(QStringLiteral(">Inventurne liste - osnovna sredstva<")), 2);
    QCOMPARE(text.count(QStringLiteral("<P CLASS=\"breakhere\"></P>")), 2);
    QVERIFY(text.indexOf(QStringLiteral(">1 prvi<")) < text.indexOf(QStringLiteral(">2 nepoznato<")));
}

QTEST_GUILESS_MAIN(TstInventoryByAccount)
#include "tst_inventorybyaccount.moc"
