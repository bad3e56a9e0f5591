// The rules the acquisition and value-correction line screens apply, and the line search of every
// line screen.

#include "documents/acquisitionlines.h"
#include "documents/linesearch.h"
#include "documents/valuecorrectionlines.h"
#include "documents/values.h"
#include "fixtures/documentlines.h"
#include "fixtures/registerrows.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using osa::Decimal;
using osa::test::TestSession;
using osa::test::d;
using osa::test::lineField;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// Decodes a literal as UTF-8, so expected texts with letters such as "đ" or "Č" compare correctly
// with what the line screens return.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads the flag straight from the table by record number, because a deleted line keeps its row in
// promet and is only marked. The recno must belong to an existing row, as the result of step() is
// not looked at.
bool isDeleted(TestSession &t, qint64 recno)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT deleted FROM promet WHERE recno = ?1"));
    st.bind(1, recno);
    st.step();
    return st.flag(0);
}

// Appends a line through the store with just the given fields, where t.addLine takes a document,
// date and amounts. The completion tests need lines that still lack codedok, codepro or datum, as
// a new grid row does.
qint64 bareLine(TestSession &t, const QVariantMap &values = {})
{
    return t.store().append(store::Table::promet, values);
}

} // namespace

// Each test builds its own TestSession, so no open document, remembered remark or queued answer
// carries over from one test to the next. The slots ending in _data supply rows to the test of the
// same name, which then runs once per row with a fresh session.
class TestDocumentLines : public QObject
{
    Q_OBJECT

private slots:
    // A move on the grid completes the current line where it is empty, and nothing else; entering
    // the code cell of a dated line makes that date the date for new lines.
    void completeLine()
    {
        TestSession t;
        // Completion takes the document code and the date for new lines from the document open in
        // the session, so a document must be open before any line is completed. Here both come
        // from pr, dated 1 March.
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const qint64 empty = bareLine(t);
        QVERIFY(doc::completeLine(t.session(), empty, doc::LineKey::Ten));
        QCOMPARE(lineField(t, empty, "codedok").toString(), pr);
        QCOMPARE(lineField(t, empty, "codepro").toString().size(), 10);
        QCOMPARE(lineField(t, empty, "datum").toDate(), QDate(2026, 3, 1));
        // The return value tells whether something was written: the first call filled three
        // fields, so the second finds nothing empty and returns false.
        QVERIFY(!doc::completeLine(t.session(), empty, doc::LineKey::Ten));

        // 14 February differs from the document's 1 March, so the date that the following line
        // receives shows which of the two was used.
        const qint64 dated = bareLine(t, {{QStringLiteral("datum"), QDate(2026, 2, 14)}});
        doc::enterCodeCell(t.session(), dated);
        QCOMPARE(t->doc.open.lineDate, QDate(2026, 2, 14));
        // The line has a codepro but no date. Completion works field by field: "KEEP" stays
        // although it is shorter than the requested key, while the empty datum takes 14 February.
        const qint64 next = bareLine(t, {{QStringLiteral("codepro"), QStringLiteral("KEEP")}});
        doc::completeLine(t.session(), next, doc::LineKey::Eight);
        QCOMPARE(lineField(t, next, "datum").toDate(), QDate(2026, 2, 14));
        QCOMPARE(lineField(t, next, "codepro").toString(), u("KEEP"));
        // The first line got 1 March when it was completed, so entering its code cell moves the
        // date for new lines back from 14 February.
        doc::enterCodeCell(t.session(), empty);
        QCOMPARE(t->doc.open.lineDate, QDate(2026, 3, 1));
    }

