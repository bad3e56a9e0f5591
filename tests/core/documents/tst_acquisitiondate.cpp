/*
 * Checks how an asset's acquisition date is found from its dated lines in the working store and in
 * a previous installation's store in a neighbouring folder. A test first moves the session's store
 * into a subfolder, then adds this year's lines and, where the case needs it, writes the second
 * store, all before any date is asked for. The dates are then read one asset at a time, all at
 * once, together with the values and through the asset figures, and these readings have to agree.
 * A date from the previous installation replaces this year's, whether it is earlier or later.
 */
#include "documents/acquisitiondate.h"
#include "fixtures/testsession.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QTest>

using osa::test::TestSession;
using osa::test::d;
namespace doc = osa::documents;
namespace store = osa::store;

namespace {

// The working folder is "rad" inside the temporary folder, so that the previous installations
// "osakune" and "osa22" sit beside it without touching anything shared.
void moveIntoWorkingFolder(TestSession &t)
{
    // Has to come before any line is added, because lines go into the store that is open at that
    // moment.
    QDir(t.folder()).mkdir(QStringLiteral("rad"));
    t.store().open(t.path(QStringLiteral("rad")));
}

// A previous installation in `folderName` beside the working folder, with lines (code, date).
void previousInstallation(TestSession &t, const QString &folderName, const QList<QPair<QString, QDate>> &lines,
                          bool deleted = false)
{
    QDir(t.folder()).mkdir(folderName);
    store::Store old;
    old.open(t.path(folderName));
    for (const auto &[sosa, datum] : lines) {
        // No document header is added for this code, so the dates expected from a previous
        // installation rest on its lines alone.
        const qint64 recno = old.append(store::Table::promet, {{QStringLiteral("codedok"), QStringLiteral("S0000001pr")},
                                                               {QStringLiteral("sosa"), sosa},
                                                               {QStringLiteral("datum"), datum}});
        if (deleted)
            old.markDeleted(store::Table::promet, recno);
    }
}

} // namespace

class TestAcquisitionDate : public QObject
{
    Q_OBJECT

private:
    // A plain private method, not a slot, so Qt Test does not run it as a test. Codes 1 to 5 carry
    // one rule apiece, and the rows of dates_data() name the date each must give; a change to a
    // line here changes those expectations.
    void thisYear(TestSession &t)
    {
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 5, 1));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2023, 12, 31));
        t.addLine(pr, QStringLiteral("1"), QDate(2024, 5, 1), d("1"), d("10"));
        t.addLine(am, QStringLiteral("1"), QDate(2023, 12, 31), d("1"), d("0"), d("2"));
        // The undated line must not win as the smallest date: an invalid QDate compares below
        // every valid one.
        t.addLine(pr, QStringLiteral("1"), QDate(), d("1"), d("10"));
        // Here `datumu` lies before the line's own date and is the date expected; for asset 3
        // below it lies after it, and the line's date stands.
        t.addLine(pr, QStringLiteral("2"), QDate(2024, 5, 1), d("1"), d("10"), {},
                  {{QStringLiteral("datumu"), QDate(2024, 2, 1)}});
        t.addLine(pr, QStringLiteral("3"), QDate(2024, 5, 1), d("1"), d("10"), {},
                  {{QStringLiteral("datumu"), QDate(2024, 9, 1)}});
        // If deleted lines counted, 2001 would win over the 2024 date of the line that stays.
        const qint64 gone = t.addLine(pr, QStringLiteral("4"), QDate(2001, 1, 1), d("1"), d("10"));
        t.store().markDeleted(store::Table::promet, gone);
        t.addLine(pr, QStringLiteral("4"), QDate(2024, 7, 7), d("1"), d("10"));
        const QString in = t.addDocument(QStringLiteral("in"), QDate(2022, 3, 3));
        t.addLine(pr, QStringLiteral("5"), QDate(2024, 7, 7), d("1"), d("10"));
        t.addLine(in, QStringLiteral("5"), QDate(2022, 3, 3), d("1"), d("0"));
    }

