/*
 * Checks how an asset entry is computed, filled, saved and renamed in the register, by running the
 * reg functions against a TestSession and reading the stored rows back. An AssetEntry carries the
 * typed values in; saving one is expected to touch both the asset row in osa and its document line
 * in promet. Prepare functions work on the entry kept in the session, while the save functions
 * take the entry as an argument. Refusals are checked twice over: by the return value and prompter
 * message, and by the tables staying as they were.
 */
#include "register/assetentry.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/filter.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::d;
using osa::test::TestSession;

namespace {

// Runs the SQL directly on the database, so rows marked deleted are counted too unless the query
// itself tests the deleted column. View filters play no part here either.
qint64 count(TestSession &ts, const QString &sql)
{
    return ts.db().scalarInt(sql);
}

// Builds a fully typed entry whose values differ from those the tests store beforehand, so a
// written field can be told from a kept one. The date pair is deliberately equal, the case in
// which datumu is not stored. codepro and cleared stay at their defaults: no line is identified
// yet and no field counts as emptied by the user.
reg::AssetEntry entryFor(const QString &codedok, const QString &sosa)
{
    reg::AssetEntry e;
    e.codedok = codedok;
    e.sosa = sosa;
    e.imeosa = QStringLiteral("STOL");
    e.kol = d("3");
    e.iznos = d("3.33333");
    e.duguje = d("1");
    e.datum = QDate(2026, 3, 1);
    e.datumu = QDate(2026, 3, 1);
    e.sgra = QStringLiteral("G1");
    e.racun = QStringLiteral("02211");
    e.izvor = QStringLiteral("92211");
    e.napomena = QStringLiteral("nova");
    return e;
}

} // namespace

// Qt Test finds the tests through the meta-object: private slots run in order of declaration, and
// a slot whose name ends in _data runs first to supply the rows for its partner. Tests that need a
// register build their own TestSession, so none depends on rows left by another.
class TstAssetEntry : public QObject
{
    Q_OBJECT

private slots:
    void totalAfterPerPiece_data();
    void totalAfterPerPiece();
    void perPieceAfterTotal_data();
    void perPieceAfterTotal();
    void proposedCodes_data();
    void proposedCodes();
    void fillFromExistingAsset();
    void preparedLines();
    void newLineCreatesAsset();
    void newLineOnExistingCodeUpdatesAsset();
    void newLineKeepsWhatWasNotCleared_data();
    void newLineKeepsWhatWasNotCleared();
    void newLineWithEmptyCodeSavesNothing();
    void lineEditWritesLineAndAsset();
    void codeChangeCascades();
    void codeChangeOntoDeletedAssetsCode();
    void codeChangeOntoExistingCodeChangesNothing();
    void emptyNewCodeChangesNothing();
};

void TstAssetEntry::totalAfterPerPiece_data()
{
    QTest::addColumn<QString>("kol");
    QTest::addColumn<QString>("perPiece");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3,33333 × 3 = 10,00") << "3" << "3.33333" << "0" << "10";
    QTest::newRow("typed total within 0,10 stays") << "3" << "3.33333" << "10.08" << "10.08";
    QTest::newRow("typed total further off is replaced") << "3" << "3.33333" << "10.20" << "10";
    // Zero quantity wins over both typed numbers: neither the 5 per piece nor the total of 7 is
    // kept.
    QTest::newRow("quantity 0 forces 0") << "0" << "5" << "7" << "0";
    QTest::newRow("fractional quantity") << "2.5" << "1.11111" << "0" << "2.78";
}

void TstAssetEntry::totalAfterPerPiece()
{
    QFETCH(QString, kol);
    QFETCH(QString, perPiece);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    // The parse result is dereferenced at once, so the text in the data rows must be a valid
    // number.
    QCOMPARE(reg::totalAfterPerPiece(*Decimal::parse(kol), *Decimal::parse(perPiece), *Decimal::parse(total)),
             *Decimal::parse(expected));
}

