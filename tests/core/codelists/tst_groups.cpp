/*
 * Checks the rules for depreciation groups: which codes and rates are accepted, what a change of
 * code does to the assets that carry it, and when a group may be deleted. The link between the two
 * tables is the code in sgra, so most of the work is comparing asset counts for a code before and
 * after a call. The tests place filters on the asset view to show that rewriting and the check
 * before deletion look at the table and not at what the view lets through. The view's filter and
 * current record are shared state that the calls also change, and both are compared.
 */
#include "codelists/groups.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;

namespace {

// The code is bound as a value and compared in SQL, past any filter of the asset view. A count
// query yields one row even for no matches, so -1 stands for a failed step and cannot be mistaken
// for an expected count.
qint64 assetsInGroup(TestSession &ts, const QString &code)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0 AND sgra = ?"));
    st.bind(1, code);
    return st.step() ? st.integer(0) : -1;
}

// Addressed by record number and not by code, so the same group can still be read after its code
// has changed.
QVariantMap group(TestSession &ts, qint64 recno)
{
    return ts.store().read(Table::gra, recno);
}

} // namespace

// The slots suffixed _data feed their namesakes row by row; each row runs the test body anew with
// its own session.
class TstGroups : public QObject
{
    Q_OBJECT

private slots:
    void addGroup_data();
    void addGroup();
    void changeGroupRefusals_data();
    void changeGroupRefusals();
    void newGroupRate_data();
    void newGroupRate();
    void changeNameAndRateLeavesAssets();
    void changeCodeRewritesAssetsWhateverTheFilter();
    void deleteRefusedWhileAnAssetHasTheGroup();
    void deleteIgnoresDeletedAssets();
};

void TstGroups::addGroup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("added");

    QTest::newRow("new code") << QStringLiteral("3") << true;
    QTest::newRow("same code") << QStringLiteral("1") << false;
    // Outer blanks do not make a code different, so " 1 " collides with the seeded 1.
    QTest::newRow("same code with blanks around") << QStringLiteral(" 1 ") << false;
    // Group A is seeded, and a is still accepted. Account numbers behave differently: there 9111a
    // is a duplicate of 9111A.
    QTest::newRow("code kept as typed, case matters") << QStringLiteral("a") << true;
    QTest::newRow("empty does nothing") << QStringLiteral(" ") << false;
}

void TstGroups::addGroup()
{
    QFETCH(QString, code);
    QFETCH(bool, added);

    TestSession ts;
    ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addGroup(QStringLiteral("A"), QStringLiteral("Oprema"), TestSession::d("25"));
    // Cleared beforehand, so a true afterwards can only be the result of this call.
    ts->okej = false;

    QCOMPARE(codelists::addGroup(ts.session(), code, QStringLiteral("Vozila"), TestSession::d("100")), added);
    QCOMPARE(ts->okej, added);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra WHERE deleted = 0")), added ? 3 : 2);
    // A blank code is refused without a word, whereas a duplicate must produce exactly one
    // message.
    const bool empty = code.trimmed().isEmpty();
    QCOMPARE(ts.prompter().messages.size(), (added || empty) ? 0 : 1);
    if (!added && !empty) {
        QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("grupe amortizacije"));
        QCOMPARE(ts.prompter().messages[0].text, QStringLiteral("Šifra već postoji."));
    }
    if (added) {
        // Reading through the view's current record checks two things at once: the stored values
        // and that the view moved to the new group.
        const QVariantMap rec = group(ts, ts->view(Table::gra).current());
        QCOMPARE(rec.value(QStringLiteral("imegra")).toString(), QStringLiteral("Vozila"));
        QCOMPARE(rec.value(QStringLiteral("stopagra")).value<Decimal>(), TestSession::d("100"));
    }
}

