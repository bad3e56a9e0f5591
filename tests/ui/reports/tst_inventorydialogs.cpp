/*
 * Checks the three inventory list dialogs: how the main menu opens them, which choices they save
 * and what ends up in the written pages. Each test starts from its own TestSession, populated by
 * fill(). Choices made in a dialog go to the session's settings or to datdo, and the print button
 * turns them into an HTML file that page() reads back as text. Launches are checked through
 * t.platform() and messages through t.prompter().
 */
#include "common/optiongroup.h"
#include "common/selectinglineedit.h"
#include "fixtures/files.h"
#include "fixtures/htmltables.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "reports/inventorydialogs.h"
#include "shell/defaults.h"
#include "shell/mainmenu.h"
#include "store/store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace osa;
using osa::test::TestSession;
using osa::test::d;
using osa::test::v;

namespace {

// Locations 01 and 02 with one asset each, a location 03 without rows, the latest line of 5/10/2026.
void fill(TestSession &t)
{
    // Both sets of defaults go in first, and tests then override single settings on top.
    // locationListsWriteTheRangeChosen expects korispinvneras to start on, since its one click has
    // to turn it off.
    shell::applyDefaults(t->settings(), shell::firstDefaults());
    shell::applyDefaults(t->settings(), shell::secondDefaults());
    t.addLocation(QStringLiteral("01"), QStringLiteral("Zbornica"));
    t.addLocation(QStringLiteral("02"), QStringLiteral("Knjižnica"));
    t.addLocation(QStringLiteral("03"), QStringLiteral("Podrum"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 15));
    // Asset 1 goes to location 01 and asset 2 to 02, the location code being 0 followed by the
    // asset code. Account 022 is not added as an account here, which is why
    // accountListsTakeTheTypedRange finds it listed as nepoznato.
    for (const char *code : {"1", "2"}) {
        t.addAsset(QString::fromLatin1(code), QStringLiteral("stol ") + QLatin1String(code), QStringLiteral("022"));
        t.addLine(pr, QString::fromLatin1(code), QDate(2024, 3, 15), d("1"), d("10"));
        t.store().append(store::Table::tkokamo, {{QStringLiteral("sosa"), QString::fromLatin1(code)},
                                                 {QStringLiteral("sifratec"), QStringLiteral("0") + QLatin1String(code)},
                                                 {QStringLiteral("kol"), v(d("1"))}});
    }
    // Later than the document's own date and than the other lines, so this is the date the dialog
    // by location has to pick up.
    t.addLine(pr, QStringLiteral("1"), QDate(2026, 10, 5), d("1"), d("10"));
}

QString page(TestSession &t, const QString &file)
{
    return osa::test::pageText(osa::test::fileBytes(t.path(file)));
}

} // namespace

class TestInventoryDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The three buttons of the main menu open their dialogs; the first one with the latest line date.
    void mainMenuOpensTheDialogs_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("by location") << QStringLiteral("inventurneliste");
        QTest::newRow("one list") << QStringLiteral("inventurneliste2");
        QTest::newRow("by account") << QStringLiteral("inventurneliste3");
    }
    void mainMenuOpensTheDialogs()
    {
        QFETCH(QString, screen);
        TestSession t;
        fill(t);
        // A date older than the latest line tells two behaviours apart: the dialog by location
        // replaces it with 05/10/2026, while the single list keeps it.
        t->datdo = QDate(2025, 1, 1);
        ui::MainMenu menu(t.session());
        QString seenName;
        QString seenTitle;
        QString seenDate;
        osa::test::onNextModal([&](QWidget *w) {
            seenName = w->objectName();
            seenTitle = w->windowTitle();
            // A dialog without such a field leaves seenDate empty instead of crashing the test.
            // For inventurneliste3 the date is not compared.
            if (auto *date = w->findChild<QLineEdit *>(QStringLiteral("datdo")))
                seenDate = date->text();
            w->close();
        });
        menu.button(screen)->click();
        QCOMPARE(seenName, screen);
        QCOMPARE(seenTitle, QStringLiteral("ispis inventurnih listi"));
        if (screen == QLatin1String("inventurneliste"))
            QCOMPARE(seenDate, QStringLiteral("05/10/2026"));
        else if (screen == QLatin1String("inventurneliste2"))
            QCOMPARE(seenDate, QStringLiteral("01/01/2025")); // as left by earlier use
    }

    void locationListsWriteTheRangeChosen()
    {
        TestSession t;
        fill(t);
        t->datdo = QDate(2026, 10, 5);
        t->settings().setInteger(QStringLiteral("korpr_inv"), 1);
        ui::LocationListsDialog dialog(t.session());
        // The codes with rows, between "početka" and "kraja".
        QStringList from;
        for (int i = 0; i < dialog.fromBox()->count(); ++i)
            from << dialog.fromBox()->itemText(i);
        // Location 03 exists but has no tkokamo row, so it is not offered.
        QCOMPARE(from, (QStringList{QStringLiteral("početka"), QStringLiteral("01"), QStringLiteral("02")}));
        QCOMPARE(dialog.toBox()->currentText(), QStringLiteral("kraja"));
        QCOMPARE(dialog.toBox()->itemText(dialog.toBox()->count() - 1), QStringLiteral("kraja"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.findChild<QCheckBox *>(QStringLiteral("korispinvneras"))->click();
        QCOMPARE(t->settings().flag(QStringLiteral("korispinvneras")), false);
        dialog.findChild<ui::OptionGroup *>(QStringLiteral("korkoli"))->option(1)->click();
        // Narrows the range to everything up to 01, which leaves out location 02 and with it
        // Knjižnica.
        dialog.toBox()->setCurrentText(QStringLiteral("01"));
        QLineEdit *date = dialog.findChild<QLineEdit *>(QStringLiteral("datdo"));
        date->setText(QStringLiteral("31/12/2025"));
        // Enter on the focused button writes the page.
        dialog.printButton()->setFocus();
        QTest::keyClick(dialog.printButton(), Qt::Key_Return);

        // An open end of the range is saved as its word, not as a location code.
        QCOMPARE(t->settings().text(QStringLiteral("korsifratecod")), QStringLiteral("početka"));
        QCOMPARE(t->settings().text(QStringLiteral("korsifratecdo")), QStringLiteral("01"));
        QCOMPARE(t->datdo, QDate(2025, 12, 31));
        const QString text = page(t, QStringLiteral("inventura.html"));
        QVERIFY(text.contains(QStringLiteral(">01 Zbornica<")));
        QVERIFY(!text.contains(QStringLiteral("Knjižnica")));
        // The other two choices show in the page as well: option 1 of korkoli gives the količina
        // heading, and the cleared check box leaves out the neraspoređena part.
        QVERIFY(text.contains(QStringLiteral("<B>količina</B>")));
        QVERIFY(!text.contains(QStringLiteral("neraspoređena")));
        QCOMPARE(t.platform().launches.size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.progressLabel()->text(), QStringLiteral(" "));
    }

    void badDateWritesNothing()
    {
        TestSession t;
        fill(t);
        t->datdo = QDate(2026, 10, 5);
        ui::LocationListsDialog dialog(t.session());
        // The pattern is right but February has no 31st day, so the date is checked against the
        // calendar too. The message quotes the refused text, and datdo keeps its old value.
        dialog.findChild<QLineEdit *>(QStringLiteral("datdo"))->setText(QStringLiteral("31/02/2026"));
        dialog.printButton()->click();
        QVERIFY(t.prompter().lastMessage().contains(QStringLiteral("31/02/2026")));
        QCOMPARE(t->datdo, QDate(2026, 10, 5));
        QVERIFY(!QFileInfo::exists(t.path(QStringLiteral("inventura.html"))));
        QVERIFY(t.platform().launches.isEmpty());
    }

    void oneListAndItsTable()
    {
        TestSession t;
        fill(t);
        t->settings().setInteger(QStringLiteral("korpr_inv2"), 1);
        ui::OneListDialog dialog(t.session());
        QVERIFY(dialog.tableButton()->text().isEmpty());
        // Builds the filter "stol osim 2": names that contain stol but not 2, with option 3
        // standing for osim. Of stol 1 and stol 2 only the first passes. The settings follow the
        // edits at once, before anything is printed.
        dialog.findChild<QLineEdit *>(QStringLiteral("korfilimeosa1"))->setText(QStringLiteral("stol"));
        dialog.findChild<QLineEdit *>(QStringLiteral("korfilimeosa2"))->setText(QStringLiteral("2"));
        dialog.findChild<ui::OptionGroup *>(QStringLiteral("korfildaliimeosa1"))->option(3)->click();
        QCOMPARE(t->settings().text(QStringLiteral("korfilimeosa2")), QStringLiteral("2"));
        QCOMPARE(t->settings().integer(QStringLiteral("korfildaliimeosa1")), 3);
        // An empty date is accepted here, unlike the impossible one in badDateWritesNothing: the
        // page is still written.
        dialog.findChild<QLineEdit *>(QStringLiteral("datdo"))->clear();

        dialog.printButton()->click();
        const QString list = page(t, QStringLiteral("inventura2.html"));
        QVERIFY(list.contains(QStringLiteral(">ispis OSA koje u nazivu imaju: stol osim 2<")));
        QVERIFY(list.contains(QStringLiteral(">stol 1<")));
        QVERIFY(!list.contains(QStringLiteral(">stol 2<")));

        // The table does not apply the name filter, so stol 2, left out of the list above, appears
        // again. It goes to a file of its own and counts as the second launch.
        dialog.tableButton()->click();
        QVERIFY(page(t, QStringLiteral("inventura2a.html")).contains(QStringLiteral(">stol 2<")));
        QCOMPARE(t.platform().launches.size(), 2);
        QVERIFY(t.platform().launches.last().arguments.value(0).endsWith(QStringLiteral("inventura2a.html")));
    }

    void accountListsTakeTheTypedRange()
    {
        TestSession t;
        fill(t);
        ui::AccountListsDialog dialog(t.session());
        // The range works on codes as text: 022 lies between 0 and 1, whereas the number 22 would
        // fall outside.
        dialog.findChild<QLineEdit *>(QStringLiteral("korracunod"))->setText(QStringLiteral("0"));
        dialog.findChild<QLineEdit *>(QStringLiteral("korracundo"))->setText(QStringLiteral("1"));
        QCOMPARE(t->settings().text(QStringLiteral("korracundo")), QStringLiteral("1"));
        dialog.printButton()->click();
        const QString text = page(t, QStringLiteral("inventura.html"));
        QVERIFY(text.contains(QStringLiteral(">022 nepoznato<")));
        QVERIFY(text.contains(QStringLiteral(">stol 2<")));
        QVERIFY(t.prompter().messages.isEmpty());
    }

    void libraryModeCaptions()
    {
        TestSession t;
        fill(t);
        // Set before the dialog is built, because the captions are read right after construction.
        t->settings().setInteger(QStringLiteral("korosk"), 2);
        ui::LocationListsDialog dialog(t.session());
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("šifre pisaca od")));
        QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("korispinvneras"))->text(),
                 QStringLiteral("ispis neraspoređenih knjiga"));
    }
};

QTEST_MAIN(TestInventoryDialogs)
#include "tst_inventorydialogs.moc"
