/*
 * Checks how a folder kept in kuna becomes the opening state of a euro working folder. Most tests
 * fill one temporary session as the kuna source and another as the working folder, convert the
 * first into the second, and read the result back from the tables, the settings or the journal.
 * The expected amounts and counts follow from the two filling helpers, so a changed line there
 * must be carried through to the tests that count or compare it. The refusal cases rely on the
 * working folder holding data that the source lacks, which shows whether anything was replaced.
 */
#include "common/formats.h"
#include "fixtures/chartdatabase.h"
#include "fixtures/journallines.h"
#include "fixtures/registerrows.h"
#include "journal/changejournal.h"
#include "settings/kunaconversion.h"
#include "settings/yearclosing.h"
#include "shell/settingsfiles.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/memfile.h"

#include <QDir>
#include <QMap>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

// The live lines of the working folder as "codedok sosa imeosa kol iznos duguje datum".
QStringList lines(TestSession &ts)
{
    // The column numbers read below follow this order, with codepro as number 7. Sorting by sosa
    // gives a fixed order as long as an asset has one line.
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT codedok, sosa, imeosa, kol, iznos, duguje, datum, codepro"
                                                         " FROM promet WHERE deleted = 0 ORDER BY sosa"));
    QStringList out;
    while (st.step()) {
        // A line without codepro adds an extra entry to the list, so a comparison of contents or
        // size fails without a check of its own in each test.
        if (st.text(7).isEmpty())
            out << QStringLiteral("bez codepro");
        out << QStringList{st.text(0), st.text(1), st.text(2), zarez3(st.decimal(3)), st.decimal(4).toPlain(),
                           st.decimal(5).toPlain(), dateText(st.date(6))}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// Returns only the first column of each row. Callers that need several columns join them in SQL
// with ||, which keeps one row as one string.
QStringList column(TestSession &ts, const QString &sql)
{
    store::Statement st = ts.db().prepare(sql);
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

// A kuna folder with three assets whose opening values were worked out by hand:
//   A1  pr 2 × 1.000,00 (written off 100,00 each), pr 1 × 400,00, io 150,00, am (a2r 999, not counted),
//       ra 1 (a1r 800,00, a2r 120,00):
//       b = 3 − 1 = 2; iznos = ((2.400 + 150 − 800) / 2) / 7,5345 = 116,13246;
//       duguje = ((200 − 120) / 2) / 7,5345 = 5,30891
//   A2  pr 1, ra 1: b = 0, no line
//   A3  pr 1 × 10,33, an inventory line (not counted in duguje), a deleted line: iznos 1,37103, duguje 0
void fillKunaFolder(TestSession &k)
{
    k.addGroup(QStringLiteral("G1"), QStringLiteral("Namještaj"), d("10"));
    k.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    k.addAsset(QStringLiteral("A1"), QStringLiteral("Ormar"), QStringLiteral("02211"), QStringLiteral("G1"));
    k.addAsset(QStringLiteral("A2"), QStringLiteral("Stol"));
    k.addAsset(QStringLiteral("A3"), QStringLiteral("Školska ploča"));
    // The quantity placed here comes back as "000001×2" after the conversion. It is copied as it
    // stands and not worked out from the document lines.
    placeRow(k, QStringLiteral("A1"), QStringLiteral("000001"), "2");
    const QDate day(2022, 3, 1);
    const QString pr = k.addDocument(QStringLiteral("pr"), day);
    // The amounts are per piece: 2 × 1.000 + 1 × 400 gives the 2.400 of the formula, and 2 × 100 +
    // 1 × 0 gives the 200 written off.
    k.addLine(pr, QStringLiteral("A1"), day, d("2"), d("1000"), d("100"));
    k.addLine(pr, QStringLiteral("A1"), day, d("1"), d("400"), d("0"));
    k.addLine(pr, QStringLiteral("A2"), day, d("1"), d("50"), d("0"));
    k.addLine(pr, QStringLiteral("A3"), day, d("1"), d("10.33"), d("0"));
    // The line number is kept so that the line can be marked deleted. If it still counted, A3
    // would open with 6 pieces instead of 1, and its total would be 10,33 + 5 × 999 = 5.005,33 kn.
    const qint64 gone = k.addLine(pr, QStringLiteral("A3"), day, d("5"), d("999"), d("0"));
    k.store().markDeleted(Table::promet, gone);
    const QString io = k.addDocument(QStringLiteral("io"), day);
    k.addLine(io, QStringLiteral("A1"), day, d("0"), d("150"), d("0"));
    const QString am = k.addDocument(QStringLiteral("am"), QDate(2022, 12, 31));
    // The 999 is large enough to show up if it were counted: the duguje of A1 would become (200 −
    // 120 − 999) / 2 = −459,5 kn before the division by the rate.
    k.addLine(am, QStringLiteral("A1"), QDate(2022, 12, 31), d("0"), d("0"), d("0"), {{QStringLiteral("a2r"), v(d("999"))}});
    const QString ra = k.addDocument(QStringLiteral("ra"), QDate(2022, 6, 1));
    k.addLine(ra, QStringLiteral("A1"), QDate(2022, 6, 1), d("1"), d("0"), d("0"),
              {{QStringLiteral("a1r"), v(d("800"))}, {QStringLiteral("a2r"), v(d("120"))}});
    // Takes out the one piece of A2 that was bought, which leaves 1 − 1 = 0. This is the case
    // where an asset is copied but gets no opening line.
    k.addLine(ra, QStringLiteral("A2"), QDate(2022, 6, 1), d("1"), d("0"), d("0"));
    const QString in = k.addDocument(QStringLiteral("in"), QDate(2022, 12, 1));
    // Neither figure may reach the opening line: with the quantity counted A3 would have 2 pieces
    // instead of 1, and with the 7 counted its duguje would not be 0.
    k.addLine(in, QStringLiteral("A3"), QDate(2022, 12, 1), d("1"), d("0"), d("7"));
    // The three variables cover different cases: korime1 is set on both sides and must be
    // replaced, kortudji exists only here and must be taken over, and korputbaze is set on both
    // sides but must keep the working folder's value.
    QVERIFY(store::writeMemFile(QDir(k.folder()).filePath(QStringLiteral("korisnik.mem")),
                                {{QStringLiteral("korime1"), QStringLiteral("OŠ Stara")},
                                 {QStringLiteral("korputbaze"), QStringLiteral("C:\\stari")},
                                 {QStringLiteral("kortudji"), QStringLiteral("drugi program")}})
                .ok);
}

// The working folder's own data, which the conversion replaces.
void fillWorkingFolder(TestSession &ts)
{
    // The codes G9 and Z9 do not occur in the kuna folder, so a query for codes tells at once
    // whose data it sees. The document's year 2026 also differs from the years of the kuna
    // documents and of the opening document, which the test of closed years depends on.
    ts.addGroup(QStringLiteral("G9"), QStringLiteral("Stara grupa"), d("20"));
    ts.addAsset(QStringLiteral("Z9"), QStringLiteral("Staro"));
    const QString pr = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    ts.addLine(pr, QStringLiteral("Z9"), QDate(2026, 1, 5), d("1"), d("5"));
    ts->settings().setText(QStringLiteral("korime1"), QStringLiteral("OŠ Nova"));
    ts->settings().setText(QStringLiteral("korputbaze"), QDir::toNativeSeparators(ts.folder()));
}

} // namespace

// Each test slot builds its own sessions and folders, so the slots share no state and can run
// alone or in another order.
class TstKunaConversion : public QObject
{
    Q_OBJECT

private slots:
    void convertsASmallKunaFolder();
    void aMissingTableIsReportedAndTheRestRuns();
    void theBookkeepingChartIsLeftAlone();
    void refusesWithoutChangingAnything_data();
    void refusesWithoutChangingAnything();
    void theButtonAsksForTheFolder();
    void closedYearsStayWithTheWorkingData();
    void theConversionIsJournaled();
};

// Follows one successful conversion from start to end: the log, the opening document and its
// lines, the copied tables, the settings in memory and on disk, and finally the untouched source.
void TstKunaConversion::convertsASmallKunaFolder()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    TestSession ts;
    fillWorkingFolder(ts);

    QStringList seen;
    // The callback receives codes while the conversion runs. They are collected here so that the
    // test can see afterwards that A3 was among them.
    const settings::ConversionResult result =
        settings::convertKunaFolder(ts.session(), kuna.folder(), [&](const QString &code) { seen << code; });
    QVERIFY(result.done);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(QLatin1Char('\n'))));
    // The whole list is compared, so the order of the steps counts as well as their wording. A new
    // step in the conversion needs its message here.
    QCOMPARE(result.log, list({"prebačene grupe amortizacije.", "prebačen računski plan.",
                               "prebačen popis osnovnih sredstava.", "prebačene lokacije.",
                               "prebačena stanja po lokacijama.", "prebačene postavke.", "prebačeno stanje 1/1/2023."}));

    // One document, and one line for every asset with a quantity.
    QCOMPARE(column(ts, QStringLiteral("SELECT brojtem || ' ' || codedok || ' ' || datumtem || ' ' || imetem FROM tem WHERE deleted = 0")),
             list({"1 pspseuropr 2023-01-01 stanje 1/1/2023."}));
    // A2 is missing because its quantity is 0. The values are the hand-computed ones with five
    // decimals, for example 10,33 / 7,5345 = 1,37103 for A3.
    QCOMPARE(lines(ts), list({"pspseuropr A1 Ormar 2 116.13246 5.30891 01/01/2023",
                              "pspseuropr A3 Školska ploča 1 1.37103 0.00000 01/01/2023"}));
    QCOMPARE(result.openingLines, 2);

    // The code lists, assets and location rows are those of the kuna folder.
    QCOMPARE(column(ts, QStringLiteral("SELECT sgra FROM gra WHERE deleted = 0")), list({"G1"}));
    // A2 and A3 have neither account nor group, so only the two separating blanks follow the code.
    // The columns must hold empty text and not NULL, since joining with NULL would make the whole
    // string NULL.
    QCOMPARE(column(ts, QStringLiteral("SELECT sosa || ' ' || racun || ' ' || sgra FROM osa WHERE deleted = 0 ORDER BY sosa")),
             list({"A1 02211 G1", "A2  ", "A3  "}));
    QCOMPARE(column(ts, QStringLiteral("SELECT sifratec FROM tecaj WHERE deleted = 0")), list({"000001"}));
    QCOMPARE(placeRows(ts, QStringLiteral("A1")), list({"000001×2"}));
    QVERIFY(seen.contains(QStringLiteral("A3")));

    // The folder's settings over ours, saved at once; the working folder stays ours.
    QCOMPARE(ts->settings().text(QStringLiteral("korime1")), QStringLiteral("OŠ Stara"));
    QCOMPARE(ts->settings().text(QStringLiteral("kortudji")), QStringLiteral("drugi program"));
    // The source's "C:\stari" must not win here, otherwise the settings would point the working
    // folder somewhere else.
    QCOMPARE(ts->settings().text(QStringLiteral("korputbaze")), QDir::toNativeSeparators(ts.folder()));
    store::Settings saved;
    // Reads the file into a separate Settings object, so the value checked next comes from the
    // disk and not from the session's memory.
    QVERIFY(store::restoreMemFile(shell::settingsFilePath(ts.folder(), shell::UserFile), saved).found);
    QCOMPARE(saved.text(QStringLiteral("korime1")), QStringLiteral("OŠ Stara"));

    // The kuna folder is only read.
    QCOMPARE(kuna.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 5);
}

