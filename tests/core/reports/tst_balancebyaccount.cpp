#include "reports/balance.h"
#include "fixtures/files.h"
#include "fixtures/pagecells.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::test::cells;
using osa::test::d;
using osa::test::v;
using osa::test::fileBytes;
using osa::test::pagePlainText;
using osa::test::pageRows;

namespace {

QDate dt(int y, int m, int day)
{
    return QDate(y, m, day);
}

// An asset with one acquisition of kol units at price, written off per unit.
qint64 asset(TestSession &t, const QString &sosa, const QString &name, const QString &racun, const char *kol,
             const char *price, QDate acquired, const char *writtenOff = "0", const QString &sgra = {})
{
    const qint64 rec = t.addAsset(sosa, name, racun, sgra);
    t.addLine(t.addDocument(QStringLiteral("pr"), acquired), sosa, acquired, d(kol), d(price), d(writtenOff));
    return rec;
}

void dispose(TestSession &t, const QString &sosa, const char *kol, const char *a1r, const char *a2r, QDate when)
{
    t.addLine(t.addDocument(QStringLiteral("ra"), when), sosa, when, d(kol), {}, {},
              {{QStringLiteral("a1r"), v(d(a1r))}, {QStringLiteral("a2r"), v(d(a2r))}});
}

QString field(TestSession &t, Table table, qint64 recno, const char *name)
{
    return t.store().read(table, recno).value(QString::fromLatin1(name)).toString();
}

Decimal amount(TestSession &t, qint64 recno, const char *name)
{
    return t.store().read(Table::osa, recno).value(QString::fromLatin1(name)).value<Decimal>();
}

QByteArray page(TestSession &t)
{
    return fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html")));
}

// The rows of the main table after its heading row (the first table of the page).
QList<QStringList> mainRows(const QByteArray &html)
{
    QList<QStringList> rows = pageRows(html);
    QList<QStringList> out;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows[i].value(0) == QStringLiteral("po"))
            break;
        out << rows[i];
    }
    return out;
}

// A chart of two accounts with depreciation accounts, a group, and four assets: 1 and 2 on 02211,
// 3 on 0222 (disposed after the cut-off), 4 and 5 on 0223 whose quantities cancel.
void register5(TestSession &t)
{
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
    t->settings().setInteger(QStringLiteral("korcrte"), 1);
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("0222"), QStringLiteral("Komunikacijska oprema"), QStringLiteral("02922"));
    t.addAccount(QStringLiteral("0223"), QStringLiteral("Oprema za grijanje"));
    t.addGroup(QStringLiteral("G1"), QStringLiteral("Namještaj"), d("12.5"));
    asset(t, QStringLiteral("2"), QStringLiteral("Stolica"), QStringLiteral("02211"), "4", "25", dt(2024, 3, 1), "5",
          QStringLiteral("G1"));
    asset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "1", "100.123456", dt(2023, 1, 10));
    asset(t, QStringLiteral("3"), QStringLiteral("Telefon"), QStringLiteral("0222"), "2", "50", dt(2022, 5, 5), "10",
          QStringLiteral("XX"));
    dispose(t, QStringLiteral("3"), "2", "100", "20", dt(2026, 9, 1));
    asset(t, QStringLiteral("4"), QStringLiteral("Peć"), QStringLiteral("0223"), "1", "10", dt(2022, 1, 1));
    asset(t, QStringLiteral("5"), QStringLiteral("Radijator"), QStringLiteral("0223"), "1", "10", dt(2022, 1, 1));
    dispose(t, QStringLiteral("5"), "2", "0", "0", dt(2023, 1, 1));
    t->datod = dt(2022, 1, 1);
    t->datdo = dt(2026, 6, 30);
}

} // namespace

class TstBalanceByAccount : public QObject
{
    Q_OBJECT

private slots:
    void mainTable();
    void storesValuesAndNormalises();
    void secondRunSamePage();
    void recapitulationLevels();
    void ownPagePerAccount();
    void emptyCutOffUsesCurrentQuantity();
    void warningsAndDone();
    void textExport();
    void failedPageLeavesTables();
    void valuesGoBackInRecordOrder();
    void runInsideOpenTransactionSeesItsChanges();
};

