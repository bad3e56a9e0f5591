/*
 * Exercises the document register, the tem table, together with the promet lines that belong to
 * each document: proposing, creating, redating, opening, finding and deleting documents, and the
 * pages and totals made from them. Each test fills a fresh TestSession through the fixtures, which
 * return a document's code; temRecno turns that code into the record number that opening and
 * deleting take. Answers and picks for the prompter are queued before a call, and its questions
 * and messages are read afterwards. The expected proposals and freeze limits rest on 22 December
 * 2026 as the session's current day. Deletion only marks rows, so the counts of what is left test
 * the deleted flag.
 */
#include "counts/countopening.h"
#include "documents/accounttotals.h"
#include "documents/acquisitionlines.h"
#include "documents/depreciationrun.h"
#include "documents/documentlist.h"
#include "documents/register.h"
#include "documents/registerlines.h"
#include "fixtures/files.h"
#include "fixtures/readonlyfolder.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "session/obaze.h"
#include "store/schema.h"

#include <QFile>
#include <QTest>

using osa::test::d;
using osa::test::TestSession;
using osa::test::v;
namespace doc = osa::documents;
namespace store = osa::store;
using store::Table;
using osa::Decimal;

namespace {

// Returns 0 when no document has the code. The query does not look at the deleted flag, so a
// document marked as deleted is found as well.
qint64 temRecno(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT recno FROM tem WHERE codedok = ?1"));
    st.bind(1, codedok);
    return st.step() ? st.integer(0) : 0;
}

// A disposal by inventory number: "*" in position 8 of its code.
QString addDisposalByNumber(TestSession &t, const QDate &date)
{
    // Seven characters of the stamp and the three of "*ra" give the usual ten, with the star at
    // index 7 counted from 0 and the kind in the last two. The row is appended directly, with the
    // next free brojtem, because the screen is chosen from the code when the document is opened.
    const QString code = t.nextStamp().left(7) + QStringLiteral("*ra");
    t.store().append(Table::tem, {{QStringLiteral("brojtem"), t.store().nextNumber(Table::tem, QStringLiteral("brojtem"))},
                                  {QStringLiteral("codedok"), code},
                                  {QStringLiteral("datumtem"), date},
                                  {QStringLiteral("imetem"), QStringLiteral("rashod")}});
    return code;
}

// The count comes from the documents code itself, not from a query of its own, so the tests rely
// on temstavki leaving deleted lines out: after a document is deleted it has to give 0.
qint64 liveLines(TestSession &t, const QString &codedok)
{
    return doc::temstavki(t.session(), codedok);
}

// A field that is absent, or that holds another type, comes back as a default Decimal and not as
// an error, so the field name has to be exact, above all where a test expects zero.
Decimal decimalField(TestSession &t, Table table, qint64 recno, const char *field)
{
    return t.store().read(table, recno).value(QString::fromLatin1(field)).value<Decimal>();
}

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    // The proposal of the non-depreciation dialogs, and the number once the highest is deleted.
    void proposalAndNextNumberAfterDelete()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 10));
        t.addDocument(QStringLiteral("pr"), QDate(2026, 2, 10));
        // Documents 1 and 2 exist, so the proposal is 3. It only fills the fields: no row is
        // written until createDocument is called with them.
        doc::NewDocumentFields f = doc::proposeDocument(t.session(), doc::NewKind::Disposal);
        QCOMPARE(f.broj, 3);
        QCOMPARE(f.datum, QDate(2026, 12, 22));
        QCOMPARE(f.opis, QStringLiteral("rashod 22/12/2026"));
        QVERIFY(f.codedok.endsWith(QStringLiteral("ra")));
        // A star at this position would make it a disposal by inventory number, which opens on a
        // different line screen, so a plain disposal's code must not have one there.
        QVERIFY(f.codedok.at(7) != QLatin1Char('*'));
        QCOMPARE(f.codedok.size(), 10);

        const doc::DocumentCreation created = doc::createDocument(t.session(), doc::NewKind::Disposal, f);
        QVERIFY(created.created);
        QCOMPARE(created.broj, 3);
        // Once document 3 is deleted, the highest live number is 2 again and 3 is offered a second
        // time. Numbers are therefore not unique across live and deleted rows.
        QVERIFY(doc::deleteDocumentNumbered(t.session(), 3).deleted);
        QCOMPARE(doc::proposeDocument(t.session(), doc::NewKind::Acquisition).broj, 3);

        QCOMPARE(doc::proposeDocument(t.session(), doc::NewKind::ValueCorrection).opis,
                 QStringLiteral("investicijsko održavanje 22/12/2026"));
        const QString byNumber = doc::proposeDocument(t.session(), doc::NewKind::DisposalByNumber).codedok;
        QCOMPARE(byNumber.size(), 10);
        QCOMPARE(byNumber.mid(7), QStringLiteral("*ra"));
    }

    // A document dated other than today is described with its own date, unless the user wrote the
    // description; the second date counts from the first one, not from today.
    void descriptionFollowsTheDocumentDate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("described");
        QTest::newRow("primka") << int(doc::NewKind::Acquisition) << QString() << "primka 15/3/2026";
        QTest::newRow("inventura") << int(doc::NewKind::CountByNumber) << QString() << "inventura 15/3/2026";
        QTest::newRow("promjena vrijednosti")
            << int(doc::NewKind::ValueCorrection) << QString() << "investicijsko održavanje 15/3/2026";
        QTest::newRow("own description stays") << int(doc::NewKind::Disposal) << "rashod stolica" << "rashod stolica";
        // The text starts with exactly the description that would be proposed for today and goes
        // on with a word of the user's. Only a description equal to the proposed one as a whole
        // may be rewritten; matching just its beginning would lose "popravak".
        QTest::newRow("own description with today's date stays")
            << int(doc::NewKind::Disposal) << "rashod 22/12/2026 popravak" << "rashod 22/12/2026 popravak";
    }
    void descriptionFollowsTheDocumentDate()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, described);
        TestSession t;
        const auto k = doc::NewKind(kind);
        doc::NewDocumentFields f = doc::proposeDocument(t.session(), k);
        if (!typed.isEmpty())
            f.opis = typed;
        // Redating twice is the point here. After the first call the description ends in
        // 31/1/2026, and the second call has to recognise that text as generated from the date now
        // in the fields. Compared with today's proposal, it would look like the user's own and
        // stay at January.
        doc::redateDocument(f, k, QDate(2026, 1, 31));
        doc::redateDocument(f, k, QDate(2026, 3, 15));
        QCOMPARE(f.datum, QDate(2026, 3, 15));
        QCOMPARE(f.opis, described);
    }

    void creationRefusals_data()
    {
        QTest::addColumn<qint64>("broj");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("message");
        QTest::newRow("number taken") << qint64(1) << QDate(2026, 5, 1) << "Broj već postoji.";
        // A number of 0 stands for an empty field: creation is refused without a message. The two
        // date rows lie one day outside the accepted range on either side.
        QTest::newRow("empty number does nothing") << qint64(0) << QDate(2026, 5, 1) << "";
        QTest::newRow("date before 1900") << qint64(7) << QDate(1899, 12, 31) << "Neispravan datum";
        QTest::newRow("date after 2100") << qint64(7) << QDate(2101, 1, 1) << "Neispravan datum";
    }
    void creationRefusals()
    {
        QFETCH(qint64, broj);
        QFETCH(QDate, datum);
        QFETCH(QString, message);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 10));
        doc::NewDocumentFields f = doc::proposeDocument(t.session(), doc::NewKind::Acquisition);
        // The proposal is valid as it stands; only the number and date are replaced, so a refusal
        // can come from nothing but these two.
        f.broj = broj;
        f.datum = datum;
        const doc::DocumentCreation created = doc::createDocument(t.session(), doc::NewKind::Acquisition, f);
        QVERIFY(!created.created);
        // Only the start of the text is compared, so a message that continues after the expected
        // words passes too. The count below then shows that the one document from the setup is
        // still alone.
        QCOMPARE(created.message.text.left(message.size()), message);
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 1);
    }

    void dateChangeRewritesLineDates()
    {
        TestSession t;
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
        const QString other = t.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
        // The lines carry dates that differ from each other and from their document's, and both
        // must end up at 2 April: the rewrite goes by document, not by a matching old date. The
        // line of the other document shares 25 February with the second line and must keep it.
        const qint64 a = t.addLine(pr, QStringLiteral("1"), QDate(2026, 2, 20), d("1"), d("10"));
        const qint64 b = t.addLine(pr, QStringLiteral("2"), QDate(2026, 2, 25), d("1"), d("10"));
        const qint64 c = t.addLine(other, QStringLiteral("3"), QDate(2026, 2, 25), d("1"), d("10"));
        {
            // The caller opens and commits the transaction around the rewrite, so that the new
            // date of a document and those of its lines can be written as one step.
            store::Transaction tx(t.db());
            doc::rewriteLineDates(t.session(), pr, QDate(2026, 4, 2));
            tx.commit();
        }
        QCOMPARE(t.store().read(Table::promet, a).value(QStringLiteral("datum")).toDate(), QDate(2026, 4, 2));
        QCOMPARE(t.store().read(Table::promet, b).value(QStringLiteral("datum")).toDate(), QDate(2026, 4, 2));
        QCOMPARE(t.store().read(Table::promet, c).value(QStringLiteral("datum")).toDate(), QDate(2026, 2, 25));
    }

    void disposalFreeze_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("frozen");
        // Counted back from 22 December, 33 days is 19 November, still open to change, and 34 days
        // is 18 November, the first day that is frozen.
        QTest::newRow("33 days") << 33 << false;
        QTest::newRow("34 days") << 34 << true;
    }
    void disposalFreeze()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, frozen);
        TestSession t;
        const QDate date = QDate(2026, 12, 22).addDays(-daysAgo);
        const QString ra = t.addDocument(QStringLiteral("ra"), date);
        const qint64 line = t.addLine(ra, QStringLiteral("1"), date, d("1"), d("0"));
        // This line has no asset code and is there to be removed: opening a disposal clears such
        // lines whether or not the document is old enough to be frozen.
        t.addLine(ra, QString(), date, d("0"), d("0"));
        const auto opened = doc::openDocument(t.session(), temRecno(t, ra));
        QVERIFY(opened);
        QCOMPARE(doc::lineScreenOf(*opened), doc::LineScreen::Disposal);
        // Freezing is recorded in each line's oznaka, not in the document, so opening the document
        // writes to its lines.
        QCOMPARE(t.store().read(Table::promet, line).value(QStringLiteral("oznaka")).toBool(), frozen);
        QCOMPARE(liveLines(t, ra), 1); // the line without an asset code is gone
        QCOMPARE(t->doc.open.codedok, ra);
        QCOMPARE(t->doc.open.lineDate, date);
    }

    void emptyDisposalGetsOneLine()
    {
        TestSession t;
        const QString ra = addDisposalByNumber(t, QDate(2026, 12, 1));
        const auto opened = doc::openDocument(t.session(), temRecno(t, ra));
        QVERIFY(opened);
        QCOMPARE(doc::lineScreenOf(*opened), doc::LineScreen::DisposalByNumber);
        // A disposal without lines gets one on opening, with its own key, the document's date and
        // no asset code. That is also the kind of line that opening clears away, so the count has
        // to hold at one when the document is opened again, neither dropping to 0 nor growing to
        // 2.
        QCOMPARE(liveLines(t, ra), 1);
        store::Statement st = t.db().prepare(QStringLiteral("SELECT codepro, datum, sosa FROM promet WHERE codedok = ?1"));
        st.bind(1, ra);
        QVERIFY(st.step());
        QVERIFY(!st.text(0).isEmpty());
        QCOMPARE(st.date(1), QDate(2026, 12, 1));
        QVERIFY(st.text(2).isEmpty());
        // Opened again, the empty line stays the only one.
        QVERIFY(doc::openDocument(t.session(), temRecno(t, ra)));
        QCOMPARE(liveLines(t, ra), 1);
    }

    void depreciationOpeningFillsCounterAccounts()
    {
        TestSession t;
        // The third value is the counter-account of 0221, from which opening a depreciation
        // document fills the empty racun1 of its lines.
        t.addAccount(QStringLiteral("0221"), QStringLiteral("oprema"), QStringLiteral("0292"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"), 2026);
        const qint64 empty = t.addLine(am, QStringLiteral("1"), QDate(2026, 12, 31), d("1"), d("100"), d("10"),
                                       {{QStringLiteral("racun"), QStringLiteral("0221")}});
        // A counter-account already on the line wins over the one from the chart of accounts: 0999
        // stays although 0221 leads to 0292.
        const qint64 kept = t.addLine(am, QStringLiteral("2"), QDate(2026, 12, 31), d("1"), d("100"), d("10"),
                                      {{QStringLiteral("racun"), QStringLiteral("0221")}, {QStringLiteral("racun1"), QStringLiteral("0999")}});
        // Account 7777 is not in the chart, so there is nothing to fill in. The line keeps an
        // empty racun1 and the document still opens.
        const qint64 unknown = t.addLine(am, QStringLiteral("3"), QDate(2026, 12, 31), d("1"), d("100"), d("10"),
                                         {{QStringLiteral("racun"), QStringLiteral("7777")}});
        const auto opened = doc::openDocument(t.session(), temRecno(t, am));
        QVERIFY(opened);
        QCOMPARE(doc::lineScreenOf(*opened), doc::LineScreen::Depreciation);
        QCOMPARE(opened->heading(), QStringLiteral("amortizacija 2026 1"));
        QCOMPARE(t.store().read(Table::promet, empty).value(QStringLiteral("racun1")).toString(), QStringLiteral("0292"));
        QCOMPARE(t.store().read(Table::promet, kept).value(QStringLiteral("racun1")).toString(), QStringLiteral("0999"));
        QCOMPARE(t.store().read(Table::promet, unknown).value(QStringLiteral("racun1")).toString(), QString());
    }

    void countOpensOnFirstLocation()
    {
        TestSession t;
        const QString in = t.addDocument(QStringLiteral("in"), QDate(2026, 12, 1));
        QVERIFY(doc::openDocument(t.session(), temRecno(t, in)));
        // Without any location the count opens all the same, and the location view simply has no
        // current row, shown as 0.
        QCOMPARE(t->view(Table::tecaj).current(), 0);
        // Location 20 is added before 10, so the first location is the one with the lowest code
        // and not the one entered first.
        t.addLocation(QStringLiteral("20"), QStringLiteral("zbornica"));
        const qint64 first = t.addLocation(QStringLiteral("10"), QStringLiteral("ured"));
        QVERIFY(doc::openDocument(t.session(), temRecno(t, in)));
        QCOMPARE(t->view(Table::tecaj).current(), first);
    }

    // A folder that cannot be written still opens every kind of document, as it stands, and closes
    // it again: nothing of the opening and closing steps is written (the line without an asset code stays, no line is frozen or added,
    // no counter-account filled) and the database file is untouched.
    void openingInAReadOnlyFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("byNumber");
        QTest::addColumn<int>("screen");
        QTest::newRow("primka") << "pr" << false << int(doc::LineScreen::Acquisition);
        QTest::newRow("rashod, zamrznut") << "ra" << false << int(doc::LineScreen::Disposal);
        QTest::newRow("rashod po inv. brojevima") << "ra" << true << int(doc::LineScreen::DisposalByNumber);
        QTest::newRow("amortizacija") << "am" << false << int(doc::LineScreen::Depreciation);
        QTest::newRow("inventura") << "in" << false << int(doc::LineScreen::Count);
        QTest::newRow("inventura po inv. brojevima") << "in" << true << int(doc::LineScreen::CountByNumber);
        QTest::newRow("promjena vrijednosti") << "io" << false << int(doc::LineScreen::ValueCorrection);
    }
    void openingInAReadOnlyFolderWritesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, byNumber);
        QFETCH(int, screen);
        TestSession t;
        t.addAccount(QStringLiteral("0221"), QStringLiteral("oprema"), QStringLiteral("0292"));
        t.addLocation(QStringLiteral("10"), QStringLiteral("ured"));
        const QDate date(2026, 1, 10); // long past the disposal freeze
        QString code = t.addDocument(kind, date);
        if (byNumber) {
            // The code is changed in tem before any line is added, so the lines are stored under
            // the starred code and stay attached to their document.
            const QString starred = code.left(7) + QLatin1Char('*') + kind;
            store::Statement st = t.db().prepare(QStringLiteral("UPDATE tem SET codedok = ?1 WHERE codedok = ?2"));
            st.bind(1, starred).bind(2, code).exec();
            code = starred;
        }
        // This line is open to each of the writes that opening makes elsewhere: it is old enough
        // to be frozen in a disposal, and its account 0221 would get the counter-account 0292 in a
        // depreciation document. The next line has no asset code and would normally be removed.
        const qint64 line = t.addLine(code, QStringLiteral("1"), date, d("1"), d("100"), d("10"),
                                      {{QStringLiteral("racun"), QStringLiteral("0221")}});
        t.addLine(code, QString(), date, d("0"), d("0"));
        const qint64 recno = temRecno(t, code);
        // The order matters: the store is closed before the bytes are read, so they show the file
        // at rest, and it is opened again by obaze only after the folder has become read-only. A
        // store left open from before would still be writable.
        t.store().close();
        const QString database = t.path(store::databaseFileName());
        const QByteArray before = osa::test::fileBytes(database);

        const osa::test::ReadOnlyFolder readOnly(t.folder());
        QVERIFY(readOnly.isSet());
        store::obaze(t.session());
        QVERIFY(t.store().isReadOnly());
        const bool count = screen == int(doc::LineScreen::Count) || screen == int(doc::LineScreen::CountByNumber);
        // Counts go through their own opening function, which also selects the first location; the
        // check of sifratec further down depends on that.
        const std::optional<doc::OpenDocument> opened =
            count ? osa::counts::openCount(t.session(), recno) : doc::openDocument(t.session(), recno);
        QVERIFY(opened);
        QCOMPARE(int(doc::lineScreenOf(*opened)), screen);
        QCOMPARE(t->doc.open.codedok, code);
        QCOMPARE(liveLines(t, code), 2);
        const QVariantMap kept = t.store().read(Table::promet, line);
        QVERIFY(!kept.value(QStringLiteral("oznaka")).toBool());
        QCOMPARE(kept.value(QStringLiteral("racun1")).toString(), QString());
        if (count)
            QCOMPARE(t->counts.sifratec, QStringLiteral("10"));
        // Closing its line screen writes nothing either.
        doc::releaseDocumentLines(t.session());
        QCOMPARE(liveLines(t, code), 2);
        // The store is closed once more before the comparison, so that anything it might write on
        // closing would show up as a difference too.
        t.store().close();
        QCOMPARE(osa::test::fileBytes(database), before);
    }

    // Deleting a disposal gives its quantity back to osa.kol; one by inventory number frees its numbers.
    void deleteDisposalAddsBackAndFreesNumbers()
    {
        TestSession t;
        const qint64 asset = t.addAsset(QStringLiteral("7"), QStringLiteral("stol"));
        // The stock is set to 1 by hand, and the disposals that the fixtures add do not lower it.
        // The later figures are therefore 1 plus what the deletions give back.
        t.store().update(Table::osa, asset, {{QStringLiteral("kol"), v(d("1"))}});
        const qint64 n1 = t.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("7/1")},
                                                            {QStringLiteral("sosa"), QStringLiteral("7")},
                                                            {QStringLiteral("rashod"), QDate(2026, 12, 1)}});
        // Number 7/2 belongs to the same asset but is on no line of the document. It must keep its
        // disposal date, so numbers are freed by the lines' broj and not by asset.
        const qint64 n2 = t.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("7/2")},
                                                            {QStringLiteral("sosa"), QStringLiteral("7")},
                                                            {QStringLiteral("rashod"), QDate(2026, 11, 1)}});
        const QString ra = addDisposalByNumber(t, QDate(2026, 12, 1));
        const qint64 line = t.addLine(ra, QStringLiteral("7"), QDate(2026, 12, 1), d("1"), d("0"), {},
                                      {{QStringLiteral("broj"), QStringLiteral("7/1")}});
        // No inventory number 7/9 exists. There is nothing to free for this line, yet its quantity
        // still goes back to the asset and the deletion is not stopped.
        t.addLine(ra, QStringLiteral("7"), QDate(2026, 12, 1), d("1"), d("0"), {},
                  {{QStringLiteral("broj"), QStringLiteral("7/9")}});
        const QString plain = t.addDocument(QStringLiteral("ra"), QDate(2026, 12, 2));
        t.addLine(plain, QStringLiteral("7"), QDate(2026, 12, 2), d("2,5"), d("0"));

        // Any answer but "Da" has to leave everything in place, so the refusal is tried first on
        // the same document, with both lines counted afterwards.
        t.prompter().confirmAnswers = {QStringLiteral("X")};
        QVERIFY(!doc::deleteDocument(t.session(), temRecno(t, ra)));
        QCOMPARE(liveLines(t, ra), 2);

        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDocument(t.session(), temRecno(t, ra)));
        QCOMPARE(t.prompter().questions.last(), QStringLiteral("Zaista želite poništiti temeljnicu 1 ?"));
        QCOMPARE(liveLines(t, ra), 0);
        // The line is still in promet with deleted set to 1, so a deletion leaves its rows behind
        // and every later sum has to filter on the flag.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT deleted FROM promet WHERE recno = %1").arg(line)), 1);
        QVERIFY(!t.store().read(Table::brojevi, n1).value(QStringLiteral("rashod")).toDate().isValid());
        QCOMPARE(t.store().read(Table::brojevi, n2).value(QStringLiteral("rashod")).toDate(), QDate(2026, 11, 1));
        // Each of the two lines had kol 1, so 1 + 1 + 1 = 3. Deleting the plain disposal next adds
        // its 2,5 and gives 5,5.
        QCOMPARE(decimalField(t, Table::osa, asset, "kol"), d("3"));

        QVERIFY(doc::deleteDocumentNumbered(t.session(), 2).deleted);
        QCOMPARE(decimalField(t, Table::osa, asset, "kol"), d("5,5"));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 0);
    }

    // Older data with two documents numbered 3, a disposal and a depreciation run: deleting one
    // takes that one with its own lines and add-backs, never the other; by number alone neither goes.
    void deleteTakesOnlyTheChosenOfDocumentsSharingANumber()
    {
        TestSession t;
        const qint64 asset = t.addAsset(QStringLiteral("7"), QStringLiteral("stol"));
        t.store().update(Table::osa, asset, {{QStringLiteral("kol"), v(d("1"))}});
        // The two acquisitions take numbers 1 and 2, so the disposal becomes 3. The depreciation
        // run is then renumbered from 4 to 3 directly in the store, past the check that would
        // refuse it.
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2026, 6, 1), QStringLiteral("rashod lipanj"));
        t.addLine(ra, QStringLiteral("7"), QDate(2026, 6, 1), d("2"), d("0"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        for (int i = 0; i < 6; ++i)
            t.addLine(am, QStringLiteral("7"), QDate(2026, 12, 31), d("1"), d("100"), d("2,8125"));
        t.store().update(Table::tem, temRecno(t, am), {{QStringLiteral("brojtem"), 3}});

        // The number fits two live documents, so nothing is deleted and both are returned with
        // kind, date, description and record number. That is enough for the caller to let the user
        // choose and then delete by record number.
        const doc::DeletionByNumber refused = doc::deleteDocumentNumbered(t.session(), 3);
        QVERIFY(!refused.deleted);
        QCOMPARE(refused.found.size(), 2);
        QCOMPARE(refused.found[0].kind, QStringLiteral("rashod po šiframa"));
        QCOMPARE(refused.found[0].datumtem, QDate(2026, 6, 1));
        QCOMPARE(refused.found[0].imetem, QStringLiteral("rashod lipanj"));
        QCOMPARE(refused.found[1].kind, QStringLiteral("amortizacija"));
        QCOMPARE(refused.found[1].recno, temRecno(t, am));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 4);
        // One disposal line and six depreciation lines are still live, so the refusal came before
        // any line was touched.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 7);

        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QVERIFY(doc::deleteDocument(t.session(), temRecno(t, ra)));
        QCOMPARE(liveLines(t, ra), 0);
        QCOMPARE(liveLines(t, am), 6);
        // Six lines of 2,8125 make 16,875. The run keeps its full total, which would shrink if
        // lines were removed by document number instead of by codedok.
        QCOMPARE(doc::documentTotal(t.session(), am), d("16,875"));
        QCOMPARE(decimalField(t, Table::osa, asset, "kol"), d("3"));
        QVERIFY(!t.store().read(Table::tem, temRecno(t, am)).isEmpty());

        // One document left with the number: now the number names it.
        const doc::DeletionByNumber deleted = doc::deleteDocumentNumbered(t.session(), 3);
        QVERIFY(deleted.deleted);
        QCOMPARE(liveLines(t, am), 0);
        // The stock stays at 3: a depreciation line gives no quantity back, although each of the
        // six names asset 7 with kol 1. Added back, they would make 9.
        QCOMPARE(decimalField(t, Table::osa, asset, "kol"), d("3"));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 2);
    }

    // A number typed over a document's own in the register: taken only by another live document.
    void numberInPlace_data()
    {
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another document's number") << qint64(1) << true;
        QTest::newRow("its own number") << qint64(2) << false;
        // The third document was marked as deleted, and its number may be used again, just as a
        // new document may take it.
        QTest::newRow("a deleted document's number") << qint64(3) << false;
        QTest::newRow("a free number") << qint64(9) << false;
    }
    void numberInPlace()
    {
        QFETCH(qint64, typed);
        QFETCH(bool, refused);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        const QString second = t.addDocument(QStringLiteral("am"), QDate(2026, 1, 2));
        t.addDocument(QStringLiteral("in"), QDate(2026, 1, 3));
        t.db().exec(QStringLiteral("UPDATE tem SET deleted = 1 WHERE brojtem = 3"));
        // The record number of the edited document is passed along so that its own row can be left
        // out of the comparison; otherwise retyping an unchanged number would be refused. An empty
        // message means that the number is accepted.
        const doc::UserMessage m = doc::checkNumberInPlace(t.session(), temRecno(t, second), typed);
        QCOMPARE(m.text, refused ? QStringLiteral("Broj već postoji.") : QString());
        QCOMPARE(m.title, refused ? QStringLiteral("temeljnice") : QString());
    }

    void search()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 5, 1));
        t.addDocument(QStringLiteral("ra"), QDate(2026, 5, 1));
        const QString third = t.addDocument(QStringLiteral("io"), QDate(2026, 6, 1));
        QCOMPARE(doc::searchDocuments(t.session(), QString(), QDate()).size(), 0);
        // A text that is not a number finds nothing, just like two empty fields. An empty search
        // never lists the whole register.
        QCOMPARE(doc::searchDocuments(t.session(), QStringLiteral("x"), QDate()).size(), 0);
        const osa::PickList byDate = doc::searchDocuments(t.session(), QString(), QDate(2026, 5, 1));
        QCOMPARE(byDate.size(), 2);
        QCOMPARE(byDate.first().text, QStringLiteral("1 01/05/2026"));
        // Number and date must both match: document 2 exists, but it is dated 1 May, so the search
        // for 1 June finds nothing.
        QCOMPARE(doc::searchDocuments(t.session(), QStringLiteral("2"), QDate(2026, 6, 1)).size(), 0);

        // The typed number is trimmed before it is compared. A single hit needs no pick and
        // becomes the current row of the register, which the failed search for 9 must then leave
        // where it is.
        QCOMPARE(doc::findDocument(t.session(), QStringLiteral(" 3 "), QDate()), temRecno(t, third));
        doc::findDocument(t.session(), QStringLiteral("9"), QDate());
        QCOMPARE(t.prompter().messages.last().title, QStringLiteral("temeljnice"));
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Nema pronađenih."));
        QCOMPARE(t->view(Table::tem).current(), temRecno(t, third));

        // The date fits documents 1 and 2, so the pick opens, and index 1 is its second row,
        // document 2.
        t.prompter().pickIndex(1);
        const qint64 chosen = doc::findDocument(t.session(), QString(), QDate(2026, 5, 1));
        QCOMPARE(t.prompter().picks.last().name, QStringLiteral("trazi2tem"));
        QCOMPARE(chosen, t.db().scalarInt(QStringLiteral("SELECT recno FROM tem WHERE brojtem = 2")));
        // "X" leaves the register where it was.
        doc::findDocument(t.session(), QString(), QDate(2026, 5, 1));
        QCOMPARE(t->view(Table::tem).current(), chosen);
    }

    void documentListPage()
    {
        TestSession t;
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        t.addLine(am, QStringLiteral("1"), QDate(2026, 12, 31), d("2"), d("100"), d("12,345675"));
        t.addLine(am, QStringLiteral("2"), QDate(2026, 12, 31), d("1"), d("50"), d("10"));
        // A document without lines must still appear in the list. It is dated January but numbered
        // after the December one, so the order checked at the end cannot be ascending by date.
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2), QStringLiteral("primka prazna"));
        QVERIFY(doc::writeDocumentList(t.session()));
        QFile f(t.path(QStringLiteral("temeljnice.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromLatin1(f.readAll());
        // iznos 250, otpisano 2 × 12,34568 + 10 = 34,69136, saldo 215,30864.
        QVERIFY(page.contains(QStringLiteral("250,00")));
        QVERIFY(page.contains(QStringLiteral("34,69")));
        QVERIFY(page.contains(QStringLiteral("215,31")));
        QVERIFY(page.contains(QStringLiteral("primka prazna")));
        QVERIFY(page.indexOf(QStringLiteral("amortizacija 2026")) < page.indexOf(QStringLiteral("primka prazna")));
    }

    void handEnteredDepreciationLine()
    {
        TestSession t;
        t.addAccount(QStringLiteral("0221"), QStringLiteral("oprema"), QStringLiteral("0292"));
        t.addGroup(QStringLiteral("G1"), QStringLiteral("oprema"), d("12,5"));
        t.addAsset(QStringLiteral("5"), QStringLiteral("ormar"), QStringLiteral("0221"), QStringLiteral("G1"));
        t.addAsset(QStringLiteral("6"), QStringLiteral("bez grupe"), QStringLiteral("0221"));
        const QString pr1 = t.addDocument(QStringLiteral("pr"), QDate(2025, 1, 1));
        const QString pr2 = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        const QString io = t.addDocument(QStringLiteral("io"), QDate(2026, 2, 1));
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2027, 2, 1));
        // The two acquisitions have different prices. The line's iznos starts from the earlier
        // one, 333,33, and not from 999, and the correction of 0,05 is added to it: 333,38.
        t.addLine(pr1, QStringLiteral("5"), QDate(2025, 1, 1), d("3"), d("333,33"));
        t.addLine(pr2, QStringLiteral("5"), QDate(2026, 1, 1), d("2"), d("999"));
        // The correction changes the value but not the quantity. With 3 and 2 acquired and 1
        // disposed of, kol is 3 + 2 − 1 = 4; counting the correction's own kol of 1 would give 5.
        t.addLine(io, QStringLiteral("5"), QDate(2026, 2, 1), d("1"), d("0,05"));
        t.addLine(ra, QStringLiteral("5"), QDate(2027, 2, 1), d("1"), d("0")); // after any date, still counted
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31));
        const qint64 line = t.addLine(am, QString(), QDate(2026, 12, 31), d("0"), d("0"));
        {
            store::Transaction tx(t.db());
            // Entering the code fills the whole line from the asset: name, account, the
            // counter-account of that account, value, quantity, the rate of its group and the
            // amount worked out from them.
            doc::enterDepreciationLineCode(t.session(), line, QStringLiteral("5"));
            tx.commit();
        }
        const QVariantMap r = t.store().read(Table::promet, line);
        QCOMPARE(r.value(QStringLiteral("imeosa")).toString(), QStringLiteral("ormar"));
        QCOMPARE(r.value(QStringLiteral("racun")).toString(), QStringLiteral("0221"));
        QCOMPARE(r.value(QStringLiteral("racun1")).toString(), QStringLiteral("0292"));
        QCOMPARE(r.value(QStringLiteral("iznos")).value<Decimal>(), d("333,38"));
        QCOMPARE(r.value(QStringLiteral("kol")).value<Decimal>(), d("4"));
        QCOMPARE(r.value(QStringLiteral("stopagra")).value<Decimal>(), d("12,5"));
        // 333,38 × 12,5 % = 41,6725 → 41,67 (no first-year or part-year rule).
        QCOMPARE(r.value(QStringLiteral("duguje")).value<Decimal>(), d("41,67"));

        // The amount is set to 1 first because asset 6 has no group and so a rate of 0. A computed
        // amount would be 0, so a 1 that survives shows that the calculation was skipped and a
        // hand-entered amount is kept.
        store::Transaction tx(t.db());
        t.store().update(Table::promet, line, {{QStringLiteral("duguje"), v(d("1"))}});
        doc::enterDepreciationLineCode(t.session(), line, QStringLiteral("6"));
        QCOMPARE(decimalField(t, Table::promet, line, "duguje"), d("1")); // rate 0 keeps the amount
        // For an unknown code the notice goes into the line's own name field and the quantity
        // becomes 0, so nothing of the asset entered before remains there. Emptying the code then
        // removes the notice as well.
        doc::enterDepreciationLineCode(t.session(), line, QStringLiteral("99"));
        QCOMPARE(t.store().read(Table::promet, line).value(QStringLiteral("imeosa")).toString(),
                 QStringLiteral("Šifra OSA ne postoji"));
        QCOMPARE(decimalField(t, Table::promet, line, "kol"), d("0"));
        doc::enterDepreciationLineCode(t.session(), line, QString());
        QCOMPARE(t.store().read(Table::promet, line).value(QStringLiteral("imeosa")).toString(), QString());
    }

    void handEnteredRateRoundsOnce()
    {
        TestSession t;
        t.addGroup(QStringLiteral("G"), QStringLiteral("g"), d("0,999"));
        t.addAsset(QStringLiteral("1"), QStringLiteral("a"), QString(), QStringLiteral("G"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        // 0,5 × 0,999 % = 0,004995: two decimals give 0,00, not 0,01 through 0,00500.
        t.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 1), d("1"), d("0,5"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31));
        const qint64 line = t.addLine(am, QString(), QDate(2026, 12, 31), d("0"), d("0"));
        store::Transaction tx(t.db());
        doc::enterDepreciationLineCode(t.session(), line, QStringLiteral("1"));
        QCOMPARE(decimalField(t, Table::promet, line, "duguje"), d("0"));
    }

    void completeLineDefaults()
    {
        TestSession t;
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31));
        const qint64 bare = t.store().append(Table::promet, {{QStringLiteral("sosa"), QStringLiteral("1")}});
        // This completeLine is handed the open document directly instead of reading it from the
        // session. The date for new lines is 30 June while the document is dated 31 December, so
        // the result shows that the former is the one applied.
        doc::OpenDocument open{am, 1, QDate(2026, 12, 31), QStringLiteral("am"), QDate(2026, 6, 30)};
        store::Transaction tx(t.db());
        QVERIFY(doc::completeLine(t.session(), open, bare));
        const QVariantMap r = t.store().read(Table::promet, bare);
        QCOMPARE(r.value(QStringLiteral("codedok")).toString(), am);
        QVERIFY(!r.value(QStringLiteral("codepro")).toString().isEmpty());
        QCOMPARE(r.value(QStringLiteral("datum")).toDate(), QDate(2026, 6, 30));
    }

    // Three counter-accounts and an empty one: four rows in account order, the empty first; each
    // line's product is rounded to cents before it is summed.
    void totalsByAccount()
    {
        TestSession t;
        // Only 0292 is in the chart of accounts. The other counter-accounts must still get their
        // rows, so the totals are grouped by the lines and not by the chart.
        t.addAccount(QStringLiteral("0292"), QStringLiteral("ispravak opreme"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        auto line = [&](const char *racun1, const char *kol, const char *duguje) {
            t.addLine(am, QStringLiteral("1"), QDate(2026, 12, 31), d(kol), d("0"), d(duguje),
                      {{QStringLiteral("racun1"), QString::fromLatin1(racun1)}});
        };
        line("0292", "1", "0,005");   // 0,01
        line("0292", "1", "0,005");   // 0,01 (0,01 summed to five decimals would round to 0,01 too)
        // This line separates the two ways of rounding. Rounded one by one, the three lines give
        // 0,01 + 0,01 + 0,00 = 0,02; summed first they are 0,01498, which would round to 0,01.
        line("0292", "3", "0,00166"); // 0,00498 → 0,00
        line("0191", "2", "10,125");  // 20,25
        line("", "1", "7");
        line("0311", "1", "1,00499"); // 1,00
        const QList<doc::AccountTotal> rows = doc::totalsByAccount(t.session(), am);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].racun1, QString());
        QCOMPARE(rows[0].amount, d("7"));
        QCOMPARE(rows[1].racun1, QStringLiteral("0191"));
        QCOMPARE(rows[1].amount, d("20,25"));
        QCOMPARE(rows[2].racun1, QStringLiteral("0292"));
        QCOMPARE(rows[2].amount, d("0,02"));
        QCOMPARE(rows[3].amount, d("1"));
        // In the text row the account and the amount are kept apart by blanks: 4 characters, 15
        // blanks and 4 more make a row of 23.
        QCOMPARE(doc::accountTotalRow(rows[2]), QStringLiteral("0292") + QString(15, QLatin1Char(' ')) + QStringLiteral("0,02"));

        // The page is written to analitika.html in the session's folder. Its UKUPNO figure adds up
        // the rows already rounded, so it agrees with what the reader sees above it, and the
        // account's name is printed after its number where the chart has one.
        QVERIFY(doc::writeAccountTotals(t.session(), am, QStringLiteral("amortizacija 2026")));
        QFile f(t.path(QStringLiteral("analitika.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromLatin1(f.readAll());
        QVERIFY(page.contains(QStringLiteral("UKUPNO")));
        QVERIFY(page.contains(QStringLiteral("28,27"))); // 7 + 20,25 + 0,02 + 1
        QVERIFY(page.contains(QStringLiteral("0292 ispravak opreme")));
    }
};

QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
