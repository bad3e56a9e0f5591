/*
 * Checks the print dialogs of the reports: the overview of a period, the dialog for a kind of
 * document, the two printouts of an inventory count and the way in from the main menu. A case
 * fills a session of its own through register_; the document cases then add a second document
 * through openDocument and make it the session's open one before asking for its printout. Where a
 * dialog runs modally, the callback is handed to onNextModal before the call that opens it,
 * because that call returns only after the callback has closed the dialog. Results are read from
 * the files written, the launches recorded by the platform and the messages recorded by the
 * prompter.
 */
#include "common/optiongroup.h"
#include "fixtures/files.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "reports/printoutdialogs.h"
#include "reports/printouts.h"
#include "shell/mainmenu.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace osa;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::TestSession;

namespace {

// Both ends of the period that register_ sets. They also date the lines, Jan the one of register_
// and Dec the one of openDocument, so those lines lie exactly on the edges of the period.
const QDate Jan(2025, 1, 10);
const QDate Dec(2025, 12, 31);

// Gives the session one asset, one document with a line of it, and the period. openDocument looks
// for document number 2, so it counts on this having run once before it and having added a single
// document.
void register_(TestSession &t)
{
    t.addAsset(QStringLiteral("A1"), QStringLiteral("Stol"), QStringLiteral("0221"));
    const QString pr = t.addDocument(QStringLiteral("pr"), Jan, QStringLiteral("primka"));
    t.addLine(pr, QStringLiteral("A1"), Jan, d("2"), d("100"));
    t->datod = Jan;
    t->datdo = Dec;
}

// Opens the document of `kind` (with one line of A1) as its line screen would.
void openDocument(TestSession &t, const QString &kind)
{
    const QString code = t.addDocument(kind, Dec, QStringLiteral("dokument"));
    t.addLine(code, QStringLiteral("A1"), Dec, d("1"), d("10"), d("1"));
    // The lookup returns a list, hence the loop; with no match the session's open document would
    // stay as it was. Number 2 is the document added just above, after the one from register_.
    for (const documents::OpenDocument &doc : reports::documentsNumbered(t.session(), 2))
        t->doc.open = doc;
}

} // namespace

// Each case makes its own TestSession, so a count of 1 for launches or messages covers that case
// alone.
class TestPrintoutDialogs : public QObject
{
    Q_OBJECT
private slots:
    void overviewTakesThePeriodAndStaysOpen()
    {
        TestSession t;
        register_(t);
        t->settings().setInteger(QStringLiteral("korpr_bilr"), 1);
        ui::OverviewDialog dialog(t.session());
        QCOMPARE(dialog.objectName(), QStringLiteral("proomet"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ispis"));
        QCOMPARE(dialog.viewer()->settingName(), QStringLiteral("korpr_bilr"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.fromField()->text(), QStringLiteral("10/01/2025"));
        QCOMPARE(dialog.toField()->text(), QStringLiteral("31/12/2025"));

        dialog.toField()->setFocus();
        // With the old date selected, the typed text replaces it instead of being inserted into
        // it.
        dialog.toField()->selectAll();
        QTest::keyClicks(dialog.toField(), QStringLiteral("30/06/2025"));
        // Printing also stores the typed period in the session: datdo goes from 31/12/2025 to
        // 30/06/2025, and the heading of the written page shows the same two dates as the fields.
        dialog.printButton()->click();
        QCOMPARE(t->datdo, QDate(2025, 6, 30));
        QVERIFY(test::fileBytes(t.path(QStringLiteral("promet.html"))).contains("Promet 10/01/2025-30/06/2025"));
        QCOMPARE(t.platform().launches.size(), 1);
        QVERIFY(dialog.isVisible());

        buttonWithText(&dialog, QStringLiteral("X"))->click();
        QVERIFY(!dialog.isVisible());
    }

    // Esc closes the dialog, from a date field too, and writes nothing.
    void overviewEscapeCloses()
    {
        TestSession t;
        register_(t);
        ui::OverviewDialog dialog(t.session());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The key is sent to the date field and not to the dialog, so this passes only if the
        // field lets Esc through to its dialog.
        QTest::keyClick(dialog.fromField(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(t.path(QStringLiteral("promet.html"))));
        QVERIFY(t.platform().launches.isEmpty());
    }

    // Two different faults: 31/02/2025 is not a day of the calendar, while in the second row both
    // dates exist but the start is one day after the end.
    void overviewRefusesABadPeriod_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("no date") << "31/02/2025" << "31/12/2025";
        QTest::newRow("start after end") << "01/07/2025" << "30/06/2025";
    }
    void overviewRefusesABadPeriod()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TestSession t;
        register_(t);
        ui::OverviewDialog dialog(t.session());
        dialog.fromField()->setText(from);
        dialog.toField()->setText(to);
        // The dialog is never shown here; click() works on a hidden button too, so no window has
        // to become active first.
        dialog.printButton()->click();
        QVERIFY(!QFile::exists(t.path(QStringLiteral("promet.html"))));
        QCOMPARE(t.prompter().messages.size(), 1);
        QVERIFY(t.platform().launches.isEmpty());
    }

    // Kinds am and ra write the same file, so the object name is what tells their dialogs apart.
    // Kind io differs in its button text and, as checked below, in having no close button in the
    // title bar.
    void documentDialogByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("am") << "am" << "kpromet" << "piši" << "promet.html";
        QTest::newRow("ra") << "ra" << "kprometrashod" << "piši" << "promet.html";
        QTest::newRow("pr") << "pr" << "kprometprimka" << "piši" << "prometprimka.html";
        QTest::newRow("io") << "io" << "kprometio" << "Dalje" << "prometio.html";
    }
    void documentDialogByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, file);
        TestSession t;
        register_(t);
        openDocument(t, kind);
        t->settings().setInteger(QStringLiteral("korpr_prom"), 1);