// The headings, the account header and total rows, the asset rows with their numbers, dates, rates
// and values, the grand total; an account whose quantities cancel is not printed; an asset disposed
// after the cut-off is listed with its figures at the cut-off.
void TstBalanceByAccount::mainTable()
{
    TestSession t;
    register5(t);
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    const QByteArray html = page(t);
    const QList<QStringList> all = pageRows(html);
    QCOMPARE(all.first(), cells("po|po|konto|naziv|datum nabavke|konto am.|grupa|stopa am.|količina|nabavna|otpisano|stanje"));
    const QList<QStringList> rows = mainRows(html);
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows[0], cells("|02211|Uredska oprema"));
    QCOMPARE(rows[1], cells("1|1|1|Stol|10/01/2023|02921||0|1|100,12346|0,00000|100,12346"));
    QCOMPARE(rows[2], cells("2|2|2|Stolica|01/03/2024|02921|G1|12,500|4|100,00000|20,00000|80,00000"));
    QCOMPARE(rows[3], cells("|02211|Uredska oprema||5|200,12346|20,00000|180,12346"));
    QCOMPARE(rows[4], cells("|0222|Komunikacijska oprema"));
    QCOMPARE(rows[5], cells("3|1|3|Telefon|05/05/2022|02922|XX|0|2|100,00000|20,00000|80,00000"));
    QCOMPARE(rows[6], cells("|0222|Komunikacijska oprema||2|100,00000|20,00000|80,00000"));
    QCOMPARE(rows[7], cells("|7|300,12346|40,00000|260,12346"));
    // Joined cells, colours, bold and italics as the layout gives them.
    QVERIFY(html.contains("<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\" COLSPAN=\"2\"></TD>\r\n"
                          "<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\"><B>02211</B></TD>\r\n"
                          "<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\" COLSPAN=\"9\"><B>Uredska oprema</B></TD>"));
    QVERIFY(html.contains("<TD ALIGN=\"CENTER\"><I>3</I></TD>"));
    QVERIFY(html.contains("<TD ALIGN=\"LEFT\" COLSPAN=\"4\"></TD>\r\n<TD ALIGN=\"RIGHT\"><B>5</B></TD>"));
    QVERIFY(html.contains("<TD ALIGN=\"LEFT\" BGCOLOR=\"#99ccff\" COLSPAN=\"8\"></TD>\r\n"
                          "<TD ALIGN=\"RIGHT\" BGCOLOR=\"#99ccff\"><B>7</B></TD>"));
    QVERIFY(pagePlainText(html).contains(QStringLiteral("bilanca po kontu na dan 30/06/2026")));
    QVERIFY(pagePlainText(html).contains(QStringLiteral("bilanca po kontu - rekapitulacija 01/01/2022 - 30/06/2026")));
    QVERIFY(!pagePlainText(html).contains(QStringLiteral("Oprema za grijanje")));
    QVERIFY(!html.contains("GENERATOR"));
}

// The accounts are normalised ("221" → "0221", none → "0") and added to the chart without a name;
// every printed row's values are stored in iznos and ispravak.
void TstBalanceByAccount::storesValuesAndNormalises()
{
    TestSession t;
    register5(t);
    const qint64 short221 = asset(t, QStringLiteral("6"), QStringLiteral("Ormar"), QStringLiteral(" 221 "), "1", "7",
                                  dt(2024, 1, 1), "1");
    const qint64 none = asset(t, QStringLiteral("7"), QStringLiteral("Bez računa"), QString(), "1", "3", dt(2024, 1, 1));
    const qint64 odd = asset(t, QStringLiteral("8"), QStringLiteral("Čudno"), QStringLiteral("x y"), "1", "2", dt(2024, 1, 1));
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    // A code that is no account number is still listed, under its own text, and counted.
    QCOMPARE(field(t, Table::osa, odd, "racun"), QStringLiteral("0x y"));
    QVERIFY(mainRows(page(t)).contains(cells("|0x y|")));
    QCOMPARE(mainRows(page(t)).last(), cells("|10|312,12346|41,00000|271,12346"));
    QCOMPARE(field(t, Table::osa, short221, "racun"), QStringLiteral("0221"));
    QCOMPARE(field(t, Table::osa, none, "racun"), QStringLiteral("0"));
    QCOMPARE(amount(t, short221, "iznos"), d("7"));
    QCOMPARE(amount(t, short221, "ispravak"), d("1"));
    store::Statement chart = t.db().prepare(QStringLiteral("SELECT racun, imerac FROM kpl WHERE deleted = 0 ORDER BY racun"));
    QStringList codes;
    while (chart.step())
        codes << chart.text(0) + QLatin1Char('=') + chart.text(1);
    QVERIFY(codes.contains(QStringLiteral("0=")));
    QVERIFY(codes.contains(QStringLiteral("0221=")));
    QVERIFY(codes.contains(QStringLiteral("0x y=")));
    const QList<QStringList> rows = mainRows(page(t));
    QCOMPARE(rows.first(), cells("|0|"));
    QVERIFY(rows.contains(cells("|0221|")));
}