    void saneDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("sane");
        // An empty date passes, so a caller that requires a date has to test for that separately.
        // Both limits are inclusive: 1 January 1900 and 31 December 2100 pass, and the days just
        // outside them do not.
        QTest::newRow("empty") << QDate() << true;
        QTest::newRow("1900") << QDate(1900, 1, 1) << true;
        QTest::newRow("1899") << QDate(1899, 12, 31) << false;
        QTest::newRow("2100") << QDate(2100, 12, 31) << true;
        QTest::newRow("2101") << QDate(2101, 1, 1) << false;
    }
    void saneDates()
    {
        QFETCH(QDate, date);
        QFETCH(bool, sane);
        QCOMPARE(doc::isSaneDate(date), sane);
    }

    // The net total: each line's kol × (iznos − duguje) at five decimals, the sum at two; the line
    // amount of the grid at two.
    void netTotal()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        t.addLine(pr, QStringLiteral("1"), QDate(2026, 3, 1), d("3"), d("3.33333"));
        t.addLine(pr, QStringLiteral("2"), QDate(2026, 3, 1), d("2"), d("100"), d("20.004"));
        // A second document with a line worth 1000 shows that the total is limited to the given
        // document; counted in, it would give 1169.99.
        const QString other = t.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
        t.addLine(other, QStringLiteral("1"), QDate(2026, 3, 1), d("1"), d("1000"));
        // 9.99999 + 159.992 = 169.99199 → 169.99
        QCOMPARE(doc::acquisitionNetTotal(t.session(), pr), d("169.99"));
        // The same first line is 9.99999 inside the net total but 10 in the grid, because the grid
        // amount is rounded to two decimals. Adding up the grid amounts is therefore not how the
        // net total is made.
        QCOMPARE(doc::acquisitionLineAmount(d("3"), d("3.33333"), Decimal()), d("10"));
    }

    // "briši" asks with the code and deletes only on "Da"; closing deletes the lines without code.
    void deleteAndRelease()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const qint64 a = t.addLine(pr, QStringLiteral("000001"), QDate(2026, 3, 1), d("1"), d("1"));
        const qint64 b = t.addLine(pr, QStringLiteral("000002"), QDate(2026, 3, 1), d("1"), d("1"));
        const qint64 blank = t.addLine(pr, QStringLiteral("  "), QDate(2026, 3, 1), d("1"), d("1"));
        // The lines must be shown, ordered by sosa, before the deletion, because the test then
        // checks which line of that view becomes current: after 000001 goes, it is 000002.
        doc::showDocumentLines(t.session(), QStringLiteral("sosa"));
        // No answer is queued for the prompter yet, so the question is asked and recorded but not
        // confirmed, and the line stays. The second attempt has "Da" queued.
        QVERIFY(!doc::deleteLine(t.session(), a, QStringLiteral("000001")));
        QCOMPARE(t.prompter().questions.last(), u("Zaista želite poništiti stavku 000001 ?"));
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteLine(t.session(), a, QStringLiteral("000001")));
        QVERIFY(isDeleted(t, a));
        QCOMPARE(t->view(store::Table::promet).current(), b);
        // A code of two spaces counts as no code, so closing deletes that line, keeps 000002 and
        // also removes the document filter from the promet view.
        doc::releaseDocumentLines(t.session());
        QVERIFY(isDeleted(t, blank));
        QVERIFY(!isDeleted(t, b));
        QVERIFY(t->view(store::Table::promet).filter().isEmpty());
    }

    // The document total of prometio sums the amounts only; a correction counts once whatever the
    // asset's quantity.
    void valueCorrectionTotal()
    {
        TestSession t;
        // A quantity of 5 makes a wrong multiplication visible: a correction of 300 has to raise
        // the gross value by 300, not by 1500. The added line gets kol 1 for the same reason.
        osa::test::assetWithStock(t, QStringLiteral("000003"), "5");
        const QString io = osa::test::openNewDocument(t, QStringLiteral("io"), QDate(2026, 3, 1));
        doc::ValueCorrectionEntry e = doc::proposeValueCorrection(t.session(), 0);
        QCOMPARE(e.datum, QDate(2026, 3, 1));
        e.sosa = QStringLiteral("000003");
        e.imeosa = doc::valueCorrectionAssetName(t.session(), e.sosa);
        QCOMPARE(e.imeosa, u("Stolica"));
        e.iznos = d("300");
        e.duguje = d("100");
        // datdo is set ahead of the first readings so that those before and after the new line are
        // taken under the same value. Comparing differences cancels whatever the stock itself
        // contributes.
        t->datdo = QDate(2026, 12, 31);
        const Decimal grossBefore = doc::nabavnado(t.session(), e.sosa);
        const Decimal writtenBefore = doc::otpisanodo(t.session(), e.sosa);
        const qint64 line = doc::addValueCorrectionLine(t.session(), e);
        QVERIFY(line != 0);
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), d("1"));
        QCOMPARE(lineField(t, line, "codepro").toString().size(), 10);
        QCOMPARE(doc::nabavnado(t.session(), e.sosa) - grossBefore, d("300"));
        QCOMPARE(doc::otpisanodo(t.session(), e.sosa) - writtenBefore, d("100"));
        // The total is 300 and not 200: the 100 in duguje is not subtracted here, unlike in the
        // net total of an acquisition.
        QCOMPARE(doc::valueCorrectionTotal(t.session(), io), d("300"));

        // A code made of blanks is refused with 0, the value that callers can tell apart from the
        // record number of an added line.
        e.sosa = QStringLiteral("  ");
        QCOMPARE(doc::addValueCorrectionLine(t.session(), e), 0);
    }

    // A correction line carries its asset's account, counter-account and funding source, whether it
    // comes from noviosaio or its code is typed in the grid; a code of no asset carries none.
    void valueCorrectionLineCarriesItsAsset()
    {
        TestSession t;
        t.addAsset(QStringLiteral("7"), u("Krov"), QStringLiteral("02121"), QString(), QStringLiteral("91111"));
        t.db().exec(QStringLiteral("UPDATE osa SET racun1 = '02921' WHERE sosa = '7'"));
        osa::test::openNewDocument(t, QStringLiteral("io"), QDate(2026, 3, 1));
        doc::ValueCorrectionEntry e = doc::proposeValueCorrection(t.session(), 0);
        e.sosa = QStringLiteral("7");
        e.iznos = d("155");
        const qint64 added = doc::addValueCorrectionLine(t.session(), e);
        // The typed line starts with the account "staro" to show that leaving the code cell
        // overwrites what is there, whereas completing a line only fills empty fields.
        const qint64 typed = bareLine(t, {{QStringLiteral("sosa"), QStringLiteral("7")},
                                          {QStringLiteral("racun"), QStringLiteral("staro")}});
        doc::valueCorrectionCodeLeft(t.session(), typed);
        for (const qint64 line : {added, typed}) {
            QCOMPARE(lineField(t, line, "racun").toString(), u("02121"));
            QCOMPARE(lineField(t, line, "racun1").toString(), u("02921"));
            QCOMPARE(lineField(t, line, "izvor").toString(), u("91111"));
        }
        // No asset has the code 8, so the values taken over from asset 7 must be emptied. If they
        // stayed, the line would be booked to the account of an asset it no longer names.
        t.store().update(store::Table::promet, typed, {{QStringLiteral("sosa"), QStringLiteral("8")}});
        doc::valueCorrectionCodeLeft(t.session(), typed);
        QCOMPARE(lineField(t, typed, "racun").toString(), QString());
        QCOMPARE(lineField(t, typed, "izvor").toString(), QString());
    }

    // korponap: 1 fills every line without a remark with the last remark, also one whose remark the
    // user cleared; 2 only a line still without a date; any other value never.
    void remarkRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("carried");
        QTest::newRow("1, dated") << 1 << true << true;
        QTest::newRow("1, no date") << 1 << false << true;
        QTest::newRow("2, dated") << 2 << true << false;
        QTest::newRow("2, no date") << 2 << false << true;
        QTest::newRow("0") << 0 << false << false;
    }
    void remarkRule()
    {
        QFETCH(int, rule);
        QFETCH(bool, dated);
        QFETCH(bool, carried);
        TestSession t;
        t->settings().setInteger(QStringLiteral("korponap"), rule);
        osa::test::openNewDocument(t, QStringLiteral("io"), QDate(2026, 3, 1));
        const qint64 first = bareLine(t, {{QStringLiteral("sosa"), QStringLiteral("1")},
                                          {QStringLiteral("napomena"), u("Sanacija krova")}});
        // Leaving the remark cell is what makes "Sanacija krova" the last remark; the later
        // completion carries that text, not one looked up in the neighbouring line.
        doc::remarkLeft(t.session(), first);
        // A line whose date stays empty: no date for new lines to apply.
        if (!dated)
            t->doc.open.lineDate = QDate();
        const qint64 next = bareLine(t, {{QStringLiteral("sosa"), QStringLiteral("2")}});
        // The new line has no date in any of the rows. Completion settles the date before it
        // applies the remark rule, so under rule 2 a line that has just received 1 March no longer
        // counts as undated and gets no remark.
        doc::completeValueCorrectionLine(t.session(), next);
        QCOMPARE(lineField(t, next, "napomena").toString(), carried ? u("Sanacija krova") : QString());
        QCOMPARE(lineField(t, next, "datum").toDate(), dated ? QDate(2026, 3, 1) : QDate());
        if (rule == 1) {
            t.store().update(store::Table::promet, next, {{QStringLiteral("napomena"), QString()}});
            doc::completeValueCorrectionLine(t.session(), next);
            QCOMPARE(lineField(t, next, "napomena").toString(), u("Sanacija krova"));
        }
    }

    // The line search: "12" in the code finds 12, 112 and 120 in the order of their numeric value,
    // one hit per line; the name narrows; nothing typed finds nothing.
    void search_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("12 in the code") << u("12") << QString() << QStringList{u("12"), u("112"), u("112"), u("120")};
        // The name is trimmed and compared without regard to case, so " čaša " finds both "Čaša"
        // and "Vinska čaša". Code 7 comes before 120 by number; as text the order would be the
        // reverse.
        QTest::newRow("name, upper-cased") << QString() << u(" čaša ") << QStringList{u("7"), u("120")};
        QTest::newRow("both") << u("12") << u("ČAŠA") << QStringList{u("120")};
        QTest::newRow("neither") << QString() << QString() << QStringList{};
        QTest::newRow("no hit") << u("999") << QString() << QStringList{};
    }
    void search()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, hits);
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        // The lines are added out of code order, with 112 twice, so neither insertion order nor a
        // list of distinct codes would give the expected hits.
        for (const auto &[c, n] : QList<QPair<QString, QString>>{{u("120"), u("Čaša")},
                                                                  {u("112"), u("Stol")},
                                                                  {u("12"), u("Stolica")},
                                                                  {u("7"), u("Vinska čaša")},
                                                                  {u("112"), u("Stol")}})
            t.addLine(pr, c, QDate(2026, 3, 1), d("1"), d("1"), Decimal(), {{QStringLiteral("imeosa"), n}});
        const QString other = t.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
        t.addLine(other, u("12"), QDate(2026, 3, 1), d("1"), d("1"));
        QStringList got;
        for (const osa::PickRow &r : doc::findLines(t.session(), pr, code, name))
            got << r.key;
        QCOMPARE(got, hits);
    }

    // The outcome: no hit gives the message; one hit makes its first line current; several open the
    // pick, whose "OK" moves to the first line of the chosen code and whose "X" leaves the line.
    void searchOutcome()
    {
        TestSession t;
        const QString pr = osa::test::openNewDocument(t, QStringLiteral("pr"), QDate(2026, 3, 1));
        const qint64 a = t.addLine(pr, u("5"), QDate(2026, 3, 1), d("1"), d("1"));
        const qint64 b1 = t.addLine(pr, u("15"), QDate(2026, 3, 1), d("1"), d("1"));
        t.addLine(pr, u("15"), QDate(2026, 3, 1), d("1"), d("1"));
        doc::showDocumentLines(t.session(), QString());
        store::TableView &view = t->view(store::Table::promet);

        QCOMPARE(doc::searchLines(t.session(), pr, u("77"), QString()), 0);
        QCOMPARE(t.prompter().lastMessage(), u("Nema pronađenih."));
        QCOMPARE(t.prompter().messages.last().title, QString());
        QCOMPARE(view.current(), a);

        // Two lines share the code 15, so the pick opens with two rows. No choice is queued, which
        // counts as closing it: the result is 0 and the current line stays.
        QCOMPARE(doc::searchLines(t.session(), pr, u("15"), QString()), 0);
        QCOMPARE(t.prompter().picks.size(), 1);
        QCOMPARE(t.prompter().picks.last().rows.size(), 2);
        QCOMPARE(view.current(), a);

        // "5" occurs in 5 and in both lines of 15, so the pick opens again. Choosing 15 leads to
        // b1, the first of the two lines with that code.
        osa::test::pickKey(t.prompter(), u("15"));
        QCOMPARE(doc::searchLines(t.session(), pr, u("5"), QString()), b1);
        QCOMPARE(view.current(), b1);

        // Only one line contains a 9, so the search goes straight to it, and the number of
        // recorded picks stays at 2.
        const qint64 single = t.addLine(pr, u("9"), QDate(2026, 3, 1), d("1"), d("1"));
        QCOMPARE(doc::searchLines(t.session(), pr, u("9"), QString()), single);
        QCOMPARE(t.prompter().picks.size(), 2);

        view.setCurrent(b1);
        QCOMPARE(doc::searchLines(t.session(), pr, QString(), QString()), 0);
        QCOMPARE(doc::searchLines(t.session(), pr, u("5"), QString()), 0); // pick closed: stays
        QCOMPARE(view.current(), b1);
    }
};

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDocumentLines)
#include "tst_documentlines.moc"