void TstGroups::changeGroupRefusals_data()
{
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Rates travel as text and become a Decimal only in the test body.
    QTest::addColumn<QString>("rate");

    QTest::newRow("empty code") << QStringLiteral("  ") << QStringLiteral("OSA") << QStringLiteral("Prazna šifra.") << "5";
    QTest::newRow("code of another group") << QStringLiteral("2") << QStringLiteral("grupe amortizacije")
                                           << QStringLiteral("Šifra već postoji.") << "5";
    // The blanks must be dropped before the comparison; compared as typed, " 2 " would differ from
    // 2 and slip past the duplicate check.
    QTest::newRow("code of another group, blanks around") << QStringLiteral(" 2 ") << QStringLiteral("grupe amortizacije")
                                                          << QStringLiteral("Šifra već postoji.") << "5";
    // The code is the group's own and therefore acceptable, which leaves the rate as the one
    // reason to refuse.
    QTest::newRow("negative rate") << QStringLiteral("1") << QStringLiteral("grupe amortizacije")
                                   << QStringLiteral("Stopa amortizacije ne može biti negativna.") << "-5";
}

void TstGroups::changeGroupRefusals()
{
    QFETCH(QString, newCode);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, rate);

    TestSession ts;
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addGroup(QStringLiteral("2"), QStringLiteral("Oprema"), TestSession::d("25"));
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("Škola"), {}, QStringLiteral("1"));

    // The name Novo differs from the stored one in every row, and so does the rate. A write made
    // before the refusal would show up in the comparisons below.
    QVERIFY(!codelists::changeGroup(ts.session(), QStringLiteral("1"), newCode, QStringLiteral("Novo"),
                                    TestSession::d(rate.toLatin1().constData())));
    QVERIFY(!ts->okej);
    QCOMPARE(ts.prompter().messages.size(), 1);
    QCOMPARE(ts.prompter().messages[0].title, title);
    QCOMPARE(ts.prompter().messages[0].text, message);
    // Nothing written.
    QCOMPARE(group(ts, g).value(QStringLiteral("imegra")).toString(), QStringLiteral("Zgrade"));
    QCOMPARE(group(ts, g).value(QStringLiteral("sgra")).toString(), QStringLiteral("1"));
    QCOMPARE(group(ts, g).value(QStringLiteral("stopagra")).value<Decimal>(), TestSession::d("2.5"));
    // The asset must still carry code 1, so a refused change has not touched the asset table
    // either.
    QCOMPARE(assetsInGroup(ts, QStringLiteral("1")), 1);
}

void TstGroups::newGroupRate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("added");
    QTest::newRow("negative") << "-5" << false;
    // Puts the limit at zero itself: a check on the rate rounded to a whole number would see 0
    // here and accept it.
    QTest::newRow("just below zero") << "-0,001" << false;
    // Zero is a valid rate; only values below it are refused.
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("hundred") << "100" << true;
}

// A negative yearly rate is no rate: the new group is refused with its message.
void TstGroups::newGroupRate()
{
    QFETCH(QString, rate);
    QFETCH(bool, added);
    TestSession ts;
    // The session starts without groups, so the count afterwards is 1 for an accepted rate and 0
    // for a refused one.
    QCOMPARE(codelists::addGroup(ts.session(), QStringLiteral("3"), QStringLiteral("Vozila"),
                                 TestSession::d(rate.toLatin1().constData())),
             added);
    QCOMPARE(ts->okej, added);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra WHERE deleted = 0")), added ? 1 : 0);
    if (added) {
        QVERIFY(ts.prompter().messages.isEmpty());
    } else {
        QCOMPARE(ts.prompter().messages.size(), 1);
        QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("grupe amortizacije"));
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Stopa amortizacije ne može biti negativna."));
    }
}

void TstGroups::changeNameAndRateLeavesAssets()
{
    TestSession ts;
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("Škola"), {}, QStringLiteral("1"));
    // No asset has the number x, so this filter hides everything. It is kept in a variable to be
    // compared with the view's filter after the call.
    const store::Filter assetFilter = store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("x"));
    ts->view(Table::osa).setFilter(assetFilter);

    // Old and new code are equal. The group must not be taken for a duplicate of itself, or its
    // name and rate could never be edited.
    QVERIFY(codelists::changeGroup(ts.session(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Građevinski objekti"),
                                   TestSession::d("12.5")));
    QVERIFY(ts->okej);
    QVERIFY(ts.prompter().messages.isEmpty());
    QCOMPARE(group(ts, g).value(QStringLiteral("imegra")).toString(), QStringLiteral("Građevinski objekti"));
    QCOMPARE(group(ts, g).value(QStringLiteral("stopagra")).value<Decimal>(), TestSession::d("12.5"));
    QCOMPARE(assetsInGroup(ts, QStringLiteral("1")), 1);
    // Without a code change the asset screen's filter stays.
    QCOMPARE(ts->view(Table::osa).filter().condition(), assetFilter.condition());
}