// The reverse direction: total divided by quantity replaces the per-piece value only when the two
// are more than the tolerance apart. 12 / 3 = 4 is about 0.67 from 3.33333, so 4 is taken. The
// tolerance applies to the per-piece value, not to the total, which is why 10.20 leaves it alone
// here although the same total is replaced in the other direction.
void TstAssetEntry::perPieceAfterTotal_data()
{
    QTest::addColumn<QString>("kol");
    QTest::addColumn<QString>("perPiece");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("10,20 keeps 3,33333 (3,4 is within 0,10)") << "3" << "3.33333" << "10.20" << "3.33333";
    QTest::newRow("12,00 gives 4") << "3" << "3.33333" << "12" << "4";
    // 10 / 3 is cut to five decimals, one reason the opposite calculation has to round 9.99999
    // back up to 10.
    QTest::newRow("empty per-piece value is computed") << "3" << "0" << "10" << "3.33333";
    // The quantity is the divisor, so zero needs its own result instead of a division.
    QTest::newRow("quantity 0 forces 0") << "0" << "3" << "12" << "0";
}

void TstAssetEntry::perPieceAfterTotal()
{
    QFETCH(QString, kol);
    QFETCH(QString, perPiece);
    QFETCH(QString, total);
    QFETCH(QString, expected);
    QCOMPARE(reg::perPieceAfterTotal(*Decimal::parse(kol), *Decimal::parse(perPiece), *Decimal::parse(total)),
             *Decimal::parse(expected));
}

// The next code is the highest number plus one, the previous code the lowest minus one. With the
// flag on, results are padded with zeros to six characters; with it off, 41 + 1 gives plain 42 and
// 7 - 1 gives plain 6, even though the stored codes are padded.
void TstAssetEntry::proposedCodes_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("six");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::newRow("six places") << QStringList{QStringLiteral("000041"), QStringLiteral("000001"), QStringLiteral("12ab")}
                                << true << QStringLiteral("000042") << QStringLiteral("000000");
    QTest::newRow("plain digits") << QStringList{QStringLiteral("000041"), QStringLiteral("000007")} << false
                                  << QStringLiteral("42") << QStringLiteral("6");
    // With no codes both proposals start from 0. The previous one is -1, and padding goes in front
    // of the sign, which yields 0000-1.
    QTest::newRow("empty register") << QStringList{} << true << QStringLiteral("000001") << QStringLiteral("0000-1");
    // Padding sets a minimum width only: a seven-digit code is not shortened. The single code here
    // is both the highest and the lowest.
    QTest::newRow("wider than six") << QStringList{QStringLiteral("1234567")} << true << QStringLiteral("1234568")
                                    << QStringLiteral("1234566");
}

void TstAssetEntry::proposedCodes()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, six);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    TestSession ts;
    for (const QString &c : codes)
        ts.addAsset(c, QStringLiteral("x"));
    // The flag is set after the assets are added and before either proposal is asked for, since
    // both read the same session setting.
    ts->settings().setFlag(QStringLiteral("korsosa6"), six);
    QCOMPARE(reg::nextFreeCode(ts.session()), next);
    QCOMPARE(reg::previousCode(ts.session()), previous);
}

