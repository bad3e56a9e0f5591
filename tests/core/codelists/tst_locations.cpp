/*
 * Checks how locations are added, recoded and deleted, and how far each of these reaches into
 * other tables. A location's code is repeated in tkokamo, brojevi and promet, and the tests fix
 * which of them follow: a new code goes to the first two but not to document lines, and a deletion
 * clears only tkokamo. Recoding is a typed edit: the record may already hold the new code when the
 * function is called, so the old one is passed along and is written back if the change is refused.
 * Answers have to be queued with the prompter before the call.
 */
#include "codelists/locations.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;

namespace {

// Live records of `table` whose sifratec is `code`.
qint64 countWithCode(TestSession &ts, const QString &table, const QString &code)
{
    // The table name is joined into the text because a placeholder can stand for a value but not
    // for a table. The code is bound. A result of -1 means that the step gave no row, which no
    // expected count equals.
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT count(*) FROM ") + table
                                          + QStringLiteral(" WHERE deleted = 0 AND sifratec = ?"));
    st.bind(1, code);
    return st.step() ? st.integer(0) : -1;
}

// Leaves out records flagged as deleted, so it falls by one when a location is deleted although
// the row stays in the table.
qint64 liveCount(TestSession &ts, const QString &table)
{
    return ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE deleted = 0"));
}

} // namespace

class TstLocations : public QObject
{
    Q_OBJECT

private slots:
    void addLocation_data();
    void addLocation();
    void codeChangeCascadesWhateverTheFilters();
    void codeChangeToExistingCodeIsShared();
    void codeChangeAnsweredNoRestoresOldCode();
    void codeUnchangedAsksNothing();
    void codeChangedToEmptyIsRefused_data();
    void codeChangedToEmptyIsRefused();
    void deleteRemovesLocationAndQuantitiesOnly();
    void deleteAnsweredXKeepsEverything();
    void captionFollowsMode();
};

void TstLocations::addLocation_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("added");
    // An empty message means that none may appear. That holds for added rows and also for the
    // blank code, which is refused silently.
    QTest::addColumn<QString>("message");

    QTest::newRow("new code") << QStringLiteral("000002") << true << QString();
    QTest::newRow("same code") << QStringLiteral("000001") << false << QStringLiteral("Šifra već postoji.");
    QTest::newRow("same code with leading blanks") << QStringLiteral("  000001") << false
                                                    << QStringLiteral("Šifra već postoji.");
    QTest::newRow("empty code does nothing") << QStringLiteral("   ") << false << QString();
    // The duplicate check has to skip deleted records, or a code could never be used again after
    // its location was removed.
    QTest::newRow("code of a deleted location is free") << QStringLiteral("000009") << true << QString();
}

void TstLocations::addLocation()
{
    QFETCH(QString, code);
    QFETCH(bool, added);
    QFETCH(QString, message);

    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // Entered and deleted at once: the row with code 000009 is still in the table, but only 000001
    // counts as live.
    ts.store().markDeleted(Table::tecaj, ts.addLocation(QStringLiteral("000009"), QStringLiteral("Stara")));
    ts->okej = false;

    QCOMPARE(codelists::addLocation(ts.session(), code, QStringLiteral("Knjižnica")), added);
    QCOMPARE(ts->okej, added);
    // One live location before the call, so 2 after an addition and 1 after a refusal.
    QCOMPARE(liveCount(ts, QStringLiteral("tecaj")), added ? 2 : 1);
    if (message.isEmpty()) {
        QVERIFY(ts.prompter().messages.isEmpty());
    } else {
        QCOMPARE(ts.prompter().messages.size(), 1);
        QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("usluge"));
        QCOMPARE(ts.prompter().messages[0].text, message);
    }
    if (added) {
        const QVariantMap current = ts.store().read(Table::tecaj, ts->view(Table::tecaj).current());
        // The current record must be the new one and hold the code exactly as it was typed.
        QCOMPARE(current.value(QStringLiteral("sifratec")).toString(), code);
        QCOMPARE(current.value(QStringLiteral("imetec")).toString(), QStringLiteral("Knjižnica"));
    }
}