private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("previousFolder"); // empty: none
        QTest::addColumn<QString>("sosa");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("earliest line of any kind, undated lines skipped") << "" << "1" << QDate(2023, 12, 31);
        QTest::newRow("an earlier date of putting into use") << "" << "2" << QDate(2024, 2, 1);
        QTest::newRow("a later date of putting into use is ignored") << "" << "3" << QDate(2024, 5, 1);
        QTest::newRow("deleted lines do not count") << "" << "4" << QDate(2024, 7, 7);
        QTest::newRow("an inventory count's line counts too") << "" << "5" << QDate(2022, 3, 3);
        QTest::newRow("no lines") << "" << "9" << QDate();
        QTest::newRow("previous year's earlier date") << "osakune" << "1" << QDate(2019, 4, 4);
        // The previous installation is not merged by taking the minimum: its 6 June 2025 is
        // expected although this year's lines give 1 February 2024.
        QTest::newRow("previous year's later date replaces ours") << "osakune" << "2" << QDate(2025, 6, 6);
        // The previous store does hold a line for asset 3, but an undated one. It yields no date,
        // so this year's 1 May 2024 stands.
        QTest::newRow("previous year without the asset") << "osakune" << "3" << QDate(2024, 5, 1);
        QTest::newRow("only in the previous year") << "osakune" << "8" << QDate(2018, 8, 8);
        QTest::newRow("osa22 when there is no osakune") << "osa22" << "2" << QDate(2025, 6, 6);
        QTest::newRow("folder name in capitals") << "OSAKUNE" << "1" << QDate(2019, 4, 4);
    }
    void dates()
    {
        QFETCH(QString, previousFolder);
        QFETCH(QString, sosa);
        QFETCH(QDate, expected);
        TestSession t;
        moveIntoWorkingFolder(t);
        thisYear(t);
        if (!previousFolder.isEmpty())
            previousInstallation(t, previousFolder,
                                 {{QStringLiteral("1"), QDate(2019, 4, 4)},
                                  {QStringLiteral("1"), QDate(2020, 1, 1)},
                                  {QStringLiteral("2"), QDate(2025, 6, 6)},
                                  {QStringLiteral("3"), QDate()},
                                  {QStringLiteral("8"), QDate(2018, 8, 8)}});
        QCOMPARE(doc::earliestAcquisitionDate(t.session(), sosa), expected);
        doc::AcquisitionDates dates(t.session());
        const QHash<QString, QDate> all = dates.all();
        QCOMPARE(all.value(sosa), expected);
        // value() returns an invalid date both for a missing key and for a stored invalid one.
        // This line settles that an asset without a date, such as 9, has no entry at all.
        QCOMPARE(all.contains(sosa), expected.isValid());
        // Read with the values in one pass, every asset's date and values are those read apart.
        const doc::ValuesAndDates together = doc::allValuesAndDates(t.session());
        QCOMPARE(together.dates, all);
        QCOMPARE(together.values.all(), doc::allAssetValues(t.session()).all());
        // Dated one asset at a time as a report reads the register, from the dates kept with the values.
        const doc::ValueTable kept = doc::allAssetValues(t.session(), doc::LineDates::Kept);
        doc::AcquisitionDates oneByOne(t.session());
        // The same through the figures the asset lists read, each asset dated as it is asked for.
        doc::AssetFigures figures(t.session());
        for (const QString &code : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("9")}) {
            // Asset 8 has no line in the working store, so with "osakune" present completed() has
            // to supply 8 August 2018 from there.
            QDate earliestLine;
            kept.value(code, &earliestLine);
            QCOMPARE(oneByOne.completed(code, earliestLine), all.value(code));
            // Starts as a valid but wrong date, so that a call leaving it untouched fails for
            // asset 9, whose expected date is invalid.
            QDate acquired(1900, 1, 1);
            const doc::AssetValues v = figures.value(code, &acquired);
            QCOMPARE(acquired, all.value(code));
            QCOMPARE(v.stanje, together.values.value(code).stanje);
            QCOMPARE(v.nabavnado, together.values.value(code).nabavnado);
        }
    }

    void osakuneComesBeforeOsa22()
    {
        TestSession t;
        moveIntoWorkingFolder(t);
        thisYear(t);
        // The store that loses has the earlier date, 2010 against 2019, so the result shows that
        // the folder decides and not the date.
        previousInstallation(t, QStringLiteral("osa22"), {{QStringLiteral("1"), QDate(2010, 1, 1)}});
        previousInstallation(t, QStringLiteral("osakune"), {{QStringLiteral("1"), QDate(2019, 4, 4)}});
        doc::AcquisitionDates dates(t.session());
        QCOMPARE(dates.of(QStringLiteral("1")), QDate(2019, 4, 4));
        QVERIFY(dates.previousInstallation().contains(QStringLiteral("osakune")));
    }

    void deletedPreviousLinesAndUnreadableFilesAreIgnored()
    {
        TestSession t;
        moveIntoWorkingFolder(t);
        thisYear(t);
        previousInstallation(t, QStringLiteral("osakune"), {{QStringLiteral("1"), QDate(2019, 4, 4)}}, true);
        QCOMPARE(doc::earliestAcquisitionDate(t.session(), QStringLiteral("1")), QDate(2023, 12, 31));

        QDir(t.folder()).mkdir(QStringLiteral("osa22"));
        QFile junk(t.path(QStringLiteral("osa22/podaci.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("nije baza podataka");
        junk.close();
        // "osakune" comes before "osa22", so it has to go before the unreadable file in "osa22"
        // can matter. The date then falls back to this year's lines, without an error.
        QDir(t.path(QStringLiteral("osakune"))).removeRecursively();
        QCOMPARE(doc::earliestAcquisitionDate(t.session(), QStringLiteral("1")), QDate(2023, 12, 31));
    }
};

// The tests run without an application object. The .moc include that follows is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestAcquisitionDate)
#include "tst_acquisitiondate.moc"