void TstAssetEntry::fillFromExistingAsset()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000005"), QStringLiteral("ORMAR"), QStringLiteral("02211"), QStringLiteral("G2"));
    reg::AssetEntry e;
    e.sosa = QStringLiteral("000005");
    // Row 1 is the asset added above, the first in a fresh session. Source and note are stored now
    // so that the fill has values to bring in.
    ts.store().update(Table::osa, 1, {{QStringLiteral("izvor"), QStringLiteral("9112")},
                                       {QStringLiteral("napomena"), QStringLiteral("donacija")}});
    e.racun = QStringLiteral("01111"); // the previous entry's
    // Marks the source as emptied by the user before the fill. The fill must drop that mark, or a
    // later save would take the freshly loaded source for one to be wiped.
    e.cleared = QStringList{QStringLiteral("izvor")};
    QVERIFY(reg::fillFromExistingAsset(ts.session(), e));
    QCOMPARE(e.imeosa, QStringLiteral("ORMAR"));
    QCOMPARE(e.sgra, QStringLiteral("G2"));
    // Every field of the record, the account too, and none of them counts as cleared.
    QCOMPARE(e.racun, QStringLiteral("02211"));
    QCOMPARE(e.izvor, QStringLiteral("9112"));
    QCOMPARE(e.napomena, QStringLiteral("donacija"));
    QVERIFY(e.cleared.isEmpty());
    // The code as "OK" reads it: blanks around it do not hide the asset.
    e = {};
    e.sosa = QStringLiteral(" 000005 ");
    QVERIFY(reg::fillFromExistingAsset(ts.session(), e));
    QCOMPARE(e.izvor, QStringLiteral("9112"));
    // 00000 is the beginning of the stored 000005, so this also shows that a code must match in
    // full. When nothing is found the function returns false and leaves the typed name in place.
    e = {};
    e.sosa = QStringLiteral("00000");
    e.imeosa = QStringLiteral("typed");
    QVERIFY(!reg::fillFromExistingAsset(ts.session(), e));
    QCOMPARE(e.imeosa, QStringLiteral("typed"));
}

// Runs the three ways of preparing the session's entry one after another on the same data. The
// line's source 93333 differs from the asset's 92211 on purpose: it shows which of the two each
// preparation takes.
void TstAssetEntry::preparedLines()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000007"), QStringLiteral("ORMAR"), QStringLiteral("02211"), QStringLiteral("G2"),
                QStringLiteral("92211"));
    ts.store().update(Table::osa, 1, {{QStringLiteral("napomena"), QStringLiteral("u zbornici")}});
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    const qint64 line = ts.addLine(doc, QStringLiteral("000007"), QDate(2026, 3, 1), d("2"), d("50"), d("5"),
                                   {{QStringLiteral("datumu"), QDate(2026, 4, 1)},
                                    {QStringLiteral("izvor"), QStringLiteral("93333")},
                                    {QStringLiteral("racun"), QStringLiteral("02211")},
                                    {QStringLiteral("imeosa"), QStringLiteral("ORMAR")},
                                    {QStringLiteral("codepro"), QStringLiteral("K1")}});
    // A reference to the session's own entry, not a copy: the prepare calls below change it
    // through the session, and the checks see the result here.
    reg::AssetEntry &e = ts->reg.entry;
    e.racun = QStringLiteral("01111");
    e.napomena = QStringLiteral("zadnja");
    e.sgra = QStringLiteral("G1");
    e.imeosa = QStringLiteral("staro");
    e.kol = d("9");

    // A new line: the next code, empty values, dates and funding source of the line under the cursor;
    // group, account and note as they were.
    reg::prepareNewLine(ts.session(), doc, line);
    // The highest stored code is 000007, so the proposal is 000008. Preparing alone does not use
    // the code up, and the copy below proposes it again.
    QCOMPARE(e.sosa, QStringLiteral("000008"));
    QCOMPARE(e.codedok, doc);
    QVERIFY(e.imeosa.isEmpty());
    QCOMPARE(e.kol, Decimal());
    QCOMPARE(e.datum, QDate(2026, 3, 1));
    QCOMPARE(e.datumu, QDate(2026, 4, 1));
    QCOMPARE(e.izvor, QStringLiteral("93333"));
    QCOMPARE(e.racun, QStringLiteral("01111"));
    QCOMPARE(e.napomena, QStringLiteral("zadnja"));
    QCOMPARE(e.sgra, QStringLiteral("G1"));

    // A copy: the line's values under the next code.
    reg::prepareLineCopy(ts.session(), line);
    QCOMPARE(e.sosa, QStringLiteral("000008"));
    QCOMPARE(e.imeosa, QStringLiteral("ORMAR"));
    QCOMPARE(e.kol, d("2"));
    QCOMPARE(e.iznos, d("50"));
    QCOMPARE(e.duguje, d("5"));
    // Unlike a new line, a copy takes the account from the source line, replacing the 01111 that
    // was kept before.
    QCOMPARE(e.racun, QStringLiteral("02211"));

    // A line edit: the line's own values, the master data from its asset.
    QVERIFY(reg::prepareLineEdit(ts.session(), line));
    // codepro is carried over because saving an edit finds its line by that key.
    QCOMPARE(e.codepro, QStringLiteral("K1"));
    QCOMPARE(e.sosa, QStringLiteral("000007"));
    QCOMPARE(e.sgra, QStringLiteral("G2"));
    // The asset's source, not the 93333 stored on the line: in an edit the master data wins.
    QCOMPARE(e.izvor, QStringLiteral("92211"));
    QCOMPARE(e.napomena, QStringLiteral("u zbornici"));
    // There is no line with this id, so the preparation reports failure.
    QVERIFY(!reg::prepareLineEdit(ts.session(), 99));
}

