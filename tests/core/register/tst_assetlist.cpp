/*
 * Checks the asset list of the register: marking by prefix, range and name fragment, searching,
 * deleting and restoring assets, and working out the unplaced quantity. Each test builds its own
 * TestSession, fills its tables, calls the reg functions and then compares stored rows, the list's
 * view and what the session's prompter recorded. Marks live in the dali column of osa, while
 * filter, order and cursor belong to the view, so the two are checked separately. Answers for a
 * question or a pick have to be queued on the prompter before the call that asks.
 */
#include "register/assetentry.h"
#include "register/assetlist.h"
#include "register/unplaced.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/filter.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::d;
using osa::test::TestSession;

namespace {

// Codes of the assets not deleted that carry the mark, in code order.
QStringList markedCodes(TestSession &ts)
{
    // Reads the table itself rather than the view, so a filter or a restriction left on the list
    // cannot hide a marked asset. The order is by text: 10, 11, 9.
    store::Statement st = ts.db().prepare(
        QStringLiteral("SELECT sosa FROM osa WHERE deleted = 0 AND dali = 1 ORDER BY sosa"));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

QString S(const char *text) { return QString::fromUtf8(text); }

// Sets the mark straight in the store, by record number and past the reg functions, so a test can
// prepare marks without using what it checks.
void mark(TestSession &ts, qint64 recno, bool on = true)
{
    ts.store().update(Table::osa, recno, {{QStringLiteral("dali"), on}});
}

// Looks up the code of the record under the list's cursor. The cursor holds a record number, not a
// row position.
QString currentCode(TestSession &ts)
{
    return ts.store().read(Table::osa, ts->view(Table::osa).current()).value(QStringLiteral("sosa")).toString();
}

// Adds a row that places kol pieces of the asset sosa at the location sifratec; an empty sifratec
// means no location.
void addLocationRow(TestSession &ts, const QString &sosa, const QString &sifratec, Decimal kol, bool deleted = false)
{
    const qint64 r = ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), sosa},
                                                        {QStringLiteral("sifratec"), sifratec},
                                                        {QStringLiteral("kol"), QVariant::fromValue(kol)}});
    // Deleting is a flag on a row that stays in the table, so the row has to be appended first and
    // marked afterwards.
    if (deleted)
        ts.store().markDeleted(Table::tkokamo, r);
}

} // namespace

// QTest runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. No members are kept, so the tests do not depend on their order.
class TstAssetList : public QObject
{
    Q_OBJECT

private slots:
    void prefixMarking_data();
    void prefixMarking();
    void prefixThenEraseMarksAll();
    void prefixMarksExactlyTheCodesThatBeginWithIt_data();
    void prefixMarksExactlyTheCodesThatBeginWithIt();
    void prefixOnMarkedListFindsNothing();
    void namePrefixSetsNameOrder();
    void codeRange_data();
    void codeRange();
    void fragments_data();
    void fragments();
    void dialogKeepsMarksWithoutClearing();
    void allMarksFollowRestriction();
    void search();
    void deleteRefusedWithLines();
    void deleteAllowedWhenOnlyLineDeleted();
    void deleteAnsweredXKeepsAsset();
    void restoredAssetIsWhollyUnplaced();
    void restoreRefusedWhileCodeIsLive();
    void nerasp_data();
    void nerasp();
    void captionFollowsMode();
};

// Assets 000010 "STOL", 000011 "STOLICA", 000020 "ORMAR", a1 "Ćilim".
static void addFour(TestSession &ts)
{
    // The order of these calls matters: in a fresh session the records get the numbers 1 to 4, and
    // tests name them by number, as in mark(ts, 3) for 000020.
    ts.addAsset(QStringLiteral("000010"), QStringLiteral("STOL"));
    ts.addAsset(QStringLiteral("000011"), QStringLiteral("STOLICA"));
    ts.addAsset(QStringLiteral("000020"), QStringLiteral("ORMAR"));
    ts.addAsset(QStringLiteral("a1"), QStringLiteral("ćilim"));
}