// Running twice gives the same page; the second run finds nothing to normalise or add.
void TstBalanceByAccount::secondRunSamePage()
{
    TestSession t;
    register5(t);
    asset(t, QStringLiteral("6"), QStringLiteral("Ormar"), QStringLiteral("221"), "1", "7", dt(2024, 1, 1));
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    const QByteArray first = page(t);
    const qint64 chartSize = t->view(Table::kpl).count();
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    QCOMPARE(page(t), first);
    QCOMPARE(t->view(Table::kpl).count(), chartSize);
}

// Two five-character accounts that share four characters give four level rows, each the sum of
// both, then the two detail rows; a short account passes all four levels blank-padded.
void TstBalanceByAccount::recapitulationLevels()
{
    TestSession t;
    t.addAccount(QStringLiteral("0"), QStringLiteral("Razred 0"));
    t.addAccount(QStringLiteral("02"), QStringLiteral("Proizvedena imovina"));
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    t.addAccount(QStringLiteral("02212"), QStringLiteral("Računala"));
    asset(t, QStringLiteral("1"), QStringLiteral("Stol"), QStringLiteral("02211"), "1", "100", dt(2023, 1, 1), "10");
    asset(t, QStringLiteral("2"), QStringLiteral("Računalo"), QStringLiteral("02212"), "1", "50", dt(2023, 1, 1), "5");
    asset(t, QStringLiteral("3"), QStringLiteral("Ništa"), QString(), "1", "1", dt(2023, 1, 1));
    t->datdo = dt(2026, 1, 1);
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    QList<QStringList> rows = pageRows(page(t));
    const qsizetype head = rows.lastIndexOf(cells("po|konto|naziv|nabavna|otpisano|stanje"));
    QVERIFY(head > 0);
    rows = rows.mid(head + 1);
    const QList<QStringList> expected = {
        cells("|0|Razred 0|151,00000|15,00000|136,00000"),
        cells("|0|Razred 0|1,00000|0,00000|1,00000"),
        cells("|0|Razred 0|1,00000|0,00000|1,00000"),
        cells("|0|Razred 0|1,00000|0,00000|1,00000"),
        cells("1|0|Razred 0|1,00000|0,00000|1,00000"),
        cells("|02|Proizvedena imovina|150,00000|15,00000|135,00000"),
        cells("|022||150,00000|15,00000|135,00000"),
        cells("|0221||150,00000|15,00000|135,00000"),
        cells("2|02211|Uredska oprema|100,00000|10,00000|90,00000"),
        cells("3|02212|Računala|50,00000|5,00000|45,00000"),
    };
    QCOMPARE(rows, expected);
}

// With korbilracstr each account after the first begins a page of its own with its own title;
// a single printed account has no break before the grand total and is named in the title.
void TstBalanceByAccount::ownPagePerAccount()
{
    TestSession t;
    register5(t);
    t->settings().setFlag(QStringLiteral("korbilracstr"), true);
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    QString text = pagePlainText(page(t));
    QVERIFY(text.contains(QStringLiteral("bilanca 02211 - Uredska oprema na dan 30/06/2026")));
    QVERIFY(text.contains(QStringLiteral("bilanca 0222 - Komunikacijska oprema 01/01/2022 - 30/06/2026")));
    QCOMPARE(test::pageText(page(t)).count(QStringLiteral("breakhere")), 2);

    TestSession one;
    one.addAccount(QStringLiteral("0222"), QStringLiteral("Komunikacijska oprema"));
    asset(one, QStringLiteral("3"), QStringLiteral("Telefon"), QStringLiteral("0222"), "2", "50", dt(2022, 5, 5));
    one->settings().setFlag(QStringLiteral("korbilracstr"), true);
    one->datdo = dt(2026, 6, 30);
    QVERIFY(reports::writeBalanceByAccount(one.session()).ok());
    text = pagePlainText(page(one));
    QVERIFY(text.contains(QStringLiteral("bilanca 0222 - Komunikacijska oprema na dan 30/06/2026")));
    QCOMPARE(test::pageText(page(one)).count(QStringLiteral("breakhere")), 1);
}