// Saving under an unused code must create both the asset and its line. The function returns the id
// of the asset, not that of the line.
void TstAssetEntry::newLineCreatesAsset()
{
    TestSession ts;
    const qint64 old = ts.addAsset(QStringLiteral("000001"), QStringLiteral("prvo"));
    ts.store().update(Table::osa, old, {{QStringLiteral("erbe"), 7}});
    ts.store().markDeleted(Table::osa, ts.addAsset(QStringLiteral("000002"), QStringLiteral("obrisano")));
    // Row 2 is the asset just marked deleted. It gets the highest erbe, 9, against 7 on the live
    // one, so the new asset's 10 can only come from counting deleted rows as well; ignoring them
    // would give 8.
    ts.store().update(Table::osa, 2, {{QStringLiteral("erbe"), 9}});
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    reg::AssetEntry e = entryFor(doc, QStringLiteral("000003"));

    const qint64 asset = reg::saveNewLine(ts.session(), e);
    QVERIFY(asset > 0);
    const QVariantMap a = ts.store().read(Table::osa, asset);
    QCOMPARE(a.value(QStringLiteral("sosa")).toString(), QStringLiteral("000003"));
    QCOMPARE(a.value(QStringLiteral("erbe")).toLongLong(), qint64(10)); // deleted assets count
    QCOMPARE(a.value(QStringLiteral("izvor")).toString(), QStringLiteral("92211"));
    QCOMPARE(a.value(QStringLiteral("napomena")).toString(), QStringLiteral("nova"));

    // Reads the stored line through raw SQL. The columns are fetched below by their position in
    // this list, starting at 0, so both must be changed together.
    store::Statement st = ts.db().prepare(QStringLiteral(
        "SELECT codedok, codepro, kol, iznos, duguje, datum, datumu, racun, izvor, imeosa FROM promet WHERE sosa = '000003'"));
    QVERIFY(st.step());
    QCOMPARE(st.text(0), doc);
    // The entry came in without a codepro; saving gives the line a generated key of ten
    // characters.
    QCOMPARE(st.text(1).size(), 10);
    QCOMPARE(st.decimal(2), d("3"));
    QCOMPARE(st.decimal(3), d("3.33333")); // the per-piece value is what is stored
    QCOMPARE(st.decimal(4), d("1"));
    QCOMPARE(st.date(5), QDate(2026, 3, 1));
    QVERIFY(st.date(6).isNull()); // same as datum: not kept
    QCOMPARE(st.text(7), QStringLiteral("02211"));
    QCOMPARE(st.text(8), QStringLiteral("92211")); // the line carries its asset's source, as every line does
    QCOMPARE(st.text(9), QStringLiteral("STOL"));
    // The session remembers the note that was just saved.
    QCOMPARE(ts->reg.napomenaold, QStringLiteral("nova"));

    // The same entry is saved again under another code, now with a datumu that differs from datum.
    // This time the date is kept, stored as ISO text.
    e.datumu = QDate(2026, 4, 1);
    e.sosa = QStringLiteral("000004");
    reg::saveNewLine(ts.session(), e);
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT datumu FROM promet WHERE sosa = '000004'")), QStringLiteral("2026-04-01"));
}