void TstAssetList::prefixMarking_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("two codes") << QStringLiteral("00001") << QStringList{QStringLiteral("000010"), QStringLiteral("000011")};
    QTest::newRow("whole code") << QStringLiteral("000020") << QStringList{QStringLiteral("000020")};
    // The prefix is trimmed and its case ignored, so " A " becomes a match for a1.
    QTest::newRow("blanks and case ignored") << QStringLiteral(" A ") << QStringList{QStringLiteral("a1")};
    // In an SQL LIKE pattern the underscore would match any character and a_ would find a1; the
    // expected empty list rules that out.
    QTest::newRow("a wildcard character is only itself") << QStringLiteral("a_") << QStringList{};
    // Seven characters against codes of at most six: 000010 begins the prefix, but the prefix does
    // not begin 000010.
    QTest::newRow("longer than any code") << QStringLiteral("0000100") << QStringList{};
    QTest::newRow("empty marks all") << QString()
                                     << QStringList{QStringLiteral("000010"), QStringLiteral("000011"),
                                                    QStringLiteral("000020"), QStringLiteral("a1")};
}

// Runs each prefix on the same four assets. The result is true exactly when something was marked,
// and the expected list also decides which message and cursor position are checked.
void TstAssetList::prefixMarking()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, marked);
    TestSession ts;
    addFour(ts);
    mark(ts, 3); // an earlier mark is cleared first
    // Filled beforehand so that the check below can tell that marking by code empties it.
    ts->reg.prenos32 = QStringLiteral("x");

    QCOMPARE(reg::markByCodePrefix(ts.session(), prefix), !marked.isEmpty());
    QCOMPARE(markedCodes(ts), marked);
    QVERIFY(ts->reg.prenos32.isEmpty());
    // Marking by code also switches the list to code order, in the stored setting (1) and in the
    // view alike.
    QCOMPARE(ts->settings().integer(QStringLiteral("korporosa")), 1);
    QCOMPARE(ts->view(Table::osa).order(), QStringLiteral("sosa"));
    if (marked.isEmpty()) {
        // The message closes by itself after a second, and the cursor goes to the top because
        // there is no marked asset to stand on.
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("nema pronađenih."));
        QCOMPARE(ts.prompter().messages.last().autoCloseMs, 1000);
        QCOMPARE(currentCode(ts), QStringLiteral("000010")); // the top
    } else {
        QVERIFY(ts.prompter().messages.isEmpty());
        QCOMPARE(currentCode(ts), marked.first());
    }
}

// Codes beside the edges of the prefix's range (the prefix itself, one character above its last,
// characters above any ASCII after it); every asset is marked before, so the others are let go.
void TstAssetList::prefixMarksExactlyTheCodesThatBeginWithIt_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("marked");
    // The character after the slash is 0, so a range for "1/" ends at "10", which must stay out;
    // likewise "13" ends the range for "12" and "2" the one for "1". The codes with U+FFFF and
    // U+10FFFF lie at the far end of such a range and must still be inside it.
    const QStringList codes{S("1"), S("1/"), S("1/0"), S("10"), S("12"), S("12\u017e"), S("12\U0010ffff"), S("129"), S("13"),
                            S("1\uffff"), S("2")};
    QTest::newRow("digits") << codes << S("12") << QStringList{S("12"), S("129"), S("12\u017e"), S("12\U0010ffff")};
    QTest::newRow("ending in a slash") << codes << S("1/") << QStringList{S("1/"), S("1/0")};
    QTest::newRow("one character") << codes << S("1")
                                   << QStringList{S("1"), S("1/"), S("1/0"), S("10"), S("12"), S("129"), S("12\u017e"),
                                                  S("12\U0010ffff"), S("13"), S("1\uffff")};
    // U+FFFF is the last character of its plane, so raising the last character by one gives no
    // usable upper bound here.
    QTest::newRow("a character no range follows") << codes << S("1\uffff") << QStringList{S("1\uffff")};
}

void TstAssetList::prefixMarksExactlyTheCodesThatBeginWithIt()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, prefix);
    QFETCH(QStringList, marked);
    TestSession ts;
    // Marking everything first means a wrong result shows both ways: a code missed by the prefix,
    // or an old mark that was not cleared.
    for (const QString &code : codes)
        mark(ts, ts.addAsset(code, S("sredstvo")));
    QVERIFY(reg::markByCodePrefix(ts.session(), prefix));
    QStringList got = markedCodes(ts);
    // The database and QString may order characters beyond U+FFFF differently, so both lists are
    // sorted the same way before they are compared.
    got.sort();
    marked.sort();
    QCOMPARE(got, marked);
    QCOMPARE(reg::markedCount(ts.session()), marked.size());
}