void TstGroups::changeCodeRewritesAssetsWhateverTheFilter()
{
    TestSession ts;
    ts.addGroup(QStringLiteral("0"), QStringLiteral("Prva"), TestSession::d("10"));
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("Škola"), {}, QStringLiteral("1"));
    ts.addAsset(QStringLiteral("000002"), QStringLiteral("Dvorana"), {}, QStringLiteral("1"));
    ts.addAsset(QStringLiteral("000003"), QStringLiteral("Stol"), {}, QStringLiteral("0"));
    // Leaves only the third asset visible, which belongs to group 0. Both assets that need
    // rewriting are hidden, so a loop over the view would miss them.
    ts->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("000003")));
    // Takes the view off the group, so that finding it on g at the end has to be the work of the
    // call.
    ts->view(Table::gra).setCurrent(0);

    QVERIFY(codelists::changeGroup(ts.session(), QStringLiteral("1"), QStringLiteral("Z1"), QStringLiteral("Zgrade"),
                                   TestSession::d("2.5")));
    // Both assets moved from 1 to Z1, none stayed behind, and the asset of group 0 was left alone:
    // 2, 0 and 1.
    QCOMPARE(assetsInGroup(ts, QStringLiteral("Z1")), 2);
    QCOMPARE(assetsInGroup(ts, QStringLiteral("1")), 0);
    QCOMPARE(assetsInGroup(ts, QStringLiteral("0")), 1);
    QCOMPARE(group(ts, g).value(QStringLiteral("sgra")).toString(), QStringLiteral("Z1"));
    // A change of code drops the asset filter, in contrast to a change of name or rate, which
    // leaves it in place.
    QVERIFY(ts->view(Table::osa).filter().isEmpty());
    QCOMPARE(ts->view(Table::gra).current(), g);
}

void TstGroups::deleteRefusedWhileAnAssetHasTheGroup()
{
    TestSession ts;
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("Škola"), {}, QStringLiteral("1"));
    // Group 2 is not entered at all; this asset exists to give the filter below something to show.
    ts.addAsset(QStringLiteral("000002"), QStringLiteral("Stol"), {}, QStringLiteral("2"));
    // The asset screen left a filter that hides the asset of this group.
    ts->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sgra"), QStringLiteral("2")));
    // The deletion is confirmed, so the refusal must come from the asset and not from the answer.
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(!codelists::deleteGroup(ts.session(), g));
    // The question names the group by its name, Zgrade, and not by its code.
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti Zgrade ?")});
    QCOMPARE(ts.prompter().messages.size(), 1);
    QCOMPARE(ts.prompter().messages[0].title, QStringLiteral("OSA"));
    QCOMPARE(ts.prompter().messages[0].text, QStringLiteral("Grupu nije moguće pobrisati jer ima upisana OSA."));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra WHERE deleted = 0")), 1);
}

void TstGroups::deleteIgnoresDeletedAssets()
{
    TestSession ts;
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    const qint64 keep = ts.addGroup(QStringLiteral("2"), QStringLiteral("Oprema"), TestSession::d("25"));
    // The asset still carries code 1 but is marked deleted. Such a record must not block the
    // deletion of its group.
    ts.store().markDeleted(Table::osa, ts.addAsset(QStringLiteral("000001"), QStringLiteral("Škola"), {}, QStringLiteral("1")));
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    QVERIFY(codelists::deleteGroup(ts.session(), g));
    QVERIFY(ts.prompter().messages.isEmpty());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra WHERE deleted = 0")), 1);
    // With group 1 gone, the view has to stand on the group that is left and not on the deleted
    // record.
    QCOMPARE(ts->view(Table::gra).current(), keep);
}

QTEST_APPLESS_MAIN(TstGroups)
#include "tst_groups.moc"
