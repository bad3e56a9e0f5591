#include "documents/disposallines.h"
#include "documents/disposalvaluation.h"
#include "documents/register.h"
#include "register/assetentry.h"
#include "register/inventorynumbers.h"
#include "session/lookups.h"
#include "fixtures/documentlines.h"
#include "fixtures/registerrows.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "session/picklists.h"

#include <QTest>

using osa::Decimal;
using osa::test::TestSession;
using osa::test::d;
using osa::test::lineField;
using osa::test::v;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// Literals with letters such as č are UTF-8 in the source; reading them as Latin-1 would split the
// letter and make the comparisons fail.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Asset "000005" (account 02211, counter-account 02921 in osa and in the chart) with 10 units
// acquired.
void stockOfTen(TestSession &t)
{
    t.addAccount(QStringLiteral("02211"), u("Oprema"), QStringLiteral("02921"));
    t.addAsset(QStringLiteral("000005"), u("Računalo"), QStringLiteral("02211"));
    store::Statement st = t.db().prepare(QStringLiteral("UPDATE osa SET racun1 = '02921', kol = 300000, iznos = 70000000 WHERE sosa = '000005'"));
    st.exec();
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 10));
    t.addLine(pr, QStringLiteral("000005"), QDate(2025, 1, 10), d("10"), d("100"));
}

// Takes its date from the open document, so one must be open. Returns the record number that the
// other helpers and the tested functions expect.
qint64 emptyLine(TestSession &t, const QString &codedok, const char *sosa = "", const char *kol = "0")
{
    return t.addLine(codedok, QString::fromUtf8(sosa), t->doc.open.datumtem, d(kol), Decimal());
}

// Writes straight to the store and triggers no check, so the test itself has to call the function
// for the field it changed.
void setLine(TestSession &t, qint64 line, const QVariantMap &values)
{
    t.store().update(store::Table::promet, line, values);
}

// Lines marked deleted are not counted. The query is an aggregate and returns one row even when
// nothing matches, so 0 is a real result.
int liveLines(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, codedok);
    st.step();
    return int(st.integer(0));
}

// Expects the number to exist in brojevi. A null date means that it is not disposed of.
QDate rashodOf(TestSession &t, const char *broj)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT rashod FROM brojevi WHERE broj = ?1"));
    st.bind(1, QString::fromUtf8(broj));
    st.step();
    return st.date(0);
}

qint64 temRecno(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT recno FROM tem WHERE codedok = ?1"));
    st.bind(1, codedok);
    st.step();
    return st.integer(0);
}

// A disposal document dated 1/2/2026 with one valued line of 3 units of "000005" (by code) or of
// the number 000005/1 (by number), frozen as the register freezes it 34 days on.
qint64 frozenLine(TestSession &t, bool byNumber)
{
    stockOfTen(t);
    osa::test::numberRow(t, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
    osa::test::numberRow(t, QStringLiteral("000005/2"), QStringLiteral("000005"), QStringLiteral("000001"));
    const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), byNumber);
    qint64 line = 0;
    if (byNumber) {
        line = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
        if (!doc::disposalNumberChanged(t.session(), line, QString()))
            return 0;
    } else {
        line = doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("3"));
    }
    t.clock().set(QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
    doc::openDocument(t.session(), temRecno(t, ra));
    return line;
}

} // namespace