// Follows a user who types a prefix and then erases it: 0 and 00 each mark the three numeric
// codes, and the empty prefix marks a1 as well.
void TstAssetList::prefixThenEraseMarksAll()
{
    TestSession ts;
    addFour(ts);
    QVERIFY(reg::markByCodePrefix(ts.session(), QStringLiteral("0")));
    QCOMPARE(markedCodes(ts).size(), 3);
    QVERIFY(reg::markByCodePrefix(ts.session(), QStringLiteral("00")));
    QCOMPARE(markedCodes(ts).size(), 3);
    QVERIFY(reg::markByCodePrefix(ts.session(), QString()));
    QCOMPARE(markedCodes(ts).size(), 4);
}

// Shows that marks are cleared before the search, and that the search stays within the list's
// restriction.
void TstAssetList::prefixOnMarkedListFindsNothing()
{
    TestSession ts;
    addFour(ts);
    mark(ts, 1);
    mark(ts, 2);
    reg::restrictToMarked(ts.session(), true);
    QCOMPARE(ts->view(Table::osa).count(), 2);

    // Both listed codes begin with 0000, yet nothing is found: clearing the marks empties a list
    // restricted to marked assets, and the search then has no rows to look at.
    QVERIFY(!reg::markByCodePrefix(ts.session(), QStringLiteral("0000")));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("nema pronađenih."));
    QVERIFY(ts->view(Table::osa).recnos().empty());
    QVERIFY(markedCodes(ts).isEmpty());

    // Lifting the restriction brings back all four assets, now without marks.
    reg::restrictToMarked(ts.session(), false);
    QCOMPARE(ts->view(Table::osa).count(), 4);
}

void TstAssetList::namePrefixSetsNameOrder()
{
    TestSession ts;
    addFour(ts);
    // Marking by name empties prenos31, where marking by code empties prenos32, so a leftover
    // value is planted to see it go.
    ts->reg.prenos31 = QStringLiteral("000");
    QVERIFY(reg::markByNamePrefix(ts.session(), QStringLiteral("sto")));
    QCOMPARE(markedCodes(ts), (QStringList{QStringLiteral("000010"), QStringLiteral("000011")}));
    QVERIFY(ts->reg.prenos31.isEmpty());
    // Order 3 is the name order, again kept in the setting and in the view together.
    QCOMPARE(ts->settings().integer(QStringLiteral("korporosa")), 3);
    QCOMPARE(ts->view(Table::osa).order(), QStringLiteral("imeosa"));
    // Croatian letters are upper-cased as the names are.
    QVERIFY(reg::markByNamePrefix(ts.session(), QStringLiteral("ći")));
    QCOMPARE(markedCodes(ts), QStringList{QStringLiteral("a1")});
}

// The order setting decides how codes are compared with the bounds: 2 as numbers, 1 and 3 as text.
void TstAssetList::codeRange_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("marked");

    const QString c9 = QStringLiteral("9"), c10 = QStringLiteral("10"), c11 = QStringLiteral("11");
    // As numbers 9 <= 10 <= 11 holds, so three codes are marked. They are listed 10, 11, 9 only
    // because markedCodes sorts by text.
    QTest::newRow("numeric order: 10 between 9 and 11") << 2 << c9 << c11 << QStringList{c10, c11, c9};
    // As text 9 comes after 11, so the lower bound lies above the upper one and no code can fall
    // between them.
    QTest::newRow("text order: 10 is not between 9 and 11") << 1 << c9 << c11 << QStringList{};
    QTest::newRow("name order compares text too") << 3 << c9 << c11 << QStringList{};
    QTest::newRow("text order with blanks and case") << 1 << QStringLiteral(" 10 ") << QStringLiteral("11") << QStringList{c10, c11};
    // Equal bounds still find the code, so both ends belong to the range.
    QTest::newRow("text order bounds included") << 1 << c10 << c10 << QStringList{c10};
    QTest::newRow("name order is case blind") << 3 << QStringLiteral("b") << QStringLiteral("b")
                                              << QStringList{QStringLiteral("B")};
}