// When the code already belongs to an asset, saving updates that asset and returns its id instead
// of adding a second one. The blanks around the code must be trimmed before the lookup; otherwise
// the count of osa rows would become 2.
void TstAssetEntry::newLineOnExistingCodeUpdatesAsset()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000003"), QStringLiteral("staro"), QStringLiteral("01111"),
                                     QStringLiteral("G9"), QStringLiteral("91111"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    QCOMPARE(reg::saveNewLine(ts.session(), entryFor(doc, QStringLiteral(" 000003 "))), asset);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM osa")), 1);
    const QVariantMap a = ts.store().read(Table::osa, asset);
    QCOMPARE(a.value(QStringLiteral("imeosa")).toString(), QStringLiteral("STOL"));
    QCOMPARE(a.value(QStringLiteral("racun")).toString(), QStringLiteral("02211"));
    QCOMPARE(a.value(QStringLiteral("izvor")).toString(), QStringLiteral("92211"));
    QCOMPARE(a.value(QStringLiteral("sgra")).toString(), QStringLiteral("G1"));
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet")), 1);
}

// An empty field is ambiguous: it may mean that nothing was typed or that the user erased the
// value. The cleared list decides. Only fields named in it overwrite the asset with an empty
// value.
void TstAssetEntry::newLineKeepsWhatWasNotCleared_data()
{
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QString>("izvor");
    QTest::addColumn<QString>("napomena");
    QTest::newRow("empty fields keep the asset's values") << QStringList() << "9112" << "donacija";
    QTest::newRow("a cleared source is written empty") << QStringList{QStringLiteral("izvor")} << "" << "donacija";
    QTest::newRow("cleared source and note") << QStringList{QStringLiteral("izvor"), QStringLiteral("napomena")} << ""
                                             << "";
}

// A new line for an existing asset with an empty source and note: what the user did not clear
// stays on the asset, and the line carries the source the asset then has.
void TstAssetEntry::newLineKeepsWhatWasNotCleared()
{
    QFETCH(QStringList, cleared);
    QFETCH(QString, izvor);
    QFETCH(QString, napomena);
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000015"), QStringLiteral("KLUPA"), QStringLiteral("0224"),
                                     QStringLiteral("G2"), QStringLiteral("9112"));
    ts.store().update(Table::osa, asset, {{QStringLiteral("napomena"), QStringLiteral("donacija")}});
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    // The entry starts with every field typed; source and note are then emptied so that only the
    // cleared list separates the data rows. The account stays typed as 02211 against the stored
    // 0224, which shows that ordinary updates still go through.
    reg::AssetEntry e = entryFor(doc, QStringLiteral("000015"));
    e.izvor.clear();
    e.napomena.clear();
    e.cleared = cleared;

    QCOMPARE(reg::saveNewLine(ts.session(), e), asset);
    const QVariantMap a = ts.store().read(Table::osa, asset);
    QCOMPARE(a.value(QStringLiteral("izvor")).toString(), izvor);
    QCOMPARE(a.value(QStringLiteral("napomena")).toString(), napomena);
    QCOMPARE(a.value(QStringLiteral("racun")).toString(), QStringLiteral("02211")); // typed values are written
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT izvor FROM promet WHERE sosa = '000015'")), izvor);
    // What is remembered is the note the asset ends up with, so with nothing cleared it is
    // donacija and not the empty text in the entry.
    QCOMPARE(ts->reg.napomenaold, napomena);
}