        // Stays false if no dialog opens, as the callback then never runs; the check after the
        // call turns that into a failure.
        bool checked = false;
        test::onNextModal([&](QWidget *modal) {
            QCOMPARE(modal->objectName(), name);
            QCOMPARE(modal->windowTitle(), QStringLiteral("ispis"));
            auto *dialog = qobject_cast<ui::DocumentPrintDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->viewer()->settingName(), QStringLiteral("korpr_prom"));
            QCOMPARE(dialog->printButton()->text(), button);
            // Both sides are plain bools: for io the flag must be missing (false equals false),
            // for the other kinds it must be there.
            QCOMPARE(bool(modal->windowFlags() & Qt::WindowCloseButtonHint), kind != QStringLiteral("io"));
            dialog->printButton()->click();
            QVERIFY(QFile::exists(t.path(file)));
            QCOMPARE(t.platform().launches.size(), 1);
            QVERIFY(modal->isVisible());
            checked = true;
            // Printing leaves the dialog open, so it has to be closed here or openDocumentPrintout
            // would not return. A dialog without an "X" button is closed directly.
            if (QPushButton *x = buttonWithText(modal, QStringLiteral("X")))
                x->click();
            else
                modal->close();
        });
        ui::openDocumentPrintout(t.session(), nullptr);
        QVERIFY(checked);
    }

    // The flag goes to openDocumentPrintout as its last argument. Both printouts land in
    // inventura.html, so only the object name shows which one was opened.
    void inventoryCountOpensItsTwoPrintouts_data()
    {
        QTest::addColumn<bool>("differences");
        QTest::addColumn<QString>("name");
        QTest::newRow("all shown lines") << false << QStringLiteral("kprometinv1");
        QTest::newRow("differences") << true << QStringLiteral("kprometinv");
    }
    void inventoryCountOpensItsTwoPrintouts()
    {
        QFETCH(bool, differences);
        QFETCH(QString, name);
        TestSession t;
        register_(t);
        openDocument(t, QStringLiteral("in"));
        t->settings().setFlag(QStringLiteral("korprikazisve"), true);
        t->settings().setInteger(QStringLiteral("korpr_prom"), 1);
        bool checked = false;
        test::onNextModal([&](QWidget *modal) {
            QCOMPARE(modal->objectName(), name);
            QCOMPARE(modal->windowTitle(), QStringLiteral("ispis"));
            auto *dialog = qobject_cast<ui::DocumentPrintDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->printButton()->text(), QStringLiteral("piši"));
            dialog->printButton()->click();
            QVERIFY(QFile::exists(t.path(QStringLiteral("inventura.html"))));
            QCOMPARE(t.platform().launches.size(), 1);
            QVERIFY(modal->isVisible());
            checked = true;
            modal->close();
        });
        ui::openDocumentPrintout(t.session(), nullptr, differences);
        QVERIFY(checked);
        // The line of 1 counted 0: on both pages.
        QVERIFY(test::fileBytes(t.path(QStringLiteral("inventura.html"))).contains("A1"));
    }

    void documentOfNoKindHasNoPrintout()
    {
        TestSession t;
        register_(t);
        openDocument(t, QStringLiteral("xx"));
        ui::openDocumentPrintout(t.session(), nullptr);
        // No dialog opens (a modal one would hold the test here): the message says why.
        QCOMPARE(t.prompter().messages.size(), 1);
        QVERIFY(t.prompter().lastMessage().contains(QStringLiteral("nema ispis")));
    }

    void mainMenuOpensTheOverview()
    {
        TestSession t;
        register_(t);
        // An invalid start date stands for a period not set yet. The only line in the session is
        // dated 10/01/2025, so finding that date in the dialog shows that it was worked out on the
        // way there.
        t->datod = QDate();
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QString opened;
        QString from;
        // The values are copied out while the dialog is up and compared after the click has
        // returned.
        test::onNextModal([&](QWidget *modal) {
            opened = modal->objectName();
            if (auto *dialog = qobject_cast<ui::OverviewDialog *>(modal))
                from = dialog->fromField()->text();
            modal->close();
        });
        menu.button(QStringLiteral("proomet"))->click();
        QCOMPARE(opened, QStringLiteral("proomet"));
        QCOMPARE(from, QStringLiteral("10/01/2025")); // the menu set the period from the lines
        menu.hide();
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPrintoutDialogs)
#include "tst_printoutdialogs.moc"