// The bounds and the order are passed through the settings, as the dialog leaves them; the
// argument 1 selects marking by code range.
void TstAssetList::codeRange()
{
    QFETCH(int, order);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, marked);
    TestSession ts;
    for (const char *code : {"9", "10", "11", "B"})
        ts.addAsset(QString::fromLatin1(code), QStringLiteral("x"));
    ts->settings().setInteger(QStringLiteral("korporosa"), order);
    ts->settings().setText(QStringLiteral("korsifraod"), from);
    ts->settings().setText(QStringLiteral("korsifrado"), to);

    reg::markFromDialog(ts.session(), 1);
    QCOMPARE(markedCodes(ts), marked);
}

// Of the four names used, stol is in assets 1 and 2 and drv in 1 and 3. The combine setting joins
// the two sets: 1 takes both (1), 2 either (1, 2, 3), 3 the first without the second (2).
void TstAssetList::fragments_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("combine");
    QTest::addColumn<QStringList>("marked");

    const QString stol = QStringLiteral("1"), stolica = QStringLiteral("2"), ormar = QStringLiteral("3");
    // An empty second fragment is left out of the condition; otherwise combine 1 would demand a
    // match for it too. The blanks around the first are trimmed.
    QTest::newRow("first only") << QStringLiteral(" stol ") << QString() << 1 << QStringList{stol, stolica};
    QTest::newRow("I") << QStringLiteral("stol") << QStringLiteral("drv") << 1 << QStringList{stol};
    QTest::newRow("ILI") << QStringLiteral("stol") << QStringLiteral("drv") << 2 << QStringList{stol, stolica, ormar};
    QTest::newRow("OSIM") << QStringLiteral("stol") << QStringLiteral("drv") << 3 << QStringList{stolica};
    QTest::newRow("I with empty first marks nothing") << QString() << QStringLiteral("drv") << 1 << QStringList{};
    QTest::newRow("ILI with empty first: the second") << QString() << QStringLiteral("drv") << 2 << QStringList{stol, ormar};
    QTest::newRow("OSIM with empty first marks nothing") << QString() << QStringLiteral("drv") << 3 << QStringList{};
    // Blanks alone count as empty, and two empty fragments mark nothing, unlike the empty code
    // prefix, which marks all.
    QTest::newRow("both empty mark nothing") << QStringLiteral("  ") << QString() << 2 << QStringList{};
    QTest::newRow("Croatian letters") << QStringLiteral("čaša") << QString() << 1 << QStringList{QStringLiteral("4")};
}

// The argument 2 selects marking by name fragments, with both fragments and their combination read
// from the settings.
void TstAssetList::fragments()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, combine);
    QFETCH(QStringList, marked);
    TestSession ts;
    ts.addAsset(QStringLiteral("1"), QStringLiteral("STOL DRVENI"));
    ts.addAsset(QStringLiteral("2"), QStringLiteral("Stolica"));
    ts.addAsset(QStringLiteral("3"), QStringLiteral("ORMAR DRVENI"));
    ts.addAsset(QStringLiteral("4"), QStringLiteral("ČAŠA"));
    ts->settings().setText(QStringLiteral("korfilimeosa1"), first);
    ts->settings().setText(QStringLiteral("korfilimeosa2"), second);
    ts->settings().setInteger(QStringLiteral("korfildaliimeosa1"), combine);

    reg::markFromDialog(ts.session(), 2);
    QCOMPARE(markedCodes(ts), marked);
    // The cursor goes to the first marked asset, or to the first of the list when none is marked.
    QCOMPARE(currentCode(ts), marked.isEmpty() ? QStringLiteral("1") : marked.first());
}

void TstAssetList::dialogKeepsMarksWithoutClearing()
{
    TestSession ts;
    addFour(ts);
    mark(ts, 4);
    // With this flag off the dialog adds to the marks already there, so a1 keeps its mark beside
    // 000010.
    ts->settings().setFlag(QStringLiteral("korodznaci"), false);
    ts->settings().setText(QStringLiteral("korsifraod"), QStringLiteral("000010"));
    ts->settings().setText(QStringLiteral("korsifrado"), QStringLiteral("000010"));
    // The result is 1 although two assets carry a mark afterwards, so it is not the total of
    // marks.
    QCOMPARE(reg::markFromDialog(ts.session(), 1), 1);
    QCOMPARE(markedCodes(ts), (QStringList{QStringLiteral("000010"), QStringLiteral("a1")}));

    // With the flag on, the same range first clears the older marks, and a1 loses its own.
    ts->settings().setFlag(QStringLiteral("korodznaci"), true);
    reg::markFromDialog(ts.session(), 1);
    QCOMPARE(markedCodes(ts), QStringList{QStringLiteral("000010")});
}