// With no cut-off the rows follow the current quantity, and the values are those of lines
// without a date only.
void TstBalanceByAccount::emptyCutOffUsesCurrentQuantity()
{
    TestSession t;
    register5(t);
    t->datdo = QDate();
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    const QList<QStringList> rows = mainRows(page(t));
    QCOMPARE(rows[1], cells("1|1|1|Stol|10/01/2023|02921||0|1|0,00000|0,00000|0,00000"));
    // Telefon was disposed: no quantity today, so its account is gone.
    QVERIFY(!pagePlainText(page(t)).contains(QStringLiteral("Telefon")));
}

// A quantity below 0,001 (here more disposed than acquired) warns, and the row is printed; the
// button ends with "gotovo".
void TstBalanceByAccount::warningsAndDone()
{
    TestSession t;
    register5(t);
    asset(t, QStringLiteral("8"), QStringLiteral(" Mrvica "), QStringLiteral("0222"), "1", "10", dt(2024, 1, 1));
    dispose(t, QStringLiteral("8"), "2", "0", "0", dt(2024, 2, 1));
    t->settings().setInteger(QStringLiteral("korpr_bilr"), 1);
    QStringList labels;
    qint64 lastDone = 0, lastTotal = 0;
    QVERIFY(reports::printBalanceByAccount(t.session(), [&](const QString &label, qint64 done, qint64 total) {
                labels << label;
                lastDone = std::max(lastDone, done);
                lastTotal = total;
            }).ok());
    QCOMPARE(t.prompter().messages.size(), 2);
    QCOMPARE(t.prompter().messages[0].text, QStringLiteral("8 - Mrvica ima stanje manje od nule."));
    QCOMPARE(t.prompter().messages[0].title, QString());
    QCOMPARE(t.prompter().messages[0].icon, MessageIcon::Information);
    QCOMPARE(t.prompter().messages[1].text, QStringLiteral("gotovo"));
    QVERIFY(t.prompter().messages[1].autoCloseMs > 0);
    QVERIFY(mainRows(page(t)).contains(cells("4|2|8| Mrvica|01/01/2024|02922||0|-1|10,00000|0,00000|10,00000")));
    QVERIFY(labels.contains(QStringLiteral("02211")));
    QVERIFY(labels.contains(QStringLiteral("02211 2")));
    QVERIFY(labels.contains(QStringLiteral("rekapitulacija")));
    QCOMPARE(labels.last(), QString());
    QCOMPARE(lastDone, 4);
    QCOMPARE(lastTotal, 4);
    QCOMPARE(t.platform().launches.size(), 1);
}

// "bilanca.txt": one CRLF-led line per row, eleven fields at full width each followed by ";";
// both warnings.
void TstBalanceByAccount::textExport()
{
    TestSession t;
    register5(t);
    asset(t, QStringLiteral("9"), QStringLiteral("Preotpisano"), QStringLiteral("0222"), "1", "10", dt(2024, 1, 1), "10.5");
    QVERIFY(reports::writeBalanceText(t.session()).ok());
    const QByteArray bytes = fileBytes(t.path(QStringLiteral("bilanca.txt")));
    const QString text = test::pageText(bytes);
    QVERIFY(text.startsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.mid(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    const QString expected = QStringLiteral("02211     ;") + QStringLiteral("2").leftJustified(20) + QLatin1Char(';')
                             + QStringLiteral("Stolica").leftJustified(160) + QStringLiteral(";01/03/2024;")
                             + QStringLiteral("02921     ;G1        ;12,500;") + QStringLiteral("4,000").rightJustified(13)
                             + QLatin1Char(';') + QStringLiteral("100,00000").rightJustified(15) + QLatin1Char(';')
                             + QStringLiteral("20,00000").rightJustified(15) + QLatin1Char(';')
                             + QStringLiteral("80,00000").rightJustified(15) + QLatin1Char(';');
    QCOMPARE(lines[1], expected);
    QVERIFY(lines[3].startsWith(QStringLiteral("0222      ;9 ")));
    QCOMPARE(t.prompter().messages.size(), 1);
    QCOMPARE(t.prompter().messages[0].text,
             QStringLiteral("9 - Preotpisano ima otpisanu vrijednost veću od nabavne za 0,50000"));
    QCOMPARE(amount(t, 1, "iznos"), d("100"));
}

// A page that cannot be written leaves the tables as they were: no account normalised, nothing
// added to the chart, no value stored.
void TstBalanceByAccount::failedPageLeavesTables()
{
    TestSession t;
    register5(t);
    const qint64 rec = asset(t, QStringLiteral("6"), QStringLiteral("Ormar"), QStringLiteral("221"), "1", "7", dt(2024, 1, 1));
    QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("bilanca_po_kontu.html")));
    const qint64 chartSize = t->view(Table::kpl).count();
    QVERIFY(!reports::printBalanceByAccount(t.session()).ok());
    QCOMPARE(field(t, Table::osa, rec, "racun"), QStringLiteral("221"));
    QCOMPARE(t->view(Table::kpl).count(), chartSize);
    QCOMPARE(amount(t, rec, "iznos"), Decimal());
    QCOMPARE(t.prompter().messages.size(), 1);
    QCOMPARE(t.prompter().messages[0].icon, MessageIcon::Stop);
}