void TstLocations::codeChangeCascadesWhateverTheFilters()
{
    TestSession ts;
    const qint64 loc = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // A1 and A2 carry the code that will change. A3 carries another one and serves to show that
    // the update is limited to the old code.
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A2")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A3")}, {QStringLiteral("sifratec"), QStringLiteral("000003")}});
    ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("1/1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    const QString doc = ts.addDocument(QStringLiteral("in"), QDate(2026, 1, 1));
    // Writes a document line, a record of promet, with the old code; it is the one that must not
    // follow the change.
    ts.addLine(doc, QStringLiteral("A1"), QDate(2026, 1, 1), TestSession::d("1"), {}, {},
               {{QStringLiteral("sifratec"), QStringLiteral("000001")}});
    // Screens may have left filters that hide these records; the cascade must not care.
    ts->view(Table::tkokamo).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("A3")));
    ts->view(Table::brojevi).setFilter(store::Filter::equals(QStringLiteral("broj"), QStringLiteral("nema")));

    // The grid has already written the new code when the cell is left.
    ts.store().update(Table::tecaj, loc, {{QStringLiteral("sifratec"), QStringLiteral("000007")}});
    ts.prompter().yesNoAnswers << true;
    QVERIFY(codelists::changeLocationCode(ts.session(), loc, QStringLiteral("000001"), QStringLiteral("000007")));

    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Želite li stvarno promijeniti šifru 000001 u 000007?")});
    // Two quantity records and one number record moved to 000007, A3 kept 000003, and nothing is
    // left under 000001 in tkokamo.
    QCOMPARE(countWithCode(ts, QStringLiteral("tecaj"), QStringLiteral("000007")), 1);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000007")), 2);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000003")), 1);
    QCOMPARE(countWithCode(ts, QStringLiteral("brojevi"), QStringLiteral("000007")), 1);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000001")), 0);
    // Document lines keep the code they were written with.
    QCOMPARE(countWithCode(ts, QStringLiteral("promet"), QStringLiteral("000001")), 1);
}

// Adding a location with an existing code is refused, but changing a code to an existing one is
// allowed once confirmed. Both locations then share the code and the quantities filed under it.
void TstLocations::codeChangeToExistingCodeIsShared()
{
    TestSession ts;
    const qint64 a = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts.prompter().yesNoAnswers << true;

    // Here the record still holds 000001 when the call is made. The count of 2 below therefore
    // shows that the function stores the new code itself and does not rely on the grid having done
    // so.
    QVERIFY(codelists::changeLocationCode(ts.session(), a, QStringLiteral("000001"), QStringLiteral("000002")));
    QCOMPARE(countWithCode(ts, QStringLiteral("tecaj"), QStringLiteral("000002")), 2);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000002")), 1);
    QVERIFY(ts.prompter().messages.isEmpty());
}

// The record holds 12 by the time the question is answered. After a no, the old code must be put
// back from the argument, as it can no longer be read from the record.
void TstLocations::codeChangeAnsweredNoRestoresOldCode()
{
    TestSession ts;
    const qint64 loc = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts.store().update(Table::tecaj, loc, {{QStringLiteral("sifratec"), QStringLiteral("12")}});
    ts.prompter().yesNoAnswers << false;

    QVERIFY(!codelists::changeLocationCode(ts.session(), loc, QStringLiteral("000001"), QStringLiteral("12")));
    QCOMPARE(ts.prompter().questions.size(), 1);
    QCOMPARE(ts.store().read(Table::tecaj, loc).value(QStringLiteral("sifratec")).toString(), QStringLiteral("000001"));
    // The quantity was not recoded either, so location and quantity still match.
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000001")), 1);
}