void TstAssetList::allMarksFollowRestriction()
{
    TestSession ts;
    addFour(ts);
    reg::setAllMarks(ts.session(), true);
    QCOMPARE(markedCodes(ts).size(), 4);
    QCOMPARE(reg::markedCount(ts.session()), 4);
    // Restricted to name order's view of one asset: only that one is cleared.
    ts->view(Table::osa).setFilter(store::Filter::equals(QStringLiteral("sosa"), QStringLiteral("000020")));
    // Works on the rows the view shows, so clearing under this filter takes one mark of four and
    // leaves three.
    reg::setAllMarks(ts.session(), false);
    QCOMPARE(markedCodes(ts).size(), 3);
    QVERIFY(!markedCodes(ts).contains(QStringLiteral("000020")));
}

void TstAssetList::search()
{
    TestSession ts;
    addFour(ts);
    // Its name contains stol, so it would be a third row of the pick below if deleted records were
    // searched.
    const qint64 deleted = ts.addAsset(QStringLiteral("000030"), QStringLiteral("STOL STARI"));
    ts.store().markDeleted(Table::osa, deleted);

    // Empty text: nothing, with the message.
    QCOMPARE(reg::findAsset(ts.session(), QStringLiteral("  ")), qint64(0));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema pronađenih."));
    QCOMPARE(ts.prompter().messages.last().autoCloseMs, 1500);

    // One: made current without a pick. Code and name are searched as one text.
    QCOMPARE(reg::findAsset(ts.session(), QStringLiteral("20orm")), qint64(3));
    QVERIFY(ts.prompter().picks.isEmpty());

    // Several: the pick from the first row, in code order; the choice is current.
    ts.prompter().pickIndex(1);
    QCOMPARE(reg::findAsset(ts.session(), QStringLiteral("stol")), qint64(2));
    QCOMPARE(ts.prompter().picks.size(), 1);
    const PickRequest &req = ts.prompter().picks.first();
    QCOMPARE(req.name, QStringLiteral("trazi2osa"));
    QCOMPARE(req.startRow, 0);
    QVERIFY(!req.cancelButton);
    QCOMPARE(req.rows.size(), 2);
    QCOMPARE(req.rows[0].text, QStringLiteral("000010 STOL"));
    QCOMPARE(req.rows[1].key, QStringLiteral("000011"));

    // Closed without a choice: the cursor stays.
    QCOMPARE(reg::findAsset(ts.session(), QStringLiteral("stol")), qint64(0));
    QCOMPARE(ts->view(Table::osa).current(), qint64(2));
}

void TstAssetList::deleteRefusedWithLines()
{
    TestSession ts;
    // The name is stored with blanks around it, and the message is expected to show it trimmed.
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("  STOL  "));
    ts.addAsset(QStringLiteral("0000011"), QStringLiteral("drugo"));
    const QString doc = ts.addDocument(QStringLiteral("ra"), QDate(2026, 1, 5));
    ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 1, 5), d("1"), d("0"));
    addLocationRow(ts, QStringLiteral("000001"), QStringLiteral("000001"), d("1"));

    // One line that is not deleted is enough to refuse, even with a price of 0.
    QVERIFY(!reg::deleteAsset(ts.session(), asset));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("STOL se ne može pobrisati jer ima promet."));
    QCOMPARE(ts.prompter().messages.last().title, QStringLiteral("OSA"));
    // The refusal comes before the question, and neither the asset nor its location row is
    // touched.
    QVERIFY(ts.prompter().questions.isEmpty());
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0")), 2);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0")), 1);
}

