/*
 * Checks that a closed year refuses writes to its dated documents and lines, and that other work
 * goes on. The tests build a Register first and close 2025 afterwards, since its 2025 rows could
 * not be entered once the year is closed. A Writer value picks one way of changing the data,
 * write() carries it out, and contents() taken before and after shows whether anything moved. The
 * later tests cover several closed years, rollback of a larger action, and how opening the store
 * brings the guard triggers in line with the zakljucanegodine table.
 */
#include "counts/countlines.h"
#include "documents/depreciationdocument.h"
#include "documents/disposalvaluation.h"
#include "documents/register.h"
#include "fixtures/testsession.h"
#include "register/assetentry.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "session/obaze.h"
#include "store/schema.h"
#include "store/store.h"

#include <QTest>

using osa::test::d;
using osa::test::TestSession;
using osa::test::v;
namespace doc = osa::documents;
namespace store = osa::store;
using store::Table;

namespace {

// Every column of every row of the tables a closed year guards, and of those a refused action
// writes before or instead (the assets, the placements), as one text.
QString contents(TestSession &t)
{
    // Rows are read in recno order, so two texts differ only when the data does, not because
    // SQLite returned the rows in another order.
    QString out;
    for (const char *table : {"tem", "promet", "osa", "tkokamo", "brojevi"}) {
        store::Statement st = t.db().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY recno").arg(QLatin1String(table)));
        while (st.step()) {
            // The separator after each value keeps neighbouring columns apart: 1 and 23 give
            // "1|23|", while 12 and 3 give "12|3|".
            for (int c = 0; c < st.columnCount(); ++c)
                out += st.text(c) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Finds the header's record number by document code, which is what the store's update calls need.
// Returns 0 when no header has that code; deleted headers are not filtered out.
qint64 temRecno(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT recno FROM tem WHERE codedok = ?1"));
    st.bind(1, codedok);
    return st.step() ? st.integer(0) : 0;
}

// Closes a year through lockYear(); unlockYear() is the way back. The time and the name are fixed
// filler that no test here checks.
void close(TestSession &t, int year)
{
    store::lockYear(t.db(), {year, QStringLiteral("01/02/2026 10:00:00"), QStringLiteral("računovođa")});
}

// A register with an acquisition, a disposal and a count of 2025 and an acquisition of 2026.
struct Register
{
    // Must run while 2025 is still open. The account, group, asset and location come first because
    // the lines refer to them by code. The quantities agree: 4 acquired less 1 disposed leaves the
    // 3 that the count records.
    explicit Register(TestSession &t)
    {
        t.addAccount(QStringLiteral("0221"), QStringLiteral("Uredska oprema"), QStringLiteral("0292"));
        t.addGroup(QStringLiteral("G1"), QStringLiteral("Oprema"), d("20"));
        t.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"), QStringLiteral("0221"), QStringLiteral("G1"));
        t.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        pr2025 = t.addDocument(QStringLiteral("pr"), QDate(2025, 3, 15), QStringLiteral("primka 2025"));
        line2025 = t.addLine(pr2025, QStringLiteral("A1"), QDate(2025, 3, 15), d("4"), d("100"));
        ra2025 = t.addDocument(QStringLiteral("ra"), QDate(2025, 11, 20), QStringLiteral("rashod 2025"));
        // The disposal is entered without an amount, which leaves valueDisposal() something to
        // write.
        disposal2025 = t.addLine(ra2025, QStringLiteral("A1"), QDate(2025, 11, 20), d("1"), {});
        in2025 = t.addDocument(QStringLiteral("in"), QDate(2025, 12, 31), QStringLiteral("inventura 2025"));
        t.addLine(in2025, QStringLiteral("A1"), QDate(2025, 12, 31), d("3"), {}, {},
                  {{QStringLiteral("kolinv"), v(d("3"))}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
        // The 2026 rows lie outside the closed year: they serve as rows that must stay writable,
        // and as a document to be moved into 2025.
        pr2026 = t.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1), QStringLiteral("primka 2026"));
        line2026 = t.addLine(pr2026, QStringLiteral("A1"), QDate(2026, 2, 1), d("1"), d("50"));
    }
    // The strings are document codes (codedok); the numbers below are record numbers of lines in
    // promet.
    QString pr2025, ra2025, in2025, pr2026;
    qint64 line2025 = 0, disposal2025 = 0, line2026 = 0;
};

// A new value needs both a case in write() and a row in writersRefused_data(); without the row it
// is never tried.
enum class Writer {
    NewDocument,
    NewDepreciation,
    Renumber,
    Describe,
    DateOut,
    DateIn,
    DeleteDocument,
    PurgeDocument,
    NewLine,
    ChangeLine,
    LineDatesRewritten,
    DeleteLine,
    PurgeLine,
    AssetCodeChanged,
    LineAccountChanged,
    DisposalValued,
    CountWrittenBack,
};

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, which is why the
// unnamed namespace is closed before it and opened again after it. The test table's Writer column
// relies on it.
Q_DECLARE_METATYPE(Writer)

namespace {

// Carries out one change and lets a StoreError pass to the caller. writersRefused() calls it twice
// on the same register, first refused and then allowed, so a case may not depend on anything its
// refused run left behind. Some cases use the store, some the document functions and some plain
// SQL, so the refusal has to hold for every one of these routes.
void write(TestSession &t, const Register &r, Writer w)
{
    store::Store &s = t.store();
    switch (w) {
    case Writer::NewDocument: {
        doc::NewDocumentFields f{77, false, QDate(2025, 6, 1), QStringLiteral("primka"), {}};
        doc::createDocument(t.session(), doc::NewKind::Acquisition, f);
        break;
    }
    case Writer::NewDepreciation: {
        doc::DepreciationFields f;
        f.broj = 78;
        f.datum = QDate(2025, 12, 31);
        f.godina = 2025;
        f.opis = QStringLiteral("amortizacija 2025");
        doc::createDepreciationDocument(t.session(), f);
        break;
    }
    case Writer::Renumber:
        s.update(Table::tem, temRecno(t, r.pr2025), {{QStringLiteral("brojtem"), 99}});
        break;
    case Writer::Describe:
        s.update(Table::tem, temRecno(t, r.pr2025), {{QStringLiteral("imetem"), QStringLiteral("drugi opis")}});
        break;
    case Writer::DateOut:
        // The new date is in an open year, so the refusal has to come from the date the row had
        // before.
        s.update(Table::tem, temRecno(t, r.pr2025), {{QStringLiteral("datumtem"), QDate(2026, 1, 2)}});
        break;
    case Writer::DateIn:
        // The opposite case: the row's old date is in open 2026, and only the new one falls in the
        // closed year.
        s.update(Table::tem, temRecno(t, r.pr2026), {{QStringLiteral("datumtem"), QDate(2025, 12, 30)}});
        break;
    case Writer::DeleteDocument:
        // The answer is queued before the call so that it is waiting when the deletion asks for
        // confirmation.
        t.prompter().confirmAnswers << QStringLiteral("Da");
        doc::deleteDocument(t.session(), temRecno(t, r.ra2025));
        break;
    case Writer::PurgeDocument:
        // Removes the record itself instead of marking it deleted, and goes past the store, so a
        // check made only in the store's own methods would not catch it.
        t.db().exec(QStringLiteral("DELETE FROM tem WHERE codedok = '%1'").arg(r.pr2025));
        break;
    case Writer::NewLine:
        s.append(Table::promet, {{QStringLiteral("codedok"), r.pr2025}, {QStringLiteral("sosa"), QStringLiteral("A1")},
                                 {QStringLiteral("datum"), QDate(2025, 3, 15)}, {QStringLiteral("kol"), v(d("1"))}});
        break;
    case Writer::ChangeLine:
        s.update(Table::promet, r.line2025, {{QStringLiteral("iznos"), v(d("101"))}});
        break;
    case Writer::LineDatesRewritten: {
        // When the rewriting throws, commit() is not reached and the transaction is undone as it
        // goes out of scope.
        store::Transaction tx(t.db());
        doc::rewriteLineDates(t.session(), r.pr2025, QDate(2026, 1, 5));
        tx.commit();
        break;
    }
    case Writer::DeleteLine:
        s.markDeleted(Table::promet, r.line2025);
        break;
    case Writer::PurgeLine:
        t.db().exec(QStringLiteral("DELETE FROM promet WHERE recno = %1").arg(r.line2025));
        break;
    case Writer::AssetCodeChanged: {
        osa::reg::AssetEntry entry;
        // Record 1 is asset A1, the one asset Register adds. Its lines of 2025 carry the code, so
        // giving the asset the code B7 would alter rows of the closed year.
        osa::reg::loadAssetEntry(t.session(), 1, entry);
        entry.sosa = QStringLiteral("B7");
        osa::reg::saveAssetEdit(t.session(), 1, entry);
        break;
    }
    case Writer::LineAccountChanged:
        // Only the account changes, and this is refused with the text about code and account, not
        // with the general one for changed lines.
        s.update(Table::promet, r.line2025, {{QStringLiteral("racun"), QStringLiteral("0222")}});
        break;
    case Writer::DisposalValued:
        doc::valueDisposal(t.session(), r.ra2025);
        break;
    case Writer::CountWrittenBack:
        osa::counts::writeBack(t.session(), r.in2025, osa::counts::WriteBack::Counted);
        break;
    }
}

} // namespace

class TestClosedYears : public QObject
{
    Q_OBJECT

private slots:
    // Every way a dated row is written is refused in a closed year, with the year and what was
    // refused, and leaves the register as it was; the same write passes once the year is open.
    void writersRefused_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("refused");
        // These are the openings of the expected messages; the rows add the verb for the refused
        // action.
        const QString docText = QStringLiteral("temeljnica s datumom u toj godini ne može se ");
        const QString lineText = QStringLiteral("stavka s datumom u toj godini ne može se ");
        const QString codeText = QStringLiteral("šifra i račun osnovnog sredstva ne mogu se promijeniti");
        QTest::newRow("new document") << Writer::NewDocument << docText + QStringLiteral("napraviti.");
        QTest::newRow("depreciation run") << Writer::NewDepreciation << docText + QStringLiteral("napraviti.");
        QTest::newRow("renumbered") << Writer::Renumber << docText + QStringLiteral("mijenjati ni prenumerirati.");
        // The text stops short of "ni prenumerirati." because the test compares only the beginning
        // of the message; the row above pins the full wording.
        QTest::newRow("description") << Writer::Describe << docText + QStringLiteral("mijenjati");
        QTest::newRow("date out of the year") << Writer::DateOut << docText + QStringLiteral("mijenjati");
        QTest::newRow("date into the year") << Writer::DateIn << docText + QStringLiteral("mijenjati");
        QTest::newRow("document deleted") << Writer::DeleteDocument << docText + QStringLiteral("brisati.");
        QTest::newRow("document record erased") << Writer::PurgeDocument << docText + QStringLiteral("brisati.");
        QTest::newRow("line entered") << Writer::NewLine << lineText + QStringLiteral("unijeti.");
        QTest::newRow("line changed") << Writer::ChangeLine << lineText + QStringLiteral("mijenjati.");
        QTest::newRow("line dates rewritten") << Writer::LineDatesRewritten << lineText + QStringLiteral("mijenjati.");
        QTest::newRow("line deleted") << Writer::DeleteLine << lineText + QStringLiteral("brisati.");
        QTest::newRow("line record erased") << Writer::PurgeLine << lineText + QStringLiteral("brisati.");
        QTest::newRow("asset code changed") << Writer::AssetCodeChanged << codeText;
        QTest::newRow("line account changed") << Writer::LineAccountChanged << codeText;
        QTest::newRow("disposal valued") << Writer::DisposalValued << lineText + QStringLiteral("mijenjati.");
        QTest::newRow("count written back") << Writer::CountWrittenBack
                                            << QStringLiteral("inventura s datumom u toj godini ne može se upisati");
    }
    void writersRefused()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, refused);
        TestSession t;
        const Register r(t);
        close(t, 2025);
        const QString before = contents(t);
        // Stays empty when nothing is thrown, and the check of the beginning then fails, so a
        // write that slips through is noticed.
        QString message;
        try {
            write(t, r, writer);
        } catch (const store::StoreError &e) {
            message = e.message();
        }
        // For Renumber the message has to begin "Godina 2025 je zaključana: temeljnica s datumom u
        // toj godini ne može se mijenjati ni prenumerirati."
        QVERIFY2(message.startsWith(QStringLiteral("Godina 2025 je zaključana: ") + refused), qPrintable(message));
        QCOMPARE(contents(t), before);

        store::unlockYear(t.db(), 2025);
        // Runs outside the try block, so an exception now fails the test. The contents must differ
        // afterwards, which proves that the write really changes something and that only the
        // closed year had stopped it.
        write(t, r, writer);
        QVERIFY(contents(t) != before);
    }

    // What carries no figure of the year still works in it: marks, the empty row a disposal screen
    // offers, the opening of its documents, a write that changes nothing, and other years.
    void figuresStay_data()
    {
        // The number selects the case in figuresStay(), so rows and cases have to be kept in step.
        QTest::addColumn<int>("what");
        QTest::newRow("line marked") << 0;
        QTest::newRow("empty row added and removed") << 1;
        QTest::newRow("disposal opened after 33 days") << 2;
        QTest::newRow("unchanged value written") << 3;
        QTest::newRow("line of another year changed") << 4;
        QTest::newRow("document of another year renumbered") << 5;
    }
    void figuresStay()
    {
        QFETCH(int, what);
        TestSession t;
        const Register r(t);
        close(t, 2025);
        store::Store &s = t.store();
        switch (what) {
        case 0:
            // Both fields are marks on the line; its quantity, amount, date and codes are left as
            // they are.
            s.update(Table::promet, r.line2025, {{QStringLiteral("oznaka"), true}, {QStringLiteral("printaj1"), true}});
            QCOMPARE(s.read(Table::promet, r.line2025).value(QStringLiteral("oznaka")).toBool(), true);
            break;
        case 1: {
            // The row has only a document code and a date, with no asset, quantity or amount, so
            // it may be both added and marked deleted in the closed year.
            const qint64 row = s.append(Table::promet, {{QStringLiteral("codedok"), r.ra2025},
                                                        {QStringLiteral("datum"), QDate(2025, 11, 20)}});
            s.markDeleted(Table::promet, row);
            break;
        }
        case 2: {
            // Opening a disposal of the closed year must return the document and not fail on a
            // write made along the way. The check of the optional comes first because the next
            // line dereferences it.
            const std::optional<doc::OpenDocument> opened = doc::openDocument(t.session(), temRecno(t, r.ra2025));
            QVERIFY(opened);
            QCOMPARE(opened->codedok, r.ra2025);
            break;
        }
        case 3:
            // Register entered this line with quantity 4, so writing 4 again changes nothing and
            // must not be refused.
            s.update(Table::promet, r.line2025, {{QStringLiteral("kol"), v(d("4"))}});
            break;
        case 4:
            s.update(Table::promet, r.line2026, {{QStringLiteral("kol"), v(d("2"))}});
            QCOMPARE(s.read(Table::promet, r.line2026).value(QStringLiteral("kol")).value<osa::Decimal>(), d("2"));
            break;
        case 5:
            // There is nothing to compare here: the case passes when no StoreError is thrown.
            s.update(Table::tem, temRecno(t, r.pr2026), {{QStringLiteral("brojtem"), 40}});
            break;
        }
    }

    // With several years closed, each refusal names the year its row is dated in.
    void eachRefusalNamesItsYear_data()
    {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("refused"); // empty: written
        // The last day of 2023 and the first day of 2024 stand side by side, to show that the
        // limit falls exactly between the years and that 2024 stays open between two closed ones.
        QTest::newRow("2023") << QDate(2023, 12, 31) << "Godina 2023 je zaključana: ";
        QTest::newRow("2024") << QDate(2024, 1, 1) << "";
        QTest::newRow("2025") << QDate(2025, 7, 1) << "Godina 2025 je zaključana: ";
        // A document without a date belongs to no year, so no closed year holds it back.
        QTest::newRow("no date") << QDate() << "";
    }
    void eachRefusalNamesItsYear()
    {
        QFETCH(QDate, datum);
        QFETCH(QString, refused);
        TestSession t;
        // The later year is closed first, so the result may not depend on the years being closed
        // in ascending order.
        close(t, 2025);
        close(t, 2023);
        QString message;
        try {
            t.addDocument(QStringLiteral("pr"), datum);
        } catch (const store::StoreError &e) {
            message = e.message();
        }
        // With an empty expected text this compares two empty strings and would pass whatever
        // happened; the next line then requires that there was no message at all.
        QCOMPARE(message.left(refused.size()), refused);
        QCOMPARE(message.isEmpty(), refused.isEmpty());
    }

    // A refused write inside a larger action takes the action's earlier writes back with it.
    void refusalRollsBackTheAction()
    {
        TestSession t;
        const Register r(t);
        close(t, 2025);
        const QString before = contents(t);
        // The lambda is called on the spot, which lets the macro take several statements as one
        // expression. The first update, of a 2026 line from 1 to 9, is allowed; the second throws
        // before commit(), and the final comparison requires the first to be gone as well.
        QVERIFY_THROWS_EXCEPTION(store::StoreError, [&] {
            store::Transaction tx(t.db());
            t.store().update(Table::promet, r.line2026, {{QStringLiteral("kol"), v(d("9"))}});
            t.store().update(Table::promet, r.line2025, {{QStringLiteral("kol"), v(d("9"))}});
            tx.commit();
        }());
        QCOMPARE(contents(t), before);
    }

    // The table is the truth: a database without it gets it at its next writable opening, a year
    // listed without its guard gets it, and the guard of a year no longer listed goes.
    void openingMatchesTheGuardToTheTable()
    {
        TestSession t;
        const Register r(t);
        const QString folder = t.folder();
        // Puts the database back to a state without the table and with a lower version number, so
        // that the next opening has to create the table and raise the version.
        t.db().exec(QStringLiteral("DROP TABLE zakljucanegodine; PRAGMA user_version = 1"));
        t.store().open(folder);
        QCOMPARE(t.db().scalarInt(QStringLiteral("PRAGMA user_version")), qint64(store::SchemaVersion));
        QVERIFY(t.db().tableExists(QStringLiteral("zakljucanegodine")));

        // Written straight into the table, past lockYear(), so the year is listed without its
        // guard having been set up for it.
        t.db().exec(QStringLiteral("INSERT INTO zakljucanegodine (godina) VALUES (2025)"));
        close(t, 2024);
        // The reverse: 2024 was closed properly, but its row is removed past unlockYear(), so its
        // guard has to be cleared at the next opening.
        t.db().exec(QStringLiteral("DELETE FROM zakljucanegodine WHERE godina = 2024"));
        t.store().open(folder);
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 t.store().update(Table::promet, r.line2025, {{QStringLiteral("kol"), v(d("2"))}}));
        // Throws, and so fails the test, if the guard of 2024 outlived its row.
        t.addDocument(QStringLiteral("pr"), QDate(2024, 4, 4));
        QCOMPARE(store::closedYears(t.db()).size(), size_t(1));

        // Once no year is closed, no guard is left to pay for.
        store::unlockYear(t.db(), 2025);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                                 "name LIKE 'zakljucano%'")),
                 qint64(0));
    }

    // The opening's repairs leave a closed year's rows alone instead of stopping the opening.
    void openingRepairsSpareAClosedYear()
    {
        TestSession t;
        const Register r(t);
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2025, 5, 5));
        // The correction has an amount but no quantity, which is what obaze() would set to one. It
        // is entered before the year is closed, as is the orphan below.
        const qint64 correction = t.addLine(io, QStringLiteral("A1"), QDate(2025, 5, 5), {}, d("30"));
        // No header in tem has this code, so obaze() would create one, dated in the closed year.
        const qint64 orphan = t.addLine(QStringLiteral("0000abcdpr"), QStringLiteral("A1"), QDate(2025, 7, 7), d("1"), d("5"));
        close(t, 2025);
        const store::ObazeReport report = store::obaze(t.session());
        QCOMPARE(report.quantitiesSetToOne, 0);
        QCOMPARE(report.headersCreated, 0);
        QVERIFY(t.store().read(Table::promet, correction).value(QStringLiteral("kol")).value<osa::Decimal>().isZero());
        // The orphan line must also still be there: sparing it means neither giving it a header
        // nor dropping it.
        QVERIFY(!t.store().read(Table::promet, orphan).isEmpty());

        // With the year open again the same two rows are repaired, one quantity and one header,
        // which shows that the zeros above came from the closed year and not from there being
        // nothing to repair.
        store::unlockYear(t.db(), 2025);
        const store::ObazeReport opened = store::obaze(t.session());
        QCOMPARE(opened.quantitiesSetToOne, 1);
        QCOMPARE(opened.headersCreated, 1);
    }
};

// Runs the tests with a QCoreApplication and without any GUI.
QTEST_GUILESS_MAIN(TestClosedYears)
#include "tst_closedyears.moc"