// One source table is dropped before the conversion. The step that needs it must report an error
// and leave its target alone, while the conversion as a whole still counts as done.
void TstKunaConversion::aMissingTableIsReportedAndTheRestRuns()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    kuna.db().exec(QStringLiteral("DROP TABLE tecaj"));
    TestSession ts;
    fillWorkingFolder(ts);
    // This location exists only in the working folder. If the failed step had emptied the table
    // before finding its source missing, the query below would return nothing.
    ts.addLocation(QStringLiteral("000009"), QStringLiteral("Ostaje"));
    const settings::ConversionResult result = settings::convertKunaFolder(ts.session(), kuna.folder());
    QVERIFY(result.done);
    QCOMPARE(result.errors.size(), 1);
    QVERIFY2(result.errors.first().contains(QStringLiteral("K_TECAJ")), qPrintable(result.errors.first()));
    QVERIFY(!result.log.contains(QStringLiteral("prebačene lokacije.")));
    // The rows per location come from another table, so their step succeeds although the locations
    // themselves could not be copied.
    QVERIFY(result.log.contains(QStringLiteral("prebačena stanja po lokacijama.")));
    QCOMPARE(column(ts, QStringLiteral("SELECT sifratec FROM tecaj WHERE deleted = 0")), list({"000009"}));
    QCOMPARE(lines(ts).size(), 2);
}