// A code made only of blanks counts as empty. The save must stop before it writes anything: it
// returns 0, adds neither line nor asset, and leaves the remembered note untouched.
void TstAssetEntry::newLineWithEmptyCodeSavesNothing()
{
    TestSession ts;
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    ts->reg.napomenaold = QStringLiteral("stara");
    QCOMPARE(reg::saveNewLine(ts.session(), entryFor(doc, QStringLiteral("   "))), qint64(0));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    // A new line without a code is reported with the Stop icon, whereas an asset edit with the
    // same message text uses Information.
    QCOMPARE(ts.prompter().messages.last().icon, MessageIcon::Stop);
    QVERIFY(ts.prompter().messages.last().title.isEmpty());
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet")), 0);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM osa")), 0);
    QCOMPARE(ts->reg.napomenaold, QStringLiteral("stara"));
}

// Saving an edit updates the line found by codepro and, in the same call, the asset with the
// entry's code. The line then carries the new source as well, just as a newly saved line does.
void TstAssetEntry::lineEditWritesLineAndAsset()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000003"), QStringLiteral("staro"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    const qint64 line = ts.addLine(doc, QStringLiteral("000003"), QDate(2026, 3, 1), d("1"), d("5"), {},
                                   {{QStringLiteral("codepro"), QStringLiteral("ABCDEFGHIJ")}});
    reg::AssetEntry e = entryFor(doc, QStringLiteral("000003"));
    e.codepro = QStringLiteral("ABCDEFGHIJ");
    e.datumu = QDate(2026, 5, 1);
    QVERIFY(reg::saveLineEdit(ts.session(), e));
    const QVariantMap l = ts.store().read(Table::promet, line);
    QCOMPARE(l.value(QStringLiteral("kol")).value<Decimal>(), d("3"));
    QCOMPARE(l.value(QStringLiteral("iznos")).value<Decimal>(), d("3.33333"));
    QCOMPARE(l.value(QStringLiteral("izvor")).toString(), QStringLiteral("92211"));
    QCOMPARE(l.value(QStringLiteral("datumu")).toDate(), QDate(2026, 5, 1));
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("napomena")).toString(), QStringLiteral("nova"));

    // A codepro that no line has: the edit is refused with false.
    e.codepro = QStringLiteral("NIJE");
    QVERIFY(!reg::saveLineEdit(ts.session(), e));
}

// Changing an asset's code must carry over to the rows in promet, tkokamo and brojevi that refer
// to it, or they would be left pointing at a code no asset has. The fixture surrounds the real
// matches with rows that must not change.
void TstAssetEntry::codeChangeCascades()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    // This code begins with 000001 but belongs to another asset. A prefix match would rename its
    // line too, so the check on 0000011 below guards exact comparison.
    ts.addAsset(QStringLiteral("0000011"), QStringLiteral("drugo"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 3, 1), d("2"), d("5"));
    ts.addLine(doc, QStringLiteral("0000011"), QDate(2026, 3, 1), d("1"), d("5"));
    // A deleted line under the old code. It is expected to keep 000001, since the change covers
    // live lines only.
    ts.store().markDeleted(Table::promet, ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 3, 1), d("1"), d("5")));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("000001")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    // broj contains the old code as part of its text. Only sosa is to change, so the row must end
    // as 000009 with broj still 000001/1.
    ts.store().append(Table::brojevi, {{QStringLiteral("broj"), QStringLiteral("000001/1")}, {QStringLiteral("sosa"), QStringLiteral("000001")}});
    // Filters screens left on the other tables do not narrow the change.
    for (Table t : {Table::promet, Table::tkokamo, Table::brojevi})
        ts->view(t).setFilter(store::Filter(QStringLiteral("sosa = 'nista'")));

    reg::AssetEntry e;
    QVERIFY(reg::loadAssetEntry(ts.session(), asset, e));
    // Loading keeps the stored code in sosaold, apart from sosa, which the test now overwrites
    // with the new one.
    QCOMPARE(e.sosaold, QStringLiteral("000001"));
    e.sosa = QStringLiteral("000009");
    e.imeosa = QStringLiteral("STOL NOVI");
    QVERIFY(reg::saveAssetEdit(ts.session(), asset, e));

    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("imeosa")).toString(), QStringLiteral("STOL NOVI"));
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM osa WHERE sosa = '000009'")), 1);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0 AND sosa = '000009'")), 1);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 1 AND sosa = '000001'")), 1);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet WHERE sosa = '0000011'")), 1);
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM tkokamo WHERE sosa = '000009'")), 1);
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT sosa || ' ' || broj FROM brojevi")), QStringLiteral("000009 000001/1"));
    // After the save the asset view stands on the edited record.
    QCOMPARE(ts->view(Table::osa).current(), asset);
    QVERIFY(ts.prompter().messages.isEmpty());
}

