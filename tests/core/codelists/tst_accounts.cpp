/*
 * Runs adding, deleting and renumbering of accounts against a fresh TestSession in each test. A
 * test seeds records, queues answers where it wants a question confirmed, makes the codelists
 * call, then compares the return value with what is left in the tables, in the view and in the
 * prompter's lists of questions and messages. Seeding and queued answers must come before the
 * call, because the prompter is asked while the call runs. Refusals are checked for their side
 * effects too: the record count, the field values and the exact message.
 */
#include "codelists/accounts.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;

namespace {

// Counts in SQL and not through the view, so a filter or the current record cannot change the
// result. Deleted records stay in the table with their flag set, hence the condition.
qint64 liveAccounts(TestSession &ts)
{
    return ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM ") + ts.store().name(Table::kpl)
                             + QStringLiteral(" WHERE deleted = 0"));
}

// Reads by record number, which reaches an asset that the view's filter hides. A name missing from
// the record also gives an empty string, so a misspelt field would satisfy a comparison with
// QString().
QString assetField(TestSession &ts, qint64 recno, const char *field)
{
    return ts.store().read(Table::osa, recno).value(QString::fromLatin1(field)).toString();
}

} // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies the
// rows for the slot of the same name without it. A new test has to be declared in this section to
// be run.
class TstAccounts : public QObject
{
    Q_OBJECT

private slots:
    void addAccount_data();
    void addAccount();
    void addedAccountGoesToBookkeepingChart();
    void deleteBlanksTheAccountOnEveryAsset();
    void deleteAnsweredXKeepsEverything();
    void numberTypedInPlace_data();
    void numberTypedInPlace();
};

void TstAccounts::addAccount_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("added");

    QTest::newRow("new number") << QStringLiteral("02212") << true;
    QTest::newRow("same number") << QStringLiteral("02211") << false;
    // The comparison has to ignore outer blanks, or the same number could be entered twice.
    QTest::newRow("same number with blanks around") << QStringLiteral("  02211  ") << false;
    QTest::newRow("same number in other case") << QStringLiteral("9111a") << false;
    // The seeded account is "šk1" in lower case. Folding ASCII letters alone would miss this match
    // and accept a duplicate.
    QTest::newRow("upper-cased Croatian letter") << QStringLiteral("ŠK1") << false;
    // Guards against a prefix or substring match: 022110 starts with the seeded 02211 and is still
    // a number of its own.
    QTest::newRow("longer number containing it") << QStringLiteral("022110") << true;
    QTest::newRow("empty does nothing") << QString() << false;
}

void TstAccounts::addAccount()
{
    QFETCH(QString, number);
    QFETCH(bool, added);

    TestSession ts;
    ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    ts.addAccount(QStringLiteral("9111A"), QStringLiteral("Izvor"));
    ts.addAccount(QStringLiteral("šk1"), QStringLiteral("Školski"));
    // Set to false first, so that the true expected after a successful call must have been written
    // by that call.
    ts->okej = false;

    QCOMPARE(codelists::addAccount(ts.session(), number, QStringLiteral("Novi račun")), added);
    QCOMPARE(ts->okej, added);
    // Three accounts are seeded, so 4 means one was added and 3 means the refusal wrote nothing.
    QCOMPARE(liveAccounts(ts), added ? 4 : 3);
    // Separates the two kinds of refusal: a duplicate gives one message, while an empty number
    // returns false in silence.
    const bool empty = number.trimmed().isEmpty();
    QCOMPARE(ts.prompter().messages.size(), (added || empty) ? 0 : 1);
    if (!added && !empty) {
        QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("računski plan"));
        QCOMPARE(ts.prompter().messages[0].text, QStringLiteral("Račun već postoji."));
    }
    if (added) {
        // The new account is looked up through the view's current record, which also proves that
        // the call left the view standing on it.
        const QVariantMap rec = ts.store().read(Table::kpl, ts->view(Table::kpl).current());
        QCOMPARE(rec.value(QStringLiteral("racun")).toString(), number);
        QCOMPARE(rec.value(QStringLiteral("imerac")).toString(), QStringLiteral("Novi račun"));
        QCOMPARE(rec.value(QStringLiteral("protukonto")).toString(), QString());
    }
}