// With an outside chart of accounts attached, the conversion must skip the chart step, say so in
// the log and change neither that chart nor the folder's own.
void TstKunaConversion::theBookkeepingChartIsLeftAlone()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    kuna.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    TestSession ts;
    fillWorkingFolder(ts);
    ts.addAccount(QStringLiteral("9999"), QStringLiteral("Vlastiti"));
    // The folder is removed when this object goes out of scope, which happens before ts is
    // destroyed, so the chart has to be detached before the test ends.
    QTemporaryDir books;
    const QString chart = makeChartDatabase(books.path(), {{QStringLiteral("0221"), QStringLiteral("Knjigovodstvo")}});
    QVERIFY(ts.store().attachChart(chart));
    const settings::ConversionResult result = settings::convertKunaFolder(ts.session(), kuna.folder());
    QVERIFY(result.done);
    QVERIFY(!result.log.contains(QStringLiteral("prebačen računski plan.")));
    QVERIFY(result.log.contains(QStringLiteral("računski plan nije prebačen: u upotrebi je računski plan programa knjiženje.")));
    // After detaching, the two charts are read apart: the outside file still holds 0221 and the
    // folder's own table 9999. The kuna account 02211 must have reached neither.
    ts.store().detachChart();
    QCOMPARE(chartAccounts(chart), list({"0221"}));
    QCOMPARE(column(ts, QStringLiteral("SELECT racun FROM kpl WHERE deleted = 0")), list({"9999"}));
}