// A balance run inside a transaction of its caller lists what that transaction has changed and not
// yet committed: an asset added and a value written off, as the session sees them.
void TstBalanceByAccount::runInsideOpenTransactionSeesItsChanges()
{
    TestSession t;
    register5(t);
    store::Transaction tx(t.db());
    asset(t, QStringLiteral("6"), QStringLiteral("Ormar"), QStringLiteral("0222"), "1", "7", dt(2024, 1, 1), "1");
    t.db().exec(QStringLiteral("UPDATE osa SET imeosa = 'Stol hrastov' WHERE sosa = '1'"));
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());
    const QList<QStringList> rows = mainRows(page(t));
    QVERIFY(rows.contains(cells("1|1|1|Stol hrastov|10/01/2023|02921||0|1|100,12346|0,00000|100,12346")));
    QVERIFY(rows.contains(cells("4|2|6|Ormar|01/01/2024|02922||0|1|7,00000|1,00000|6,00000")));
    QCOMPARE(rows.last(), cells("|8|307,12346|41,00000|266,12346"));
    tx.commit();
}

QTEST_GUILESS_MAIN(TstBalanceByAccount)
// The values of a register larger than one statement's share of them all go back: each change is
// journaled once, with only the field that changed, in record order; a record that already holds
// its values gets no entry.
void TstBalanceByAccount::valuesGoBackInRecordOrder()
{
    TestSession t;
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    constexpr int Count = 9000;
    {
        store::Transaction tx(t.db());
        const QString pr = t.addDocument(QStringLiteral("pr"), dt(2024, 1, 1));
        for (int i = 1; i <= Count; ++i) {
            const QString code = QString::number(i);
            t.addAsset(code, QStringLiteral("Stolica ") + code, QStringLiteral("02211"));
            t.addLine(pr, code, dt(2024, 1, 1), d("1"), Decimal::fromInt(i));
        }
        tx.commit();
    }
    t.db().exec(QStringLiteral("UPDATE osa SET iznos = %1 WHERE sosa = '4100'").arg(Decimal::fromInt(4100).raw()));
    const qint64 before = t.db().scalarInt(QStringLiteral("SELECT coalesce(max(recno), 0) FROM dnevnik"));
    t->datdo = dt(2026, 6, 30);
    QVERIFY(reports::writeBalanceByAccount(t.session()).ok());

    store::Statement entries = t.db().prepare(
        QStringLiteral("SELECT e.zapis, e.radnja, e.polja, o.sosa, o.iznos, o.ispravak FROM dnevnik e "
                       "JOIN osa o ON o.recno = e.zapis WHERE e.recno > ?1 AND e.tablica = 'osa' ORDER BY e.recno"));
    entries.bind(1, before);
    qint64 last = 0;
    int count = 0;
    while (entries.step()) {
        ++count;
        QVERIFY(entries.integer(0) > last);
        last = entries.integer(0);
        QCOMPARE(entries.text(1), QStringLiteral("promjena"));
        const Decimal value = Decimal::fromInt(entries.text(3).toInt());
        QCOMPARE(entries.decimal(4), value);
        QCOMPARE(entries.decimal(5), Decimal());
        QCOMPARE(entries.text(2), QStringLiteral("{\"iznos\":[0,%1]}").arg(value.raw()));
    }
    QCOMPARE(count, Count - 1);
    QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE iznos <> sosa * %1").arg(Decimal::One)), 0);
}

#include "tst_balancebyaccount.moc"
