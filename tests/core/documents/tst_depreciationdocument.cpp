/*
 * Checks how a depreciation document is proposed, corrected while its fields are filled in, and
 * finally created or refused. The fields travel in one structure: the proposal fills it, leaving
 * the date or the year may change it in place, and creation reads it and returns either a new
 * document or a message. A refusal has to leave the number of documents as it was. Two flags
 * change the outcome at creation: `proposeNumber` takes the next free number at the insert instead
 * of the one in the fields, and `again` allows a second depreciation of the same year.
 */
#include "documents/depreciationdocument.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using osa::test::TestSession;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// Deleted headers stay in the table with a mark, so they are filtered out here; otherwise a reused
// number would count as two documents.
qint64 documentCount(TestSession &t)
{
    return t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0"));
}

// Leaves `proposeNumber` and `again` as the structure sets them. Tests that need either flag set
// it on the result.
doc::DepreciationFields fields(qint64 broj, const QDate &datum, int godina)
{
    doc::DepreciationFields f;
    f.broj = broj;
    f.datum = datum;
    f.godina = godina;
    f.opis = QStringLiteral("amortizacija %1").arg(godina);
    return f;
}

} // namespace

class TestDepreciationDocument : public QObject
{
    Q_OBJECT

private slots:
    void proposal_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<int>("godina");
        // Up to 31 March the proposal is for the year before, dated its last day; from 1 April it
        // is for the current year, dated today. The two middle rows sit on either side of that
        // limit.
        QTest::newRow("January") << QDate(2026, 1, 5) << QDate(2025, 12, 31) << 2025;
        QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2025, 12, 31) << 2025;
        QTest::newRow("1 April") << QDate(2026, 4, 1) << QDate(2026, 4, 1) << 2026;
        QTest::newRow("December") << QDate(2026, 12, 22) << QDate(2026, 12, 22) << 2026;
    }
    void proposal()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, datum);
        QFETCH(int, godina);
        // The session is given its own current time, so the rows do not depend on the day the test
        // is run.
        TestSession t(QDateTime(today, QTime(9, 0)));
        const doc::DepreciationFields f = doc::proposeDepreciationDocument(t.session());
        QCOMPARE(f.datum, datum);
        QCOMPARE(f.godina, godina);
        QCOMPARE(f.opis, QStringLiteral("amortizacija %1").arg(godina));
        // An empty store proposes 1.
        QCOMPARE(f.broj, qint64(1));
        QCOMPARE(f.codedok.size(), 10);
        QVERIFY(f.codedok.endsWith(QStringLiteral("am")));
        // Nothing was stored between the two proposals, yet their document codes differ, so a code
        // cannot be worked out from the documents present.
        QVERIFY(f.codedok != doc::proposeDepreciationDocument(t.session()).codedok);
    }

    void proposedNumberIgnoresDeletedDocuments()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
        t.addDocument(QStringLiteral("ra"), QDate(2026, 1, 3));
        t.addDocument(QStringLiteral("io"), QDate(2026, 1, 4));
        QCOMPARE(doc::proposeDepreciationDocument(t.session()).broj, qint64(4));
        // With number 3 deleted the highest number in use is 2, so 3 is proposed again.
        t.db().exec(QStringLiteral("UPDATE tem SET deleted = 1 WHERE brojtem = 3"));
        QCOMPARE(doc::proposeDepreciationDocument(t.session()).broj, qint64(3));
    }

    // Leaving the date or the year field of the dialog (today 22/12/2026).
    void leavingFields_data()
    {
        // Years 2000 to 2049 are accepted, and the rows test both ends: 1999 and 2050 are refused,
        // 2000 and 31 December 2049 pass. A year of 0 stands for an empty field. A refused date
        // goes back to today and leaves the year and description alone.
        QTest::addColumn<bool>("dateField");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<int>("godina");
        QTest::addColumn<QString>("opis");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("datumAfter");
        QTest::addColumn<int>("godinaAfter");
        QTest::addColumn<QString>("opisAfter");
        const QDate today(2026, 12, 22);
        QTest::newRow("date in 1999") << true << QDate(1999, 12, 31) << 0 << "" << "Neispravna godina" << today << 0
                                      << "";
        QTest::newRow("date in 2050") << true << QDate(2050, 1, 1) << 2024 << "x" << "Neispravna godina" << today
                                      << 2024 << "x";
        QTest::newRow("empty date") << true << QDate() << 0 << "" << "Neispravna godina" << today << 0 << "";
        QTest::newRow("date fills an empty year and description")
            << true << QDate(2024, 12, 31) << 0 << "" << "" << QDate(2024, 12, 31) << 2024 << "amortizacija 2024";
        // The date's year, 2049, differs from the year already entered, 2048. What the user has
        // filled in is kept, even where the two disagree.
        QTest::newRow("date keeps a filled year and description")
            << true << QDate(2049, 12, 31) << 2048 << "moja" << "" << QDate(2049, 12, 31) << 2048 << "moja";
        // A refused year becomes today's year, 2026, not the 2024 of the date field, and the empty
        // description is not filled in that case.
        QTest::newRow("year 1999") << false << QDate(2024, 12, 31) << 1999 << "" << "Neispravna godina"
                                   << QDate(2024, 12, 31) << 2026 << "";
        QTest::newRow("year 2050") << false << QDate(2024, 12, 31) << 2050 << "" << "Neispravna godina"
                                   << QDate(2024, 12, 31) << 2026 << "";
        // A description of blanks counts as empty and is filled.
        QTest::newRow("year 2000 fills the description")
            << false << QDate(2024, 12, 31) << 2000 << " " << "" << QDate(2024, 12, 31) << 2000 << "amortizacija 2000";
    }
    void leavingFields()
    {
        QFETCH(bool, dateField);
        QFETCH(QDate, datum);
        QFETCH(int, godina);
        QFETCH(QString, opis);
        QFETCH(QString, message);
        QFETCH(QDate, datumAfter);
        QFETCH(int, godinaAfter);
        QFETCH(QString, opisAfter);
        doc::DepreciationFields f;
        f.broj = 1;
        f.datum = datum;
        f.godina = godina;
        f.opis = opis;
        const QDate today(2026, 12, 22);
        // Either call changes `f` in place, so the checks below read the result from the same
        // structure.
        const doc::UserMessage m =
            dateField ? doc::leaveDepreciationDate(f, today) : doc::leaveDepreciationYear(f, today);
        QCOMPARE(m.text, message);
        // An accepted field gives a message with neither title nor text.
        QCOMPARE(m.title, message.isEmpty() ? QString() : QStringLiteral("OSA"));
        QCOMPARE(f.datum, datumAfter);
        QCOMPARE(f.godina, godinaAfter);
        QCOMPARE(f.opis, opisAfter);
    }

    void okRefusesOrDoesNothing_data()
    {
        QTest::addColumn<qint64>("broj");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<int>("godina");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The test adds two documents first, which take numbers 1 and 2, so 2 is the highest
        // number in use.
        QTest::newRow("number taken") << qint64(2) << QDate(2024, 12, 31) << 2024 << "temeljnice" << "Broj već postoji.";
        // An empty number or year refuses without a message: nothing is created, and title and
        // text are both empty.
        QTest::newRow("empty number") << qint64(0) << QDate(2024, 12, 31) << 2024 << "" << "";
        QTest::newRow("empty year") << qint64(9) << QDate(2024, 12, 31) << 0 << "" << "";
        QTest::newRow("year outside") << qint64(9) << QDate(2024, 12, 31) << 2050 << "OSA" << "Neispravna godina";
        QTest::newRow("date outside") << qint64(9) << QDate(1999, 12, 31) << 2024 << "OSA" << "Neispravna godina";
        // One above the largest number allowed. The value does not fit in 32 bits, hence the
        // 64-bit column.
        QTest::newRow("eleven digits") << qint64(10000000000LL) << QDate(2024, 12, 31) << 2024 << "temeljnice"
                                       << "Broj temeljnice ima najviše 10 znamenki (najveći je 9999999999).";
    }
    void okRefusesOrDoesNothing()
    {
        QFETCH(qint64, broj);
        QFETCH(QDate, datum);
        QFETCH(int, godina);
        QFETCH(QString, title);
        QFETCH(QString, message);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 2));
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 3));
        const doc::DepreciationCreation c = doc::createDepreciationDocument(t.session(), fields(broj, datum, godina));
        QVERIFY(!c.created);
        QCOMPARE(c.message.title, title);
        QCOMPARE(c.message.text, message);
        // Only the two documents added above remain, so no refusal has written a header.
        QCOMPARE(documentCount(t), qint64(2));
    }

    // The number has ten digits at most: after 9999999999 nothing is proposed and a proposal at the
    // insert is refused; a smaller free number is still taken.
    void numbersEndAtTenDigits()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 2));
        // Takes the largest number directly, which leaves 2 to 9999999998 free but nothing above
        // the highest number in use.
        doc::DepreciationFields top = fields(doc::MaxDocumentNumber, QDate(2024, 12, 31), 2024);
        QVERIFY(doc::createDepreciationDocument(t.session(), top).created);
        // Zero is the empty number, which creation refuses without a message.
        QCOMPARE(doc::proposeDepreciationDocument(t.session()).broj, qint64(0));

        doc::DepreciationFields proposed = fields(0, QDate(2024, 12, 31), 2024);
        proposed.proposeNumber = true;
        // The document above is already the depreciation of 2024. With `again` set, the refusal
        // can come only from the numbers and not from the year.
        proposed.again = true;
        const doc::DepreciationCreation refused = doc::createDepreciationDocument(t.session(), proposed);
        QVERIFY(!refused.created);
        QCOMPARE(refused.message.text, doc::numbersUsedUpMessage().text);
        QCOMPARE(documentCount(t), qint64(2));
        // Number 2 lies below the highest one in use and is free. An entered number is checked
        // just for being free and within range, so the gap can still be filled.
        doc::DepreciationFields smaller = fields(2, QDate(2024, 12, 31), 2024);
        smaller.again = true; // 2024 has its depreciation already
        QVERIFY(doc::createDepreciationDocument(t.session(), smaller).created);
    }

    // A proposed number is the next free one at the insert, as the header is written.
    void proposedNumberIsTakenAtTheInsert()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 2));
        doc::DepreciationFields f = doc::proposeDepreciationDocument(t.session());
        QCOMPARE(f.broj, qint64(2));
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 3)); // another writer took 2 meanwhile
        // The fields still hold the outdated 2. With the flag set that number is not used, and the
        // document gets 3; without it, 2 would be refused as taken.
        f.proposeNumber = true;
        const doc::DepreciationCreation c = doc::createDepreciationDocument(t.session(), f);
        QVERIFY(c.created);
        QCOMPARE(c.broj, qint64(3));
        // Three documents with three different numbers: none was given out twice.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(DISTINCT brojtem) FROM tem")), qint64(3));
    }

    void headerIsInsertedOnlyInsideATransaction()
    {
        TestSession t;
        // No transaction is open here, so the call throws before anything is written. Code that
        // inserts a header has to open the transaction itself, which lets the header and its lines
        // succeed or fail together.
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 doc::insertDocumentHeader(t.session(), {0, QStringLiteral("X"), QDate(2024, 1, 2), QString(), 0, {}}));
        QCOMPARE(documentCount(t), qint64(0));
    }

    // A year that has its depreciation is depreciated again only when asked: without `again` the
    // document is refused with the one found, and nothing is written.
    void secondDepreciationOfAYear_data()
    {
        QTest::addColumn<QString>("kind");     // of the document there already
        QTest::addColumn<int>("godamo");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("refused");
        // The document already there blocks the new one when three things hold together: it is a
        // depreciation, it carries the same year and it is not deleted. Each of the other rows
        // breaks one of them.
        QTest::newRow("depreciation of the year") << "am" << 2026 << false << true;
        QTest::newRow("depreciation of the year before") << "am" << 2025 << false << false;
        QTest::newRow("deleted depreciation of the year") << "am" << 2026 << true << false;
        QTest::newRow("another kind carrying the year") << "pr" << 2026 << false << false;
    }
    void secondDepreciationOfAYear()
    {
        QFETCH(QString, kind);
        QFETCH(int, godamo);
        QFETCH(bool, deleted);
        QFETCH(bool, refused);
        TestSession t;
        // These two take numbers 1 and 2, so the document under test is number 3, the number used
        // by the UPDATE and by the expected message.
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 3));
        t.addDocument(kind, QDate(2026, 12, 31), QStringLiteral("amortizacija"), godamo);
        if (deleted)
            t.db().exec(QStringLiteral("UPDATE tem SET deleted = 1 WHERE brojtem = 3"));
        const qint64 before = documentCount(t);

        doc::DepreciationFields f = fields(4, QDate(2026, 12, 31), 2026);
        const doc::DepreciationCreation first = doc::createDepreciationDocument(t.session(), f);
        QCOMPARE(first.created, !refused);
        // `existing` is filled just when the refusal is about the year, so a caller can tell this
        // case from the others and offer to repeat with `again`.
        QCOMPARE(bool(first.existing), refused);
        if (!refused)
            return;
        QCOMPARE(first.existing->broj, qint64(3));
        QCOMPARE(first.existing->datum, QDate(2026, 12, 31));
        QCOMPARE(first.message.text,
                 QStringLiteral("Za godinu 2026 već postoji temeljnica amortizacije broj 3 od 31/12/2026."));
        QCOMPARE(documentCount(t), before);

        // The same fields are sent a second time. Number 4 is still free because the refused
        // attempt wrote nothing.
        f.again = true;
        const doc::DepreciationCreation again = doc::createDepreciationDocument(t.session(), f);
        QVERIFY(again.created);
        QVERIFY(!again.existing);
        QCOMPARE(documentCount(t), before + 1);
        // Of several, the one made last is named.
        QCOMPARE(doc::depreciationOfYear(t.session(), 2026)->broj, qint64(4));
    }

    void numberOfADeletedDocumentIsFree()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2024, 1, 2));
        // Marks the only document as deleted, which frees number 1. The final count is 1 because
        // the marked header is left out of it.
        t.db().exec(QStringLiteral("UPDATE tem SET deleted = 1 WHERE brojtem = 1"));
        const doc::DepreciationCreation c =
            doc::createDepreciationDocument(t.session(), fields(1, QDate(2024, 12, 31), 2024));
        QVERIFY(c.created);
        QCOMPARE(documentCount(t), qint64(1));
    }
};

QTEST_APPLESS_MAIN(TestDepreciationDocument)
#include "tst_depreciationdocument.moc"