void TstKunaConversion::refusesWithoutChangingAnything_data()
{
    // 0 an empty folder, 1 the working folder itself, 2 no such folder, 3 a folder converted already
    QTest::addColumn<int>("which");
    // Only a fragment of the refusal, which the test looks for in the whole text. Row 3 is also
    // compared in full.
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder without data") << 0 << QStringLiteral("nema podataka programa");
    QTest::newRow("the working folder itself") << 1 << QStringLiteral("radni direktorij");
    QTest::newRow("a folder that does not exist") << 2 << QStringLiteral("ne postoji");
    QTest::newRow("a folder converted already") << 3 << QStringLiteral("već su preneseni u eure.");
}

// Runs once for each row of the data slot. Besides the refusal text it checks a document line, an
// asset and a setting of the working folder, all of which must be as they were filled.
void TstKunaConversion::refusesWithoutChangingAnything()
{
    QFETCH(int, which);
    QFETCH(QString, message);
    TestSession ts;
    fillWorkingFolder(ts);
    QTemporaryDir empty;
    // A folder in euro: the conversion's own result, which a copy of a converted folder also holds.
    TestSession kuna;
    TestSession euro;
    // Only row 3 needs a folder already in euro, so the other rows skip this first conversion. Its
    // target then serves as the source of the second one.
    if (which == 3) {
        fillKunaFolder(kuna);
        QVERIFY(settings::convertKunaFolder(euro.session(), kuna.folder()).done);
    }
    const QString folder = which == 0 ? empty.path()
                           : which == 1 ? ts.folder()
                           : which == 2 ? empty.path() + QStringLiteral("/nema")
                                        : euro.folder();
    const settings::ConversionResult result = settings::convertKunaFolder(ts.session(), folder);
    QVERIFY(!result.done);
    QVERIFY2(result.refused.contains(message), qPrintable(result.refused));
    if (which == 3)
        QCOMPARE(result.refused, QStringLiteral("Podaci u %1 već su preneseni u eure.").arg(QDir::toNativeSeparators(folder)));
    // The one line left is that of Z9. A conversion that had gone through would have left two, for
    // A1 and A3.
    QCOMPARE(lines(ts).size(), 1);
    QCOMPARE(column(ts, QStringLiteral("SELECT sosa FROM osa WHERE deleted = 0")), list({"Z9"}));
    QCOMPARE(ts->settings().text(QStringLiteral("korime1")), QStringLiteral("OŠ Nova"));
}

// Goes through the command behind the button, which asks for the folder itself: first cancelled,
// then answered with a kuna folder, then with an empty one.
void TstKunaConversion::theButtonAsksForTheFolder()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    TestSession ts;
    fillWorkingFolder(ts);
    // Cancelled: nothing happens.
    QVERIFY(!settings::runKunaConversion(ts.session()).done);
    QCOMPARE(lines(ts).size(), 1);

    // The prompter hands out queued answers, so the answer has to be in place before the call that
    // asks.
    ts.prompter().fileAnswers << kuna.folder();
    QVERIFY(settings::runKunaConversion(ts.session()).done);
    // The chosen folder is kept in korputlane after a successful conversion.
    QCOMPARE(ts->settings().text(QStringLiteral("korputlane")), QDir::toNativeSeparators(kuna.folder()));
    QCOMPARE(lines(ts).size(), 2);

    // An empty folder is refused with a message.
    QTemporaryDir empty;
    ts.prompter().fileAnswers << empty.path();
    QVERIFY(!settings::runKunaConversion(ts.session()).done);
    QCOMPARE(ts.prompter().messages.last().icon, MessageIcon::Stop);
    // The two lines are those of the earlier successful conversion, which the refusal must leave
    // in place.
    QCOMPARE(lines(ts).size(), 2);
}