class TestDisposalLines : public QObject
{
    Q_OBJECT

private slots:
    // Leaving "količina": the stock is accepted, one unit more is cut back with the message. An
    // earlier disposal of 4 units leaves 6.
    void stockCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("message");
        // The limit itself is allowed; the message column is true only where the quantity exceeds
        // what is left. With 4 of 10 disposed earlier, 6 passes and 7 is cut to 6.
        QTest::newRow("the whole stock") << u("10") << false << u("10") << false;
        QTest::newRow("one unit more") << u("11") << false << u("10") << true;
        QTest::newRow("below the stock") << u("2,5") << false << u("2,5") << false;
        QTest::newRow("after 4 disposed, 6") << u("6") << true << u("6") << false;
        QTest::newRow("after 4 disposed, 7") << u("7") << true << u("6") << true;
    }
    void stockCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, earlier);
        QFETCH(QString, kept);
        QFETCH(bool, message);
        TestSession t;
        stockOfTen(t);
        if (earlier) {
            const QString other = t.addDocument(QStringLiteral("ra"), QDate(2025, 6, 1));
            t.addLine(other, QStringLiteral("000005"), QDate(2025, 6, 1), d("4"), Decimal());
        }
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1));
        // The line is in the store before the check runs, and typing 10 of 10 is still accepted,
        // so its own quantity must not be deducted from the stock.
        const qint64 line = emptyLine(t, ra, "000005");
        setLine(t, line, {{QStringLiteral("kol"), v(*Decimal::parse(typed))}});
        // True means that the quantity was accepted. When it is false the stored line has already
        // been changed to the highest allowed quantity, so the caller has to show the line again.
        QCOMPARE(doc::disposalQuantityLeft(t.session(), line), !message);
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), *Decimal::parse(kept));
        QCOMPARE(t.prompter().messages.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(t.prompter().messages[0].text, u("Rashodovana količina je veća od stanja."));
            QCOMPARE(t.prompter().messages[0].title, u("greška"));
        }
    }

    // The quick check subtracts every disposal line, also with korrasjeot off and no write-off date.
    void stockIgnoresKorrasjeot()
    {
        TestSession t;
        stockOfTen(t);
        t->settings().setFlag(QStringLiteral("korrasjeot"), false);
        const QString other = t.addDocument(QStringLiteral("ra"), QDate(2025, 6, 1));
        t.addLine(other, QStringLiteral("000005"), QDate(2025, 6, 1), d("4"), Decimal());
        // 10 acquired less 4 disposed gives 6; the 3 registered in osa plays no part.
        QCOMPARE(doc::disposalStock(t.session(), QStringLiteral("000005")), d("6"));
    }

    // Leaving "šifra osa": a known code fills name, accounts and the whole stock; a code of no asset
    // names that and gets 0; an empty code clears the name.
    void codeLeft()
    {
        TestSession t;
        stockOfTen(t);
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1));
        const qint64 known = emptyLine(t, ra, "000005");
        doc::disposalCodeLeft(t.session(), known);
        QCOMPARE(lineField(t, known, "imeosa").toString(), u("Računalo"));
        QCOMPARE(lineField(t, known, "racun").toString(), u("02211"));
        QCOMPARE(lineField(t, known, "racun1").toString(), u("02921"));
        // A quantity of 0 counts as not typed and is replaced by the whole stock, 10 from the
        // lines and not the 3 in the register.
        QCOMPARE(lineField(t, known, "kol").value<Decimal>(), d("10"));

        // A typed quantity survives. The line above already takes all 10 units, yet the 3 stays,
        // so leaving the code does not check the stock.
        const qint64 typedQty = emptyLine(t, ra, "000005", "3");
        doc::disposalCodeLeft(t.session(), typedQty);
        QCOMPARE(lineField(t, typedQty, "kol").value<Decimal>(), d("3"));

        const qint64 unknown = emptyLine(t, ra, "999", "3");
        doc::disposalCodeLeft(t.session(), unknown);
        // The notice is written into the name field of the line itself, and the quantity of 3 is
        // reset so that an unknown asset disposes of nothing.
        QCOMPARE(lineField(t, unknown, "imeosa").toString(), u("Šifra OSA ne postoji"));
        QCOMPARE(lineField(t, unknown, "kol").value<Decimal>(), Decimal());

        setLine(t, unknown, {{QStringLiteral("sosa"), QString()}});
        doc::disposalCodeLeft(t.session(), unknown);
        QCOMPARE(lineField(t, unknown, "imeosa").toString(), QString());
    }

    // "izbor": the chosen asset's code, name and registered value go into the line; "X" changes
    // nothing.
    void pickFromAssetList()
    {
        TestSession t;
        stockOfTen(t);
        // Builds the asset list after the register row is complete, so that the list holds its
        // final name and value.
        osa::store::buildArosa(t.session());
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1));
        const qint64 line = emptyLine(t, ra);
        // No answer has been prepared, which counts as leaving the list with "X".
        QVERIFY(!doc::pickDisposalAsset(t.session(), line));
        QCOMPARE(lineField(t, line, "sosa").toString(), QString());
        osa::test::pickKey(t.prompter(), QStringLiteral("000005"));
        QVERIFY(doc::pickDisposalAsset(t.session(), line));
        QCOMPARE(t.prompter().picks.last().name, u("trazi2rashod"));
        QCOMPARE(lineField(t, line, "sosa").toString(), u("000005"));
        QCOMPARE(lineField(t, line, "imeosa").toString(), u("Računalo"));
        // Value and quantity have different sources: 700 is the registered value from osa, and the
        // 10 below is the stock from the lines.
        QCOMPARE(lineField(t, line, "iznos").value<Decimal>(), d("700"));
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), d("10"));
    }

    // "briši": the quantity goes back to the asset's kol; deleting the last line leaves one empty
    // line with key, code and date; "X" keeps the line.
    void deleteAddsBack()
    {
        TestSession t;
        stockOfTen(t);
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1));
        const qint64 first = emptyLine(t, ra, "000005", "2");
        const qint64 second = emptyLine(t, ra, "000005", "3");
        // The view shows only this document's lines, and its current record is how the test later
        // finds the empty line that replaces the last one.
        t->view(store::Table::promet).setFilter(store::Filter::equals(QStringLiteral("codedok"), ra));

        // Without a prepared answer the question counts as refused. It was still asked, and it
        // names the asset code.
        QVERIFY(!doc::deleteDisposalLine(t.session(), first));
        QCOMPARE(liveLines(t, ra), 2);
        QCOMPARE(t.prompter().questions.last(), u("Zaista želite poništiti stavku 000005 ?"));

        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDisposalLine(t.session(), first));
        // The register held 3 and gets the deleted 2 back, giving 5, stored as 500000. Deleting
        // the second line adds 3 more and makes it 8.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT kol FROM osa WHERE sosa = '000005'")), 5LL * 100000);
        QCOMPARE(liveLines(t, ra), 1);

        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDisposalLine(t.session(), second));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT kol FROM osa WHERE sosa = '000005'")), 8LL * 100000);
        // The count stays at 1 because the deleted last line is replaced at once, so the document
        // always has a line to type into here.
        QCOMPARE(liveLines(t, ra), 1);
        const qint64 empty = t->view(store::Table::promet).current();
        QVERIFY(empty != second);
        QCOMPARE(lineField(t, empty, "codedok").toString(), ra);
        QCOMPARE(lineField(t, empty, "codepro").toString().size(), 8);
        QCOMPARE(lineField(t, empty, "datum").toDate(), QDate(2026, 2, 1));
    }

    // One disposal line from the command line: refused above the stock or for an unknown code with
    // nothing written; accepted at the stock.
    void addLineChecksStock()
    {
        TestSession t;
        stockOfTen(t);
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1));
        // Refusals are reported by a return value of 0, with the reason placed in this message
        // through the pointer.
        doc::UserMessage why;
        QCOMPARE(doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("10,001"), &why), 0);
        QCOMPARE(why.text, u("Rashodovana količina je veća od stanja."));
        QCOMPARE(doc::addDisposalLine(t.session(), ra, QStringLiteral("000006"), d("1"), &why), 0);
        QCOMPARE(why.text, u("Šifra OSA ne postoji"));
        // A quantity of zero is refused too. None of the three refusals may leave a line, which
        // the next check confirms.
        QCOMPARE(doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("0"), &why), 0);
        QCOMPARE(liveLines(t, ra), 0);
        const qint64 line = doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("10"), &why);
        QVERIFY(line != 0);
        QCOMPARE(lineField(t, line, "racun1").toString(), u("02921"));
        QCOMPARE(lineField(t, line, "datum").toDate(), QDate(2026, 2, 1));
        // The line just added used up all 10 units, so even one more is refused within the same
        // document.
        QCOMPARE(doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("1"), &why), 0);
    }

    // prometrashod1: a typed number fills the line and marks the number; a corrected number frees
    // the one it replaces; a number not in brojevi gets no location and marks nothing; a number
    // without "/" gives an empty code; "briši" frees the number.
    void byInventoryNumber()
    {
        TestSession t;
        stockOfTen(t);
        t.addLocation(QStringLiteral("000001"), u("Zbornica"));
        osa::test::numberRow(t, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
        osa::test::numberRow(t, QStringLiteral("000005/2"), QStringLiteral("000005"), QStringLiteral("000001"));
        // The last argument opens the document for entry by inventory number, which is the mode
        // the functions below work in.
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true);
        QVERIFY(t->doc.open.byInventoryNumber());

        // Only the number is stored at first. The call that follows must supply the document key,
        // line key, asset code, quantity and location.
        const qint64 line = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
        doc::disposalNumberChanged(t.session(), line, QString());
        QCOMPARE(lineField(t, line, "codedok").toString(), ra);
        QCOMPARE(lineField(t, line, "codepro").toString().size(), 10);
        // The asset code is the part before the slash, "000005" from "000005/1", and a numbered
        // item always counts as one unit here.
        QCOMPARE(lineField(t, line, "sosa").toString(), u("000005"));
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), d("1"));
        QCOMPARE(lineField(t, line, "sifratec").toString(), u("000001"));
        QCOMPARE(rashodOf(t, "000005/1"), QDate(2026, 2, 1));

        // The line already holds the new number when the function is called, so the old one has to
        // be passed in. Without it, "000005/1" could not be released and would stay marked as
        // disposed.
        setLine(t, line, {{QStringLiteral("broj"), QStringLiteral("000005/2")}});
        doc::disposalNumberChanged(t.session(), line, QStringLiteral("000005/1"));
        QCOMPARE(rashodOf(t, "000005/1"), QDate());
        QCOMPARE(rashodOf(t, "000005/2"), QDate(2026, 2, 1));

        const qint64 stranger = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("77/1")}});
        doc::disposalNumberChanged(t.session(), stranger, QString());
        QCOMPARE(lineField(t, stranger, "sifratec").toString(), QString());
        // The code is still cut from the typed text, although neither number nor asset is known;
        // only the location stays empty.
        QCOMPARE(lineField(t, stranger, "sosa").toString(), u("77"));
        const qint64 noSlash = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("12345")}});
        doc::disposalNumberChanged(t.session(), noSlash, QString());
        QCOMPARE(lineField(t, noSlash, "sosa").toString(), QString());

        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        // The question names the inventory number, not the asset code, and the confirmed deletion
        // clears the disposal date so that the number can be chosen again.
        QVERIFY(doc::deleteDisposalNumberLine(t.session(), line));
        QCOMPARE(t.prompter().questions.last(), u("Zaista želite poništiti stavku 000005/2 ?"));
        QCOMPARE(rashodOf(t, "000005/2"), QDate());
    }

    // A frozen line keeps its values, so neither its asset nor its quantity can change: the check
    // says so, and "izbor" and a typed number are refused with nothing written.
    void frozenLineKeepsAssetAndQuantity_data()
    {
        QTest::addColumn<bool>("byNumber");
        QTest::newRow("by code") << false;
        QTest::newRow("by inventory number") << true;
    }
    void frozenLineKeepsAssetAndQuantity()
    {
        QFETCH(bool, byNumber);
        TestSession t;
        const qint64 line = frozenLine(t, byNumber);
        QVERIFY(line != 0);
        QVERIFY(lineField(t, line, "oznaka").toBool());
        const Decimal a1r = lineField(t, line, "a1r").value<Decimal>();
        QCOMPARE(a1r, byNumber ? d("100") : d("300"));
        QVERIFY(!doc::disposalLineChangeAllowed(t.session(), line));
        QCOMPARE(t.prompter().lastMessage(), u("Stavka je zaključana (starija od 33 dana); njezina vrijednost se više ne mijenja."));
        if (byNumber) {
            setLine(t, line, {{QStringLiteral("broj"), QStringLiteral("000005/2")}});
            QVERIFY(!doc::disposalNumberChanged(t.session(), line, QStringLiteral("000005/1")));
            QCOMPARE(rashodOf(t, "000005/1"), QDate(2026, 2, 1));
            QCOMPARE(rashodOf(t, "000005/2"), QDate());
        } else {
            osa::store::buildArosa(t.session());
            osa::test::pickKey(t.prompter(), QStringLiteral("000005"));
            QVERIFY(!doc::pickDisposalAsset(t.session(), line));
            QCOMPARE(t.prompter().picks.size(), 0);
        }
        QCOMPARE(lineField(t, line, "a1r").value<Decimal>(), a1r);
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), byNumber ? d("1") : d("3"));

        // A line not yet valued, though marked, may still change: it takes its values then.
        setLine(t, line, {{QStringLiteral("a1r"), v(Decimal())}, {QStringLiteral("a2r"), v(Decimal())}});
        QVERIFY(doc::disposalLineChangeAllowed(t.session(), line));
    }

    // The line dialog (F9) may change the quantity and the date of a line not frozen; on a frozen
    // line both go back with the message, while what it changed on the asset stays.
    void lineDialogOnFrozenLine_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::newRow("frozen") << true;
        QTest::newRow("not frozen") << false;
    }
    void lineDialogOnFrozenLine()
    {
        QFETCH(bool, frozen);
        TestSession t;
        const qint64 line = frozenLine(t, false);
        if (!frozen)
            t.db().exec(QStringLiteral("UPDATE promet SET oznaka = 0"));
        const QVariantMap before = t.store().read(store::Table::promet, line);
        QVERIFY(osa::reg::prepareLineEdit(t.session(), line));
        osa::reg::AssetEntry e = t->reg.entry;
        e.kol = d("2");
        e.datum = QDate(2026, 2, 2);
        e.imeosa = u("Računalo novo");
        QVERIFY(osa::reg::saveLineEdit(t.session(), e));
        QCOMPARE(doc::disposalLineEdited(t.session(), line, before), !frozen);
        QCOMPARE(lineField(t, line, "kol").value<Decimal>(), frozen ? d("3") : d("2"));
        QCOMPARE(lineField(t, line, "datum").toDate(), frozen ? QDate(2026, 2, 1) : QDate(2026, 2, 2));
        QCOMPARE(lineField(t, line, "a1r").value<Decimal>(), frozen ? d("300") : d("200"));
        QCOMPARE(t.prompter().messages.size(), frozen ? 1 : 0);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT imeosa FROM osa WHERE sosa = '000005'")), u("Računalo novo"));
    }

    // A number is on one disposal line at most: typed again on the same document or on another, or
    // already disposed of, it is refused naming the document (or the date), nothing is written and
    // the stock stays.
    void numberOnOneLineOnly_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        QTest::newRow("same document") << u("same") << u("Inventurni broj 000005/1 je već na temeljnici rashoda broj 2.");
        QTest::newRow("another document") << u("other") << u("Inventurni broj 000005/1 je već na temeljnici rashoda broj 2.");
        QTest::newRow("disposed of, on no line") << u("none") << u("Inventurni broj 000005/3 je već rashodovan 05/05/2025.");
    }
    void numberOnOneLineOnly()
    {
        QFETCH(QString, where);
        QFETCH(QString, message);
        TestSession t;
        stockOfTen(t);
        osa::test::numberRow(t, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
        osa::test::numberRow(t, QStringLiteral("000005/3"), QStringLiteral("000005"), QStringLiteral("000001"), "1",
                             QDate(2025, 5, 5));
        osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true); // number 2
        const qint64 first = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
        QVERIFY(doc::disposalNumberChanged(t.session(), first, QString()));
        const Decimal stock = doc::disposalStock(t.session(), QStringLiteral("000005"));
        if (where == QLatin1String("other"))
            osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 3, 1), true);
        const QString typed = where == QLatin1String("none") ? QStringLiteral("000005/3") : QStringLiteral("000005/1");
        const qint64 second = t.store().append(store::Table::promet, {{QStringLiteral("broj"), typed}});
        QVERIFY(!doc::disposalNumberChanged(t.session(), second, QString()));
        QCOMPARE(t.prompter().lastMessage(), message);
        QCOMPARE(lineField(t, second, "sosa").toString(), QString());
        QCOMPARE(doc::disposalStock(t.session(), QStringLiteral("000005")), stock);
        QCOMPARE(rashodOf(t, "000005/1"), QDate(2026, 2, 1));
        QCOMPARE(rashodOf(t, "000005/3"), QDate(2025, 5, 5));
    }

    // A number two lines hold (written before numbers were checked): deleting one line keeps the
    // number disposed of, deleting the other frees it.
    void deleteFreesANumberNoOtherLineHolds()
    {
        TestSession t;
        stockOfTen(t);
        osa::test::numberRow(t, QStringLiteral("000009/1"), QStringLiteral("000005"), QStringLiteral("000001"), "1",
                             QDate(2026, 2, 1));
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true);
        const QVariantMap number{{QStringLiteral("broj"), QStringLiteral("000009/1")}};
        const qint64 one = t.addLine(ra, QStringLiteral("000009"), QDate(2026, 2, 1), d("1"), {}, {}, number);
        const qint64 two = t.addLine(ra, QStringLiteral("000009"), QDate(2026, 2, 1), d("1"), {}, {}, number);
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDisposalNumberLine(t.session(), one));
        QCOMPARE(rashodOf(t, "000009/1"), QDate(2026, 2, 1));
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDisposalNumberLine(t.session(), two));
        QCOMPARE(rashodOf(t, "000009/1"), QDate());
    }

    // Deleting a whole disposal document frees only the numbers that no line of another document
    // still disposes of (older data can hold one number on two documents).
    void deletedDocumentFreesOnlyItsOwnNumbers()
    {
        TestSession t;
        stockOfTen(t);
        for (const char *broj : {"000005/1", "000005/2"})
            osa::test::numberRow(t, QString::fromUtf8(broj), QStringLiteral("000005"), QStringLiteral("000001"), "1",
                                 QDate(2026, 2, 1));
        const QString first = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true);
        const QString second = QStringLiteral("DRUGI00*ra");
        t.db().exec(QStringLiteral("UPDATE tem SET codedok = '%1' WHERE codedok = '%2'")
                        .arg(second, t.addDocument(QStringLiteral("ra"), QDate(2026, 2, 1))));
        for (const char *broj : {"000005/1", "000005/2"})
            t.addLine(first, QStringLiteral("000005"), QDate(2026, 2, 1), d("1"), {}, {}, {{QStringLiteral("broj"), u(broj)}});
        t.addLine(second, QStringLiteral("000005"), QDate(2026, 2, 1), d("1"), {}, {},
                  {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDocument(t.session(), temRecno(t, first)));
        QCOMPARE(rashodOf(t, "000005/1"), QDate(2026, 2, 1)); // still disposed of by the second document
        QCOMPARE(rashodOf(t, "000005/2"), QDate());
    }

    // A disposal's new date in the register values its open lines on that date at once, as its
    // printout would: the figures do not wait for a page.
    void newDocumentDateValuesTheLinesAgain()
    {
        TestSession t;
        stockOfTen(t); // 10 at 100,00 on 10/01/2025
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 5, 1));
        t.addLine(pr, QStringLiteral("000005"), QDate(2026, 5, 1), d("10"), d("200"));
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 3, 1));
        QVERIFY(doc::addDisposalLine(t.session(), ra, QStringLiteral("000005"), d("2")) != 0);
        const auto disposedGross = [&] {
            return Decimal::fromRaw(t.db().scalarInt(
                QStringLiteral("SELECT coalesce(sum(a1r), 0) FROM promet WHERE deleted = 0 AND codedok = '%1'").arg(ra)));
        };
        QCOMPARE(disposedGross(), d("200")); // 10 × 100 × 2 / 10
        doc::rewriteLineDates(t.session(), ra, QDate(2026, 6, 1));
        QCOMPARE(disposedGross(), d("300")); // (1.000 + 2.000) × 2 / 20
        doc::valueDisposal(t.session(), ra);
        QCOMPARE(disposedGross(), d("300"));
    }

    // A line by number carries its asset's name, accounts and funding source (the printout's name
    // and recapitulation by account read them), and is valued at once.
    void numberLineCarriesItsAsset()
    {
        TestSession t;
        stockOfTen(t);
        t.db().exec(QStringLiteral("UPDATE osa SET izvor = '91111' WHERE sosa = '000005'"));
        osa::test::numberRow(t, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
        osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true);
        const qint64 line = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
        QVERIFY(doc::disposalNumberChanged(t.session(), line, QString()));
        QCOMPARE(lineField(t, line, "imeosa").toString(), u("Računalo"));
        QCOMPARE(lineField(t, line, "racun").toString(), u("02211"));
        QCOMPARE(lineField(t, line, "racun1").toString(), u("02921"));
        QCOMPARE(lineField(t, line, "izvor").toString(), u("91111"));
        QCOMPARE(lineField(t, line, "a1r").value<Decimal>(), d("100"));
    }

    // The location column finds a disposed number although the numbers screen of its location
    // (numbers in use only) or of another asset left its view on brojevi.
    void locationShownWhateverTheNumbersView_data()
    {
        QTest::addColumn<bool>("byLocation");
        QTest::newRow("numbers of the location") << true;
        QTest::newRow("numbers of another asset") << false;
    }
    void locationShownWhateverTheNumbersView()
    {
        QFETCH(bool, byLocation);
        TestSession t;
        stockOfTen(t);
        t.addLocation(QStringLiteral("2"), u("Učionica"));
        osa::test::numberRow(t, QStringLiteral("000002/10"), QStringLiteral("000005"), QStringLiteral("2"));
        if (byLocation)
            osa::reg::prepareLocationNumbers(t.session(), QStringLiteral("2"));
        else
            osa::reg::prepareAssetNumbers(t.session(), QStringLiteral("000007"));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2026, 2, 1));
        t.db().exec(QStringLiteral("UPDATE tem SET codedok = '") + ra.left(7) + QStringLiteral("*ra' WHERE codedok = '")
                    + ra + QStringLiteral("'"));
        QVERIFY(doc::openDocument(t.session(), temRecno(t, ra.left(7) + QStringLiteral("*ra"))));
        const qint64 line = t.store().append(store::Table::promet, {{QStringLiteral("broj"), QStringLiteral("000002/10")}});
        QVERIFY(doc::disposalNumberChanged(t.session(), line, QString()));
        QCOMPARE(osa::lookups::kojitecaj3(t.session(), QStringLiteral("000002/10")), u("2 Učionica"));
    }

    // "dodaj" lists the numbers with an asset and without rashod, by their numeric value, and
    // appends the chosen one as if typed.
    void addNumberFromList()
    {
        TestSession t;
        stockOfTen(t);
        osa::test::numberRow(t, QStringLiteral("000005/10"), QStringLiteral("000005"), QStringLiteral("000001"));
        osa::test::numberRow(t, QStringLiteral("000005/9"), QStringLiteral("000005"), QStringLiteral("000001"));
        // Of the four numbers two must not be offered: this one already has a disposal date, and
        // "8/1" below belongs to no asset.
        osa::test::numberRow(t, QStringLiteral("000005/3"), QStringLiteral("000005"), QStringLiteral("000001"), "1",
                             QDate(2025, 1, 1));
        osa::test::numberRow(t, QStringLiteral("8/1"), QString(), QStringLiteral("000001"));
        const QString ra = osa::test::openNewDocument(t, QStringLiteral("ra"), QDate(2026, 2, 1), true);
        osa::test::pickKey(t.prompter(), QStringLiteral("000005/10"));
        // Takes neither a document nor a line; the new line goes to the open document, and its
        // record number is returned, or 0 when nothing is added.
        const qint64 line = doc::addDisposalNumber(t.session());
        QVERIFY(line != 0);
        const osa::PickList shown = t.prompter().picks.last().rows;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].key, u("000005/10"));
        // The key is the bare number that goes into the line, while the text shown adds the name
        // of its asset.
        QCOMPARE(shown[1].text, u("000005/9 Računalo"));
        QCOMPARE(lineField(t, line, "codedok").toString(), ra);
        QCOMPARE(rashodOf(t, "000005/10"), QDate(2026, 2, 1));
        // The view moves to the added line, so that the next action applies to it.
        QCOMPARE(t->view(store::Table::promet).current(), line);
        // Nothing chosen: nothing added.
        QCOMPARE(doc::addDisposalNumber(t.session()), 0);
        QCOMPARE(liveLines(t, ra), 1);
    }
};

// Creates a core application without a graphical one, so no display is needed, and dialogs are
// replaced by the session's prompter.
QTEST_GUILESS_MAIN(TestDisposalLines)
#include "tst_disposallines.moc"