void TstLocations::codeUnchangedAsksNothing()
{
    TestSession ts;
    const qint64 loc = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // An unchanged code returns false, the same value as a refusal. A caller can tell from it only
    // that nothing was changed.
    QVERIFY(!codelists::changeLocationCode(ts.session(), loc, QStringLiteral("000001"), QStringLiteral("000001")));
    QVERIFY(ts.prompter().questions.isEmpty());
}

void TstLocations::codeChangedToEmptyIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

// A location without a code would lose its quantities at the next opening: the code goes back.
void TstLocations::codeChangedToEmptyIsRefused()
{
    QFETCH(QString, typed);
    TestSession ts;
    const qint64 loc = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    // The blank code is in the record before the call, as after typing in the grid, so refusing it
    // includes restoring 000001.
    ts.store().update(Table::tecaj, loc, {{QStringLiteral("sifratec"), typed}});
    // A yes is queued although no question may come. Were one asked, it would be agreed to and the
    // blank code would reach the checks below.
    ts.prompter().yesNoAnswers << true;

    QVERIFY(!codelists::changeLocationCode(ts.session(), loc, QStringLiteral("000001"), typed));
    QVERIFY(ts.prompter().questions.isEmpty());
    QCOMPARE(ts.prompter().messages.size(), 1);
    QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("OSA"));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    QCOMPARE(ts.store().read(Table::tecaj, loc).value(QStringLiteral("sifratec")).toString(), QStringLiteral("000001"));
    // The quantity keeps its link to the location because the refusal happens before anything is
    // cascaded.
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000001")), 1);
}

void TstLocations::deleteRemovesLocationAndQuantitiesOnly()
{
    TestSession ts;
    const qint64 a = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    // A second location with the same code, which the fixture can enter directly even though the
    // function for adding would refuse it.
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica 2"));
    const qint64 c = ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000002")}});
    ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("1/1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    // Places the view on the record about to be deleted, to see where it goes afterwards.
    ts->view(Table::tecaj).setCurrent(a);
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(codelists::deleteLocation(ts.session(), a));
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti lokaciju Zbornica ?")});
    // Zero, although only one record was named in the call: the other location with code 000001
    // goes as well. Deletion works by code, which fits the removal of the quantities filed under
    // it.
    QCOMPARE(countWithCode(ts, QStringLiteral("tecaj"), QStringLiteral("000001")), 0);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000001")), 0);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000002")), 1);
    // Records in brojevi keep the code of the deleted location; only quantities are removed with
    // it.
    QCOMPARE(countWithCode(ts, QStringLiteral("brojevi"), QStringLiteral("000001")), 1);
    // Both locations with 000001 are gone, so the view must reach 000002 and not stop on the
    // deleted twin.
    QCOMPARE(ts->view(Table::tecaj).current(), c);
}

void TstLocations::deleteAnsweredXKeepsEverything()
{
    TestSession ts;
    const qint64 a = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    // X is an explicit refusal. Location and quantity must both stay, because removing just one
    // would leave them out of step.
    ts.prompter().confirmAnswers << QStringLiteral("X");

    QVERIFY(!codelists::deleteLocation(ts.session(), a));
    QCOMPARE(countWithCode(ts, QStringLiteral("tecaj"), QStringLiteral("000001")), 1);
    QCOMPARE(countWithCode(ts, QStringLiteral("tkokamo"), QStringLiteral("000001")), 1);
}

void TstLocations::captionFollowsMode()
{
    TestSession ts;
    // The setting is changed between two calls in one session, so the caption has to be worked out
    // from the current value at each call and not remembered from the first.
    ts->settings().setInteger(QStringLiteral("korosk"), 1);
    QCOMPARE(codelists::locationsCaption(ts.session()), QStringLiteral("lokacije"));
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    QCOMPARE(codelists::locationsCaption(ts.session()), QStringLiteral("pisci"));
}

QTEST_APPLESS_MAIN(TstLocations)
#include "tst_locations.moc"
