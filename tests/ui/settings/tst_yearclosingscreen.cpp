/*
 * Checks the closing of a year from two sides: the screen that closes and opens years, and the
 * document screens that must then refuse changes to them. The refusal cases add a document dated
 * in 2025, lock that year directly in the store and take a text snapshot with documentRows; they
 * then try a change through the interface and compare the message and the data. Answers to
 * questions and callbacks for modal windows are set up before the action that needs them.
 */
#include "common/buttonenterkey.h"
#include "common/grid.h"
#include "documents/depreciationlinesscreen.h"
#include "documents/documentregisterscreen.h"
#include "documents/register.h"
#include "fixtures/gridtyping.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "settings/settingsscreen.h"
#include "settings/yearclosingscreen.h"
#include "shell/menuprep.h"
#include "store/closedyears.h"
#include "store/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace osa;
using osa::test::d;
using osa::test::TestSession;

namespace {

// Puts all documents and lines into one string, so that a single comparison shows whether anything
// changed. Each document gives a row of number, date, description and deletion mark; the lines
// follow with date and mark. There is no filter on `deleted`, so a row merely marked as deleted
// changes the text too, and ordering by recno keeps two snapshots comparable.
QString documentRows(TestSession &t)
{
    QString out;
    store::Statement st = t.db().prepare(QStringLiteral("SELECT brojtem, datumtem, imetem, deleted FROM tem ORDER BY recno"));
    while (st.step())
        out += QStringLiteral("%1|%2|%3|%4\n").arg(st.text(0), st.text(1), st.text(2), st.text(3));
    store::Statement lines = t.db().prepare(QStringLiteral("SELECT datum, deleted FROM promet ORDER BY recno"));
    while (lines.step())
        out += lines.text(0) + lines.text(1);
    return out;
}


} // namespace

class TestYearClosingScreen : public QObject
{
    Q_OBJECT

private slots:
    // Done once on the whole application before the first case; openedFromTheToolsPage presses
    // Return on a focused button.
    void initTestCase() { ui::installButtonEnterKey(*qApp); }

    // The tools page opens the screen from the keyboard.
    void openedFromTheToolsPage()
    {
        TestSession t;
        ui::SettingsScreen screen(t.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // The button is on this page, and a widget takes the keyboard focus only while it is
        // visible, so the page is switched before setFocus().
        screen.pages()->setCurrentIndex(3);
        QPushButton *button = screen.yearClosingButton();
        QCOMPARE(button->text(), QStringLiteral("zaključavanje godine"));
        QString opened;
        osa::test::onNextModal([&](QWidget *w) {
            // Object name and title are joined with a space and checked in one comparison.
            opened = w->objectName() + QLatin1Char(' ') + w->windowTitle();
            w->close();
        });
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("zakljucavanje zaključavanje godine"));
    }

    // Closing asks under its findings, the list shows when and by whom; opening undoes it.
    void closesAndOpensAYear()
    {
        TestSession t;
        ui::YearClosingScreen screen(t.session());
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // The year offered is the one before the session's own: the entry made below is stamped
        // 22/12/2026.
        QCOMPARE(screen.yearField()->text(), QStringLiteral("2025"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen.yearField()));

        // First round, answered with no: the question opens with what was found, here that the
        // year has no depreciation document, and nothing may be closed.
        t.prompter().yesNoAnswers = {false};
        screen.closeButton()->click();
        QVERIFY(t.prompter().questions.last().startsWith(QStringLiteral("Godina 2025 nema temeljnicu amortizacije.")));
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 nije zaključana."));
        QCOMPARE(screen.closedList()->count(), 0);

        t.prompter().yesNoAnswers = {true};
        screen.closeButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 je zaključana."));
        QCOMPARE(screen.closedList()->count(), 1);
        // Only the start is compared; after the comma comes who closed the year, which this case
        // does not fix.
        QVERIFY(screen.closedList()->item(0)->text().startsWith(QStringLiteral("2025   zaključana 22/12/2026 10:00:00, ")));

        // "20" is not accepted as a year, so the closed one stays in the list for the next step to
        // select.
        screen.yearField()->setText(QStringLiteral("20"));
        screen.openButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Neispravna godina"));
        // Selecting a row writes its year into the field, replacing the "20", and the open button
        // then works on that year.
        screen.closedList()->setCurrentRow(0);
        QCOMPARE(screen.yearField()->text(), QStringLiteral("2025"));
        screen.openButton()->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Godina 2025 je otključana."));
        QCOMPARE(screen.closedList()->count(), 0);
        // Asks the database as well, as an empty list alone would only show what the screen
        // displays.
        QVERIFY(!store::isYearClosed(t.db(), 2025));
    }

