/*
 * Checks how a business year is closed, reopened and carried along by a backup. Closing first
 * looks for a missing depreciation document and for write-off lines without a value, and asks one
 * question when it finds something. The tests queue the user's answers in the session's prompter
 * before the call, then compare the returned result with what the database says about the year.
 * The last test packs one folder and unpacks it over another to see which closed years remain.
 */
#include "fixtures/testsession.h"
#include "settings/backuparchive.h"
#include "settings/yearclosing.h"
#include "shell/password.h"
#include "store/closedyears.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/store.h"

#include <QTest>

using osa::test::d;
using osa::test::TestSession;
namespace settings = osa::settings;
namespace store = osa::store;

// The slots ending in _data supply the rows for the slot of the same name. Sessions are created
// inside the test slots, so no closed year carries over from one row to the next.
class TestYearClosing : public QObject
{
    Q_OBJECT

private slots:
    // What the checks find, the question under it, and whether the year closes.
    void closing_data()
    {
        QTest::addColumn<QDate>("depreciationDate"); // none: no depreciation document
        QTest::addColumn<int>("depreciationYear");
        QTest::addColumn<int>("unvalued");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("findings");
        const QString none = QStringLiteral("Godina 2025 nema temeljnicu amortizacije.");
        // The queued answer is "no" and the year closes all the same, because without findings the
        // question is not put.
        QTest::newRow("complete year, nothing asked") << QDate(2025, 12, 31) << 2025 << 0 << false << true << QStringList{};
        // The document counts for the year it is made for, not for the year of its date: dated 20
        // January 2026 but made for 2025, it satisfies the check of 2025.
        QTest::newRow("depreciation of the year made in January")
            << QDate(2026, 1, 20) << 2025 << 0 << false << true << QStringList{};
        QTest::newRow("depreciation of another year") << QDate(2026, 12, 31) << 2026 << 0 << false << false
                                                      << QStringList{none};
        QTest::newRow("no depreciation, confirmed") << QDate() << 0 << 0 << true << true << QStringList{none};
        QTest::newRow("no depreciation, declined") << QDate() << 0 << 0 << false << false << QStringList{none};
        // The rows with 1, 3 and 12 lines cover the Croatian forms after a number: 1 stavku, 3
        // stavke, 12 stavki. Twelve matters because it ends in 2 but does not take the form used
        // after 2.
        QTest::newRow("one unvalued line") << QDate(2025, 12, 31) << 2025 << 1 << false << false
                                           << QStringList{QStringLiteral("Godina 2025 ima 1 stavku rashoda bez vrijednosti.")};
        QTest::newRow("three unvalued lines, confirmed")
            << QDate(2025, 12, 31) << 2025 << 3 << true << true
            << QStringList{QStringLiteral("Godina 2025 ima 3 stavke rashoda bez vrijednosti.")};
        // Both checks find something here, which also fixes their order: the missing depreciation
        // comes before the unvalued lines.
        QTest::newRow("twelve unvalued lines") << QDate() << 0 << 12 << false << false
                                               << QStringList{none, QStringLiteral("Godina 2025 ima 12 stavki rashoda bez vrijednosti.")};
    }
    void closing()
    {
        QFETCH(QDate, depreciationDate);
        QFETCH(int, depreciationYear);
        QFETCH(int, unvalued);
        QFETCH(bool, answer);
        QFETCH(bool, closed);
        QFETCH(QStringList, findings);
        TestSession t;
        t.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
        // An invalid date stands for a folder without a depreciation document.
        if (depreciationDate.isValid())
            t.addDocument(QStringLiteral("am"), depreciationDate, QStringLiteral("amortizacija"), depreciationYear);
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2025, 10, 1));
        for (int i = 0; i < unvalued; ++i)
            t.addLine(ra, QStringLiteral("A1"), QDate(2025, 10, 1), d("1"), {});
        // A valued line, a line of another year and an empty row are no findings.
        t.addLine(ra, QStringLiteral("A1"), QDate(2025, 10, 1), d("1"), {}, {}, {{QStringLiteral("a1r"), osa::test::v(d("10"))}});
        // The line belongs to a document of 2025 but is itself dated 2024. It must not be counted,
        // so the date of the line decides and not that of its document.
        t.addLine(ra, QStringLiteral("A1"), QDate(2024, 10, 1), d("1"), {});
        t.addLine(ra, QString(), QDate(2025, 10, 1), {}, {});
        // An answer is queued for every row, also where no question is expected. The number of
        // questions is checked separately below.
        t.prompter().yesNoAnswers << answer;

        // With false the findings lead to a question. With true, as in the next test, the year
        // closes without one.
        const settings::YearChange change = settings::closeYear(t.session(), 2025, false);
        QCOMPARE(change.findings, findings);
        QCOMPARE(change.done, closed);
        QCOMPARE(store::isYearClosed(t.db(), 2025), closed);
        // Two findings still make a single question, which begins with both texts on separate
        // lines.
        QCOMPARE(t.prompter().questions.size(), findings.isEmpty() ? 0 : 1);
        if (!findings.isEmpty())
            QVERIFY(t.prompter().questions.first().startsWith(findings.join(QLatin1Char('\n'))));
        QCOMPARE(change.message, closed ? QStringLiteral("Godina 2025 je zaključana.")
                                        : QStringLiteral("Godina 2025 nije zaključana."));
        if (closed) {
            const std::vector<store::ClosedYear> years = store::closedYears(t.db());
            QCOMPARE(years.size(), size_t(1));
            // An exact time can be expected only if the session's clock is fixed.
            QCOMPARE(years.front().kada, QStringLiteral("22/12/2026 10:00:00"));
            QVERIFY(!years.front().tko.isEmpty());
        }
    }

    // The new folder has no depreciation document, so a normal close would ask. The forced one
    // must not, and a second close must report the year as already closed instead of succeeding
    // again.
    void closingTwiceAndAnyway()
    {
        TestSession t;
        QVERIFY(settings::closeYear(t.session(), 2025, true).done);
        QVERIFY(t.prompter().questions.isEmpty());
        const settings::YearChange again = settings::closeYear(t.session(), 2025, true);
        QVERIFY(!again.done);
        QCOMPARE(again.message, QStringLiteral("Godina 2025 je već zaključana."));
    }

    // Opening a year asks for the settings password where one is set; a wrong or withheld one
    // leaves the year closed.
    void openingAsksPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QVariant>("typed"); // invalid: the dialog was cancelled
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("no password") << QString() << QVariant() << true << "Godina 2025 je otključana.";
        // The typed text differs from the password in case and in the blanks around it and must
        // still be accepted.
        QTest::newRow("right password") << "tajna" << QVariant(QStringLiteral(" TAJNA ")) << true
                                        << "Godina 2025 je otključana.";
        QTest::newRow("wrong password") << "tajna" << QVariant(QStringLiteral("krivo")) << false
                                        << "Pogrešna lozinka. Godina 2025 ostaje zaključana.";
        QTest::newRow("cancelled") << "tajna" << QVariant() << false << "Godina 2025 ostaje zaključana.";
    }
    void openingAsksPassword()
    {
        QFETCH(QString, password);
        QFETCH(QVariant, typed);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        TestSession t;
        QVERIFY(settings::closeYear(t.session(), 2025, true).done);
        // The setting holds the password in its protected form, so the plain text of the row has
        // to pass through the same function first.
        t->settings().setText(QStringLiteral("korfina"), osa::shell::protectPassword(password));
        // An invalid variant becomes an empty optional, which the prompter reports as a cancelled
        // dialog. This keeps cancelling apart from typing an empty text.
        if (typed.isValid())
            t.prompter().textAnswers << typed.toString();
        else
            t.prompter().textAnswers << std::nullopt;
        const settings::YearChange change = settings::openYear(t.session(), 2025);
        QCOMPARE(change.done, opened);
        QCOMPARE(change.message, message);
        // The result and the database must agree: a refused opening has to leave the year closed
        // in the store too.
        QCOMPARE(store::isYearClosed(t.db(), 2025), !opened);
        // Without a password nothing is asked: the queued answer is still there.
        QCOMPARE(t.prompter().textAnswers.size(), password.isEmpty() ? 1 : 0);
    }

    // A restore brings the closed years of the archived data, guarded again at once; the years the
    // folder had closed before go with the data they closed.
    void restoreKeepsTheClosedYearsOfItsData()
    {
        TestSession archived;
        archived.addDocument(QStringLiteral("pr"), QDate(2025, 2, 2));
        QVERIFY(settings::closeYear(archived.session(), 2025, true).done);
        const settings::PackResult packed = settings::packBackup(archived.session(), QStringLiteral("lozinka"));
        QVERIFY2(packed.ok(), qPrintable(packed.error));

        TestSession target;
        QVERIFY(settings::closeYear(target.session(), 2019, true).done);
        // The store is closed before its folder is overwritten and opened again afterwards, so the
        // checks below read the restored database and not the old one.
        target.store().close();
        const settings::UnpackResult unpacked = settings::unpackBackup(packed.zip, QStringLiteral("lozinka"), target.folder());
        QVERIFY2(unpacked.ok(), qPrintable(unpacked.error));
        target.store().open(target.folder());
        // One closed year is left, the 2025 of the archive. The 2019 closed in the target is gone,
        // otherwise there would be two.
        QCOMPARE(store::closedYears(target.db()).size(), size_t(1));
        QVERIFY(store::isYearClosed(target.db(), 2025));
        QVERIFY_THROWS_EXCEPTION(store::StoreError, target.addDocument(QStringLiteral("pr"), QDate(2025, 3, 3)));
        // Must succeed, since 2019 is open again after the restore. An exception here would fail
        // the test.
        target.addDocument(QStringLiteral("pr"), QDate(2019, 3, 3));
    }
};

QTEST_GUILESS_MAIN(TestYearClosing)
#include "tst_yearclosing.moc"