void TstAssetList::deleteAllowedWhenOnlyLineDeleted()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("prvo"));
    const qint64 asset = ts.addAsset(QStringLiteral("000002"), QStringLiteral("STOL"));
    ts.addAsset(QStringLiteral("000003"), QStringLiteral("treće"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    // A line marked deleted does not hold the asset back, so this one leaves 000002 free to be
    // deleted.
    ts.store().markDeleted(Table::promet, ts.addLine(doc, QStringLiteral("000002"), QDate(2026, 1, 5), d("1"), d("5")));
    // A line of a longer code that begins with this one does not count.
    ts.addLine(doc, QStringLiteral("0000021"), QDate(2026, 1, 5), d("1"), d("5"));
    addLocationRow(ts, QStringLiteral("000002"), QStringLiteral("000001"), d("1"));
    addLocationRow(ts, QStringLiteral("000003"), QStringLiteral("000001"), d("1"));
    ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("000002/1")}, {QStringLiteral("sosa"), QStringLiteral("000002")}});
    ts.prompter().confirmAnswers << QStringLiteral("Da");

    // After the answer Da the asset and its location rows are marked deleted. The row of 000003
    // stays, and so does the brojevi row of the deleted asset.
    QVERIFY(reg::deleteAsset(ts.session(), asset));
    QCOMPARE(ts.prompter().questions.last(), QStringLiteral("Zaista želite poništiti STOL ?"));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM osa WHERE recno = %1").arg(asset)), 1);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0 AND sosa = '000002'")), 0);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0")), 1);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM brojevi WHERE deleted = 0")), 1);
    QCOMPARE(ts->view(Table::osa).current(), qint64(3)); // the next asset
}

// Without a Da the deletion stops after its question, before either table is changed.
void TstAssetList::deleteAnsweredXKeepsAsset()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    addLocationRow(ts, QStringLiteral("000001"), QStringLiteral("000001"), d("1"));
    QVERIFY(!reg::deleteAsset(ts.session(), asset)); // no answer queued: "X"
    QCOMPARE(ts.prompter().questions.size(), 1);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0")), 1);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0")), 1);
}

// Deleting takes the location rows along and restoring does not bring them back, so the whole
// quantity counts as unplaced.
void TstAssetList::restoredAssetIsWhollyUnplaced()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    addLocationRow(ts, QStringLiteral("000001"), QStringLiteral("000001"), d("3"));
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QVERIFY(reg::deleteAsset(ts.session(), asset));
    // A line added afterwards (from a document) gives the asset a quantity.
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 1, 5), d("5"), d("10"));

    const QList<reg::DeletedAsset> deleted = reg::deletedAssets(ts.session());
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().recno, asset);
    QCOMPARE(deleted.first().imeosa, QStringLiteral("STOL"));

    QVERIFY(reg::restoreAsset(ts.session(), asset));
    QVERIFY(!reg::restoreAsset(ts.session(), asset)); // already restored
    QVERIFY(reg::deletedAssets(ts.session()).isEmpty());
    // All 5 pieces are unplaced. Had the old location row of 3 come back, the result would be 2.
    QCOMPARE(reg::nerasp(ts.session(), QStringLiteral("000001")), d("5"));

    // Leaves a filter and another order on the list, so that leaveRestore has something to undo;
    // it must also keep the cursor on the restored asset.
    ts->view(Table::osa).setFilter(store::Filter(QStringLiteral("dali = 1")));
    ts->view(Table::osa).setOrder(QStringLiteral("imeosa"));
    reg::leaveRestore(ts.session());
    QVERIFY(ts->view(Table::osa).filter().isEmpty());
    QCOMPARE(ts->view(Table::osa).order(), QStringLiteral("sosa"));
    QCOMPARE(ts->view(Table::osa).current(), asset);
}