    // What the register's grid and keys write on a document of a closed year is refused with the
    // year named, and the document stays as it was.
    void registerRefusesAClosedYear_data()
    {
        // `refused` is the end of the expected message, which depends on the action: a new number
        // has its own wording, date and description share one, and deletion has another.
        QTest::addColumn<int>("column"); // -1: F7
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refused");
        QTest::newRow("number") << 0 << "9" << "ne može se mijenjati ni prenumerirati.";
        QTest::newRow("date") << 1 << "02/01/2026" << "ne može se mijenjati";
        QTest::newRow("description") << 2 << "novi opis" << "ne može se mijenjati";
        QTest::newRow("F7") << -1 << "" << "ne može se brisati.";
    }
    void registerRefusesAClosedYear()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        TestSession t;
        t.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2025, 5, 5), QStringLiteral("primka 2025"));
        t.addLine(pr, QStringLiteral("A1"), QDate(2025, 5, 5), d("1"), d("10"));
        // Locked once the document and its line are in, without going through the closing screen.
        // The snapshot is taken after this, so it holds the state that must survive.
        store::lockYear(t.db(), {2025, QStringLiteral("01/02/2026 10:00:00"), QStringLiteral("računovođa")});
        const QString before = documentRows(t);
        shell::prepareDocuments(t.session());
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        if (column < 0) {
            // The confirmation is answered with yes, so the document survives because its year is
            // closed and not because the deletion was declined.
            t.prompter().confirmAnswers = {QStringLiteral("Da")};
            QTest::keyClick(&screen, Qt::Key_F7);
        } else {
            osa::test::typeIntoGridCell(screen.grid(), 0, column, typed);
        }
        // The message may come only after events have been processed, so the check is repeated
        // until it holds or its time runs out.
        QTRY_VERIFY(!t.prompter().messages.isEmpty());
        QVERIFY2(t.prompter().lastMessage().contains(QStringLiteral("Godina 2025 je zaključana: temeljnica s datumom u "
                                                                    "toj godini ")
                                                     + refused),
                 qPrintable(t.prompter().lastMessage()));
        QCOMPARE(documentRows(t), before);
        // The grid must agree with the database: the row is still listed.
        QCOMPARE(screen.grid()->model()->rowCount(), 1);
    }

    // A new document dated in a closed year, and a code typed over a line of that year, are refused
    // where they are typed, with the year named.
    void screensRefuseAClosedYear()
    {
        TestSession t;
        t.addAsset(QStringLiteral("5"), QStringLiteral("ormar"));
        t.addAsset(QStringLiteral("6"), QStringLiteral("stolica"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2025, 12, 31), QStringLiteral("amortizacija 2025"));
        t.addLine(am, QStringLiteral("5"), QDate(2025, 12, 31), d("1"), d("100"), d("20"));
        store::lockYear(t.db(), {2025, QStringLiteral("01/02/2026 10:00:00"), QStringLiteral("računovođa")});
        const QString before = documentRows(t);
        shell::prepareDocuments(t.session());
        {
            ui::DocumentRegisterScreen screen(t.session(), {});
            screen.show();
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            osa::test::onNextModal([&](QWidget *w) {
                QCOMPARE(w->objectName(), QStringLiteral("novitemprimka"));
                // The second input of the dialog takes the date; 01/06/2025 falls in the closed
                // year.
                w->findChildren<QLineEdit *>().value(1)->setText(QStringLiteral("01/06/2025"));
                osa::test::buttonWithText(w, QStringLiteral("OK"))->click();
                // Makes sure the dialog is gone even if the refusal left it open, so that the
                // click that opened it can return.
                w->close();
            });
            screen.newButton(documents::NewKind::Acquisition)->click();
            QTRY_VERIFY(!t.prompter().messages.isEmpty());
            QVERIFY2(t.prompter().lastMessage().contains(
                         QStringLiteral("Godina 2025 je zaključana: temeljnica s datumom u toj godini ne može se napraviti.")),
                     qPrintable(t.prompter().lastMessage()));
            QCOMPARE(documentRows(t), before);
        }

        // The refused document took no number, so number 1 is still the depreciation document
        // added above.
        documents::openDocument(t.session(), 1);
        ui::DepreciationLinesScreen lines(t.session(), {});
        lines.show();
        QVERIFY(QTest::qWaitForWindowActive(&lines));
        // Asset 6 exists, so the refusal cannot come from an unknown code; only the closed year
        // stands in the way.
        osa::test::typeIntoGridCell(lines.grid(), 0, 0, QStringLiteral("6"));
        // The message of the first part is still recorded, so waiting for any message would pass
        // at once; the text itself is awaited instead.
        QTRY_VERIFY(t.prompter().lastMessage().contains(QStringLiteral(
            "Godina 2025 je zaključana: šifra i račun osnovnog sredstva ne mogu se promijeniti")));
        // The old code must remain both in the stored line and in the cell, which may not keep the
        // rejected "6".
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT sosa FROM promet")), QStringLiteral("5"));
        QCOMPARE(lines.grid()->model()->index(0, 0).data().toString(), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestYearClosingScreen)
#include "tst_yearclosingscreen.moc"