void TstAccounts::addedAccountGoesToBookkeepingChart()
{
    TestSession ts;
    // This number exists in the local chart only. A duplicate check made against the wrong chart
    // would refuse it further down.
    ts.addAccount(QStringLiteral("02212"), QStringLiteral("Samo u lokalnom planu"));
    QVERIFY(QDir(ts.folder()).mkdir(QStringLiteral("trv")));
    const QString chart = ts.path(QStringLiteral("trv/") + store::databaseFileName());
    {
        // The inner block ends this connection's life before the session attaches the same file.
        store::Database other;
        other.open(chart);
        store::createTable(other, Table::kpl);
        other.exec(QStringLiteral("INSERT INTO kpl (racun, imerac) VALUES ('02211', 'Oprema')"));
    }
    QVERIFY(ts.store().attachChart(chart));

    // Refused although the local chart has no 02211: the attached chart has it.
    QVERIFY(!codelists::addAccount(ts.session(), QStringLiteral("02211"), QStringLiteral("Dvojnik")));
    // The local chart is not the one in use: its number is free in the bookkeeping chart.
    QVERIFY(codelists::addAccount(ts.session(), QStringLiteral("02212"), QStringLiteral("Računala")));
    // Detached first, then the file is opened on its own, so the checks below read what was really
    // stored there.
    ts.store().detachChart();

    store::Database other;
    other.open(chart, true);
    QCOMPARE(other.scalarText(QStringLiteral("SELECT imerac FROM kpl WHERE racun = '02212' AND deleted = 0")),
             QStringLiteral("Računala"));
    // Two records are the seeded Oprema and the added Računala; the refused Dvojnik left no trace,
    // not even a deleted record. The local chart still has its single account.
    QCOMPARE(other.scalarInt(QStringLiteral("SELECT count(*) FROM kpl")), 2);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM kpl")), 1);
}

void TstAccounts::deleteBlanksTheAccountOnEveryAsset()
{
    TestSession ts;
    const qint64 acc = ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    ts.addAccount(QStringLiteral("02921"), QStringLiteral("Ispravak opreme"));
    const qint64 other = ts.addAccount(QStringLiteral("02212"), QStringLiteral("Računala"));
    const qint64 booked = ts.addAsset(QStringLiteral("000001"), QStringLiteral("Stol"), QStringLiteral("02211"));
    const qint64 hidden = ts.addAsset(QStringLiteral("000002"), QStringLiteral("Ormar"), QStringLiteral("02211"));
    const qint64 adjusted = ts.addAsset(QStringLiteral("000003"), QStringLiteral("Stolac"), QStringLiteral("02212"));
    // An asset can hold an account in racun and another in racun1. This one has 02211 in the
    // second field only, so the two must be blanked independently.
    ts.store().update(Table::osa, adjusted, {{QStringLiteral("racun1"), QStringLiteral("02211")}});
    const qint64 untouched = ts.addAsset(QStringLiteral("000004"), QStringLiteral("Računalo"), QStringLiteral("02212"));
    // The asset screen left a filter that hides the second asset.
    ts->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("000001")));
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(codelists::deleteAccount(ts.session(), acc));
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti račun 02211 ?")});
    QCOMPARE(liveAccounts(ts), 2);
    // The first two assets lose racun, the third loses racun1 but keeps its racun 02212, and the
    // fourth is unchanged.
    QCOMPARE(assetField(ts, booked, "racun"), QString());
    QCOMPARE(assetField(ts, hidden, "racun"), QString());
    QCOMPARE(assetField(ts, adjusted, "racun1"), QString());
    QCOMPARE(assetField(ts, adjusted, "racun"), QStringLiteral("02212"));
    QCOMPARE(assetField(ts, untouched, "racun"), QStringLiteral("02212"));
    // Accounts 02212 and 02921 remain. The view stands on 02212, the next number after the deleted
    // one, although it was entered last.
    QCOMPARE(ts->view(Table::kpl).current(), other);
}

void TstAccounts::deleteAnsweredXKeepsEverything()
{
    TestSession ts;
    const qint64 acc = ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("Stol"), QStringLiteral("02211"));

    // No answer is queued here, and without a confirmation the account and the asset's reference
    // to it must both survive.
    QVERIFY(!codelists::deleteAccount(ts.session(), acc));
    QCOMPARE(liveAccounts(ts), 1);
    QCOMPARE(assetField(ts, asset, "racun"), QStringLiteral("02211"));
}

void TstAccounts::numberTypedInPlace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("another number") << QStringLiteral("02212") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("  ") << false;
}

// An account without a number is deleted by the next opening while assets still point at it:
// an empty number typed in place is refused and the old one stays.
void TstAccounts::numberTypedInPlace()
{
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    TestSession ts;
    const qint64 acc = ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    // Plays the part of the grid: the typed number is already in the record when the function is
    // called. The old number is therefore passed as an argument, as the record no longer has it.
    ts.store().update(Table::kpl, acc, {{QStringLiteral("racun"), typed}});

    QCOMPARE(codelists::changeAccountNumber(ts.session(), acc, QStringLiteral("02211"), typed), kept);
    // On refusal the function has to write 02211 back; leaving the record alone would keep the
    // blank number.
    QCOMPARE(ts.store().read(Table::kpl, acc).value(QStringLiteral("racun")).toString(),
             kept ? typed : QStringLiteral("02211"));
    if (kept) {
        QVERIFY(ts.prompter().messages.isEmpty());
    } else {
        QCOMPARE(ts.prompter().messages.size(), 1);
        QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("OSA"));
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    }
    QVERIFY(ts.prompter().questions.isEmpty());
}

QTEST_APPLESS_MAIN(TstAccounts)
#include "tst_accounts.moc"