// A deleted asset whose code another asset took in the meantime stays deleted until one of the
// two is renamed: two live assets of one code would be counted twice by every balance.
void TstAssetList::restoreRefusedWhileCodeIsLive()
{
    TestSession ts;
    const qint64 first = ts.addAsset(QStringLiteral("000901"), QStringLiteral("ORMAR"));
    const qint64 second = ts.addAsset(QStringLiteral("000902"), QStringLiteral("STOL"));
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QVERIFY(reg::deleteAsset(ts.session(), second));
    // The loaded entry is used for both renames below, with only its code changed between them.
    reg::AssetEntry renamed;
    QVERIFY(reg::loadAssetEntry(ts.session(), first, renamed));
    renamed.sosa = QStringLiteral("000902");
    QVERIFY(reg::saveAssetEdit(ts.session(), first, renamed)); // only a deleted asset has that code
    const QString liveWithCode = QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0 AND sosa = '000902'");

    QVERIFY(!reg::restoreAsset(ts.session(), second));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifru 000902 već ima ORMAR; promijenite jednu od njih."));
    QCOMPARE(ts.db().scalarInt(liveWithCode), 1);
    QCOMPARE(reg::deletedAssets(ts.session()).size(), 1);

    // Giving the live asset a third code frees 000902, and the same restore that was refused now
    // succeeds without a message.
    renamed.sosa = QStringLiteral("000903");
    QVERIFY(reg::saveAssetEdit(ts.session(), first, renamed));
    const qsizetype messages = ts.prompter().messages.size();
    QVERIFY(reg::restoreAsset(ts.session(), second));
    QCOMPARE(ts.prompter().messages.size(), messages);
    QCOMPARE(ts.db().scalarInt(liveWithCode), 1);
    QVERIFY(reg::deletedAssets(ts.session()).isEmpty());
}

// The asset owns 5, so unplaced is 5 less what is placed: 5 - 2 = 3, 5 - 5 = 0 and 5 - 7,5 = -2,5.
// The negative result is kept, not raised to 0.
void TstAssetList::nerasp_data()
{
    QTest::addColumn<QString>("placed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("part placed") << QStringLiteral("2") << QStringLiteral("3");
    QTest::newRow("all placed") << QStringLiteral("5") << QStringLiteral("0");
    QTest::newRow("more placed than owned") << QStringLiteral("7,5") << QStringLiteral("-2,5");
}

void TstAssetList::nerasp()
{
    QFETCH(QString, placed);
    QFETCH(QString, expected);
    TestSession ts;
    ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 1, 5), d("5"), d("10"));
    // Only this row counts. The three after it each break one condition: a location given, not
    // deleted, exactly this code.
    addLocationRow(ts, QStringLiteral("000001"), QStringLiteral("000001"), *Decimal::parse(placed));
    addLocationRow(ts, QStringLiteral("000001"), QString(), d("1"));            // no location
    addLocationRow(ts, QStringLiteral("000001"), QStringLiteral("000002"), d("1"), true); // deleted
    addLocationRow(ts, QStringLiteral("0000011"), QStringLiteral("000001"), d("4"));      // another code
    // A filter a screen left on tkokamo does not hide rows from the sum.
    ts->view(Table::tkokamo).setFilter(store::Filter::equals(QStringLiteral("sifratec"), QStringLiteral("999999")));
    // Selects an unrelated table, so the check below can tell that nerasp leaves the selection as
    // it found it.
    ts->store().select(Table::tecaj);

    QCOMPARE(reg::nerasp(ts.session(), QStringLiteral("000001")), *Decimal::parse(expected));
    QCOMPARE(ts->store().selected(), Table::tecaj);
    QCOMPARE(ts->view(Table::tkokamo).filter().values().value(0).toString(), QStringLiteral("999999"));

    // Gives the same figures for the list, so it has to agree with nerasp for the same code.
    reg::ListFigures figures(ts.session());
    QCOMPARE(figures.of(QStringLiteral("000001")).stanje, d("5"));
    QCOMPARE(figures.of(QStringLiteral("000001")).nerasp, *Decimal::parse(expected));
    // This code has 4 pieces placed and no lines, so 0 - 4 = -4; rows of the shorter code are not
    // mixed in.
    QCOMPARE(figures.of(QStringLiteral("0000011")).nerasp, d("-4"));
}

void TstAssetList::captionFollowsMode()
{
    TestSession ts;
    QCOMPARE(reg::assetListCaption(ts.session()), QStringLiteral("Osnovna sredstva"));
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    QCOMPARE(reg::assetListCaption(ts.session()), QStringLiteral("knjige"));
    // The list of orders counts from 0 and the setting from 1, so index 1 holds order 2, the
    // numeric one.
    QCOMPARE(reg::arporosa().value(1), QStringLiteral("2.redoslijed po šifri numerički"));
}

QTEST_GUILESS_MAIN(TstAssetList)
#include "tst_assetlist.moc"