// The conversion replaces the data, not the closed years: a closed year that holds documents stops
// it with nothing changed, and the others stay closed over the new data.
void TstKunaConversion::closedYearsStayWithTheWorkingData()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    TestSession ts;
    fillWorkingFolder(ts);
    // The working folder's document of 5 January 2026 falls in this year. Passing true closes the
    // year without a question, although it has no depreciation document.
    QVERIFY(settings::closeYear(ts.session(), 2026, true).done);
    const QStringList before = column(ts, QStringLiteral("SELECT codedok FROM tem WHERE deleted = 0"));
    // The refusal may come back in the result or be thrown by the store, and both count. If the
    // conversion went through, the string would stay empty and the check of its beginning would
    // fail.
    QString refused;
    try {
        refused = settings::convertKunaFolder(ts.session(), kuna.folder()).refused;
    } catch (const store::StoreError &e) {
        refused = e.message();
    }
    QVERIFY2(refused.startsWith(QStringLiteral("Godina 2026 je zaključana: ")), qPrintable(refused));
    QCOMPARE(column(ts, QStringLiteral("SELECT codedok FROM tem WHERE deleted = 0")), before);

    QVERIFY(settings::openYear(ts.session(), 2026).done);
    // No document falls in 2021: the working folder's is from 2026, the kuna folder's are from
    // 2022 and the opening one is from 2023. The closed year therefore does not stand in the way.
    QVERIFY(settings::closeYear(ts.session(), 2021, true).done);
    QVERIFY(settings::convertKunaFolder(ts.session(), kuna.folder()).done);
    QVERIFY(store::isYearClosed(ts.db(), 2021));
    // A year listed as closed is not enough: the store must also still reject a document dated in
    // it.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, ts.addDocument(QStringLiteral("pr"), QDate(2021, 5, 5)));
}

// The conversion journals what it replaces in the working folder's tables: every old record deleted,
// every record copied in, and the opening document with its lines, each under the step's marker.
void TstKunaConversion::theConversionIsJournaled()
{
    TestSession kuna;
    fillKunaFolder(kuna);
    TestSession ts;
    fillWorkingFolder(ts);
    // Marks where the journal stood before the conversion, so that entries up to this number are
    // left out of the count below.
    const qint64 before = osa::test::lastJournalEntry(ts.session());
    QVERIFY(settings::convertKunaFolder(ts.session(), kuna.folder()).done);
    QMap<QString, int> kinds;
    for (const journal::Entry &e : journal::readEntries(ts.session(), {})) {
        if (e.recno <= before)
            continue;
        QVERIFY2(e.mjesto.startsWith(QStringLiteral("KUNE.")), qPrintable(e.mjesto));
        // Counts by table and kind of change, with keys such as "osa unos".
        ++kinds[e.tablica + QLatin1Char(' ') + e.radnja];
    }
    QCOMPARE(kinds.value(QStringLiteral("gra brisanje")), 1);
    QCOMPARE(kinds.value(QStringLiteral("gra unos")), 1);
    QCOMPARE(kinds.value(QStringLiteral("osa brisanje")), 1);
    // A1, A2 and A3 are all copied in, but only A1 and A3 get an opening line. That is why promet
    // has 2 new records below and osa has 3.
    QCOMPARE(kinds.value(QStringLiteral("osa unos")), 3);
    QCOMPARE(kinds.value(QStringLiteral("tem brisanje")), 1);
    QCOMPARE(kinds.value(QStringLiteral("promet brisanje")), 1);
    QCOMPARE(kinds.value(QStringLiteral("tem unos")), 1);
    QCOMPARE(kinds.value(QStringLiteral("promet unos")), 2);
}

// Creates an application object without a user interface. The .moc file has to be included because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TstKunaConversion)
#include "tst_kunaconversion.moc"