// Deleted assets do not reserve their code: a live asset may take it over without a clash. The
// deleted row keeps the code as well, so afterwards osa holds 000002 twice, once deleted and once
// live.
void TstAssetEntry::codeChangeOntoDeletedAssetsCode()
{
    TestSession ts;
    ts.store().markDeleted(Table::osa, ts.addAsset(QStringLiteral("000002"), QStringLiteral("obrisano")));
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    reg::AssetEntry e;
    reg::loadAssetEntry(ts.session(), asset, e);
    e.sosa = QStringLiteral("000002");
    QVERIFY(reg::saveAssetEdit(ts.session(), asset, e));
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("sosa")).toString(), QStringLiteral("000002"));
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 1 AND sosa = '000002'")), 1);
}

// A code held by another live asset refuses the whole edit, not just the code: the changed name is
// not saved and the line stays under 000001. The blanks around the typed code must not hide the
// clash.
void TstAssetEntry::codeChangeOntoExistingCodeChangesNothing()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000002"), QStringLiteral("ORMAR"));
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 3, 1));
    ts.addLine(doc, QStringLiteral("000001"), QDate(2026, 3, 1), d("2"), d("5"));
    reg::AssetEntry e;
    reg::loadAssetEntry(ts.session(), asset, e);
    e.sosa = QStringLiteral(" 000002 ");
    e.imeosa = QStringLiteral("promijenjeno");
    QVERIFY(!reg::saveAssetEdit(ts.session(), asset, e));
    // The message names the asset that holds the code, so the user can see what is in the way.
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifra već postoji.\nTu šifru ima: 000002 ORMAR"));
    QCOMPARE(ts.prompter().messages.last().title, QStringLiteral(" "));
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("imeosa")).toString(), QStringLiteral("STOL"));
    QCOMPARE(count(ts, QStringLiteral("SELECT count(*) FROM promet WHERE sosa = '000001'")), 1);

    // The own code, unchanged, is no clash: the other fields are saved.
    e.sosa = QStringLiteral("000001");
    QVERIFY(reg::saveAssetEdit(ts.session(), asset, e));
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("imeosa")).toString(), QStringLiteral("promijenjeno"));
}

// Blanks alone are no valid new code. The edit is refused with a message and the asset keeps its
// old code, so the rows that refer to it stay linked.
void TstAssetEntry::emptyNewCodeChangesNothing()
{
    TestSession ts;
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("STOL"));
    reg::AssetEntry e;
    reg::loadAssetEntry(ts.session(), asset, e);
    e.sosa = QStringLiteral("  ");
    QVERIFY(!reg::saveAssetEdit(ts.session(), asset, e));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    QCOMPARE(ts.prompter().messages.last().icon, MessageIcon::Information);
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("sosa")).toString(), QStringLiteral("000001"));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstAssetEntry)
#include "tst_assetentry.moc"
