/*
 * Drives the asset list screen through real key presses, clicks and cell edits, and checks the
 * outcome in the grid, the database, the stored settings and the recorded prompts. A test builds
 * its own TestSession, fills it (mostly with addThree), shows a screen and waits for it to become
 * active, because keyboard focus depends on that. A dialog is handled by a callback given to
 * onNextModal before the key or click that opens it; the callback acts inside the dialog and ends
 * by closing it. Variables captured by reference carry what the callback saw back to the test,
 * which checks them afterwards.
 */
#include "common/grid.h"
#include "common/gridmodel.h"
#include "fixtures/gridtyping.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "register/assetlistscreen.h"
#include "register/assetlocationsscreen.h"
#include "register/numbersscreen.h"
#include "register/markingdialog.h"
#include "register/restorescreen.h"
#include "shell/mainmenu.h"
#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace osa;
using osa::store::Table;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::typeIntoCell;
using osa::test::TestSession;

namespace {

// The order must match the column order of the grid's model, because the values serve directly as
// column indexes. Dali carries the tick as a check state; the others are read as text.
enum Column { Dali, Sifra, Naziv, Stanje, Nerasp, Grupa, Konto, Napomena };

// Returns the text as displayed, not the stored value, so quantities come back formatted, such as
// "5,000" for five.
QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

bool ticked(ui::Grid *grid, int row)
{
    return grid->model()->index(row, Dali).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Counts just the rows the model holds at the moment, so a marked asset hidden by a filter or
// deleted is not in the total.
int tickedRows(ui::Grid *grid)
{
    int n = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        n += ticked(grid, r) ? 1 : 0;
    return n;
}

// Replaces a field's text from the keyboard.
void retype(QLineEdit *field, const QString &text)
{
    // Ctrl+A selects the old text so that the first typed character replaces it. An empty `text`
    // types nothing and would leave the old value in place.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// 000010 STOL (5 acquired, 2 placed), 000011 STOLICA, 000020 ORMAR.
void addThree(TestSession &ts)
{
    // The order of these three calls matters: the tests address the assets by record number, 1 for
    // STOL, 2 for STOLICA and 3 for ORMAR. Group G1 is also the value undoOfTypedValues expects to
    // get back.
    ts.addAsset(QStringLiteral("000010"), QStringLiteral("STOL"), QStringLiteral("02211"), QStringLiteral("G1"));
    ts.addAsset(QStringLiteral("000011"), QStringLiteral("STOLICA"));
    ts.addAsset(QStringLiteral("000020"), QStringLiteral("ORMAR"));
    const QString doc = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    // The one document line in the set: it gives 000010 its quantity of 5 and is the reason
    // deleting STOL is refused. The other two assets have no lines, so ORMAR can be deleted.
    ts.addLine(doc, QStringLiteral("000010"), QDate(2026, 1, 5), d("5"), d("10"));
    // Places 2 of the 5 pieces at location 000001, which leaves 3 for the "nerasp." column.
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("000010")},
                                       {QStringLiteral("sifratec"), QStringLiteral("000001")},
                                       {QStringLiteral("kol"), QVariant::fromValue(d("2"))}});
}

// Shows the list at 1024×768, opens "povratak brisanih" with Space and hands the restore screen,
// also at 1024×768, to `onRestore`, then closes it. False when the restore screen did not open.
bool restoreFromTheKeyboard(ui::AssetListScreen &screen, const std::function<void(ui::RestoreScreen *)> &onRestore)
{
    screen.resize(1024, 768);
    screen.show();
    // Without an active window there is no focus widget for the key click below to go to.
    if (!QTest::qWaitForWindowActive(&screen))
        return false;
    // Stays false both when no dialog appears and when a different one does, so the caller's
    // QVERIFY catches either case.
    bool seen = false;
    osa::test::onNextModal([&](QWidget *modal) {
        auto *restore = qobject_cast<ui::RestoreScreen *>(modal);
        if (!restore) {
            // An unexpected dialog still has to be closed, or the key click that opened it would
            // not return.
            modal->close();
            return;
        }
        seen = true;
        restore->resize(1024, 768);
        onRestore(restore);
        // Closing the screen here is what lets the Space key click below return, so `onRestore`
        // must finish its checks before it returns and must not close the screen itself.
        restore->closeScreen();
    });
    // The key goes to whatever widget holds the focus, not straight to the button, so the screen
    // opens just when the button really accepts keyboard focus.
    buttonWithText(&screen, QStringLiteral("povratak brisanih"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    return seen;
}

} // namespace

// Qt Test runs the private slots as test functions and pairs a slot with its data provider by the
// "_data" suffix, so the two names must be changed together. No slot relies on data left by
// another.
class TstAssetListScreen : public QObject
{
    Q_OBJECT

private slots:
    void showsColumnsAndCaption();
    void marksByPrefixWhileTyping();
    void editsCellInPlace();
    void marksThroughDialog();
    void escapeOnTheMarkingDialogKeepsTheMarks();
    void restoresDeletedAsset();
    void restoreOfATakenCodeIsRefused();
    void restoreIsReachedFromTheListByTab();
    void editsAssetWithF9();
    void searchesWithF3AndDeletesWithF7();
    void mainMenuOpensTheList();
    void opensLocationsAndNumbersOfTheCurrentAsset();
    void rowButtonReachedByCtrlTabActsOnTheRowLeft();
    void printsFromTheList();
    void undoOfTypedValues_data();
    void undoOfTypedValues();
};

// Compares the opening state with the rows of addThree: caption, enabled buttons, the headings and
// values of selected columns, the default order, and the focus resting on the grid.
void TstAssetListScreen::showsColumnsAndCaption()
{
    TestSession ts;
    addThree(ts);
    // The caption "knjige" expected below goes with this value; mainMenuOpensTheList sets the same
    // one for the menu button.
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.windowTitle(), QStringLiteral("knjige"));
    QVERIFY(buttonWithText(&screen, QStringLiteral("pisci")));
    QVERIFY(buttonWithText(&screen, QStringLiteral("pisci"))->isEnabled());
    QVERIFY(buttonWithText(&screen, QStringLiteral("piši"))->isEnabled());
    QVERIFY(buttonWithText(&screen, QStringLiteral("inv. brojevi"))->isEnabled());
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->columnCount(), 8);
    QCOMPARE(grid->model()->headerData(Nerasp, Qt::Horizontal).toString(), QStringLiteral("nerasp."));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(cell(grid, 0, Sifra), QStringLiteral("000010"));
    QCOMPARE(cell(grid, 0, Stanje), QStringLiteral("5,000"));
    // 5 acquired less 2 placed leaves 3. The comma is the decimal separator, so this is three, not
    // three thousand.
    QCOMPARE(cell(grid, 0, Nerasp), QStringLiteral("3,000"));
    QCOMPARE(cell(grid, 1, Stanje), QStringLiteral("0,000"));
    QCOMPARE(cell(grid, 0, Konto), QStringLiteral("02211"));
    QCOMPARE(screen.orderList()->currentText(), QStringLiteral("1.redoslijed po šifri abecedno"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
}

// Marking follows the text with each key, without Enter. The steps build on one another: the marks
// and the order left by one prefix are the starting point of the next check.
void TstAssetListScreen::marksByPrefixWhileTyping()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();

    screen.codePrefixBox()->setFocus();
    // "00001" is the start of 000010 and 000011 but not of 000020, hence two ticks.
    QTest::keyClicks(screen.codePrefixBox(), QStringLiteral("00001"));
    QCOMPARE(tickedRows(grid), 2);
    QVERIFY(ticked(grid, 0) && ticked(grid, 1) && !ticked(grid, 2));
    QCOMPARE(ts->reg.prenos31, QStringLiteral("00001"));
    // Marking must not move the focus to the grid, or the next typed character would miss the box.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen.codePrefixBox()));
    // The box now holds 000012, which no asset starts with: the earlier two marks are dropped and
    // the user is told.
    QTest::keyClick(screen.codePrefixBox(), Qt::Key_2);
    QCOMPARE(tickedRows(grid), 0);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("nema pronađenih."));
    // Six Backspaces remove the six characters of 000012. With the box empty again, the prefix
    // fits all three assets.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(screen.codePrefixBox(), Qt::Key_Backspace);
    QCOMPARE(tickedRows(grid), 3);

    // The name box clears the code box and orders the list by name.
    screen.namePrefixBox()->setFocus();
    QTest::keyClicks(screen.namePrefixBox(), QStringLiteral("orm"));
    QVERIFY(screen.codePrefixBox()->text().isEmpty());
    // Index 2 is the order by name, which puts ORMAR before STOL and STOLICA and so on row 0.
    QCOMPARE(screen.orderList()->currentIndex(), 2);
    QCOMPARE(cell(grid, 0, Naziv), QStringLiteral("ORMAR"));
    QCOMPARE(tickedRows(grid), 1);
    QVERIFY(ticked(grid, 0));
    // The record number shows that the cursor itself moved to ORMAR; the tick on row 0 alone would
    // not prove that.
    QCOMPARE(grid->currentRecno(), qint64(3));

    // "označeni" shows the marked asset alone, "svi" all again.
    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("označeni")), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 1);
    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("svi")), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 3);
    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("odznači sve")), Qt::LeftButton);
    QCOMPARE(tickedRows(grid), 0);
}

// Covers the three kinds of cell: a name that can be typed over, a code that is read-only in the
// grid, and a tick set through its check state.
void TstAssetListScreen::editsCellInPlace()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    typeIntoCell(grid, 1, Naziv, QStringLiteral("STOLICA PLAVA"));
    // The stored value is polled, because the write may finish after the last key event has been
    // handled. Record 2 is 000011, shown on row 1.
    QTRY_COMPARE(ts.store().read(Table::osa, 2).value(QStringLiteral("imeosa")).toString(), QStringLiteral("STOLICA PLAVA"));
    QCOMPARE(cell(grid, 1, Naziv), QStringLiteral("STOLICA PLAVA"));

    // The code is not typed into in place: no empty code can reach the table from here.
    QVERIFY(!(grid->model()->flags(grid->model()->index(1, Sifra)) & Qt::ItemIsEditable));
    // The tick is a cell of its own.
    QVERIFY(grid->model()->setData(grid->model()->index(2, Dali), Qt::Checked, Qt::CheckStateRole));
    // The tick must reach the table as well as the grid; record 3 is the ORMAR on row 2.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT dali FROM osa WHERE recno = 3")), qint64(1));
}

// Marks by a fragment of the name, on the dialog's second page, and checks that the fragment is
// remembered in the settings.
void TstAssetListScreen::marksThroughDialog()
{
    TestSession ts;
    addThree(ts);
    // A starting value different from "stol" makes the last comparison prove that the dialog
    // stored the new fragment.
    ts->settings().setText(QStringLiteral("korfilimeosa1"), QStringLiteral("x"));
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    bool seen = false;
    osa::test::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<ui::MarkingDialog *>(modal);
        QVERIFY(dialog);
        // Set after the type check: a QVERIFY that fails in here returns from the callback alone,
        // so the test has to look at `seen` itself.
        seen = true;
        QCOMPARE(dialog->method(), 1);
        QCOMPARE(dialog->fragmentLabel()->text(), QStringLiteral("označi OSA koje imaju u šifri:"));
        // The method follows the visible page: page index 0 reports method 1, and index 1 reports
        // method 2.
        dialog->pages()->setCurrentIndex(1);
        QCOMPARE(dialog->method(), 2);
        dialog->firstFragment()->setText(QStringLiteral("stol"));
        QTest::keyClick(dialog->firstFragment(), Qt::Key_Return); // Enter marks as "označi" does
    });
    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("označi od do")), Qt::LeftButton);
    QVERIFY(seen);
    // "stol" in lower case is found in both STOL and STOLICA, so the match ignores case; ORMAR
    // stays unmarked.
    QCOMPARE(tickedRows(screen.grid()), 2);
    QCOMPARE(ts->settings().text(QStringLiteral("korfilimeosa1")), QStringLiteral("stol"));
}

// Leaving the dialog with Esc must change neither the marks nor the remembered range. The same
// typing followed by Enter then shows that the range itself does work.
void TstAssetListScreen::escapeOnTheMarkingDialogKeepsTheMarks()
{
    TestSession ts;
    addThree(ts);
    ts->settings().setText(QStringLiteral("korsifraod"), QStringLiteral("000010"));
    ts->settings().setText(QStringLiteral("korsifrado"), QStringLiteral("000011"));
    ui::AssetListScreen screen(ts.session());
    screen.resize(1024, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    // All three are marked so that the outcomes can be told apart: the stored range would leave
    // two marks, the typed range one, and an untouched list three.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        QVERIFY(grid->model()->setData(grid->model()->index(r, Dali), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(tickedRows(grid), 3);

    // Opens the dialog from the list, types the range 000020 … 000020 and leaves it with `key`.
    const auto markRange = [&](Qt::Key key) {
        bool seen = false;
        // Registered anew on each call, because a handler serves just the next dialog.
        osa::test::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<ui::MarkingDialog *>(modal);
            QVERIFY(dialog);
            seen = true;
            retype(dialog->fromField(), QStringLiteral("000020"));
            // Tab leaves the first field as a user would, so whatever the dialog does on leaving
            // it happens before the second field is typed.
            QTest::keyClick(dialog->fromField(), Qt::Key_Tab);
            retype(dialog->toField(), QStringLiteral("000020"));
            QTest::keyClick(dialog->toField(), key);
        });
        QTest::mouseClick(buttonWithText(&screen, QStringLiteral("označi od do")), Qt::LeftButton);
        QVERIFY(seen);
    };

    // The last range would mark two after clearing; a new one is typed, then Esc.
    markRange(Qt::Key_Escape);
    QCOMPARE(tickedRows(grid), 3);
    // The table is checked too, since marks cleared there need not show in the grid at once.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE dali = 1")), qint64(3));
    QCOMPARE(ts->settings().text(QStringLiteral("korsifraod")), QStringLiteral("000010"));
    QCOMPARE(ts->settings().text(QStringLiteral("korsifrado")), QStringLiteral("000011"));

    // Enter on the dialog marks the range typed.
    markRange(Qt::Key_Return);
    QCOMPARE(tickedRows(grid), 1);
    // The row is looked up from record number 3, so the check does not depend on where ORMAR
    // stands in the current order.
    QVERIFY(ticked(grid, grid->gridModel()->rowOf(3)));
    QCOMPARE(ts->settings().text(QStringLiteral("korsifraod")), QStringLiteral("000020"));
}

// A deleted asset is hidden from the list but keeps its record, so restoring removes it from the
// restore screen and brings it back to the list when that screen closes.
void TstAssetListScreen::restoresDeletedAsset()
{
    TestSession ts;
    addThree(ts);
    // Record 2 is STOLICA, the name expected in the restore list.
    ts.store().markDeleted(Table::osa, 2);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    bool seen = false;
    osa::test::onNextModal([&](QWidget *modal) {
        auto *restore = qobject_cast<ui::RestoreScreen *>(modal);
        QVERIFY(restore);
        seen = true;
        QCOMPARE(restore->windowTitle(), QStringLiteral("povratak brisanih"));
        QCOMPARE(restore->list()->rowCount(), 1);
        QCOMPARE(restore->list()->item(0, 1)->text(), QStringLiteral("STOLICA"));
        QTest::mouseClick(buttonWithText(restore, QStringLiteral("povratak")), Qt::LeftButton);
        QCOMPARE(restore->list()->rowCount(), 0);
        restore->closeScreen();
    });
    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("povratak brisanih")), Qt::LeftButton);
    QVERIFY(seen);
    // The list has to reload after the restore screen closes; nothing here refreshes it by hand.
    QCOMPARE(screen.grid()->model()->rowCount(), 3);
}

// At 1024×768 from the keyboard: Space on "povratak brisanih", then on "povratak".
// The deleted 000902 stays deleted while a live asset has its code, and the message names it.
void TstAssetListScreen::restoreOfATakenCodeIsRefused()
{
    TestSession ts;
    // The first holder of 000902 is deleted before the second is added, so two live assets never
    // share the code during the setup.
    ts.store().markDeleted(Table::osa, ts.addAsset(QStringLiteral("000902"), QStringLiteral("STOL")));
    ts.addAsset(QStringLiteral("000902"), QStringLiteral("ORMAR"));
    ui::AssetListScreen screen(ts.session());
    QVERIFY(restoreFromTheKeyboard(screen, [&](ui::RestoreScreen *restore) {
        buttonWithText(restore, QStringLiteral("povratak"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifru 000902 već ima ORMAR; promijenite jednu od njih."));
        // A refused asset stays in the restore list, so the user can try again after changing one
        // of the codes.
        QCOMPARE(restore->list()->rowCount(), 1);
        QCOMPARE(restore->list()->item(0, 1)->text(), QStringLiteral("STOL"));
    }));
    QCOMPARE(screen.grid()->model()->rowCount(), 1);
    // Counts the live rows in the table, which would show a restore that the grid had not
    // displayed.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE deleted = 0")), qint64(1));
}

// At 1024×768 from the keyboard: Down to the second deleted asset, Tab out of the list onto
// "povratak", Space: that asset comes back, the other stays deleted.
void TstAssetListScreen::restoreIsReachedFromTheListByTab()
{
    TestSession ts;
    addThree(ts);
    ts.store().markDeleted(Table::osa, 2);
    ts.store().markDeleted(Table::osa, 3);
    ui::AssetListScreen screen(ts.session());
    QVERIFY(restoreFromTheKeyboard(screen, [&](ui::RestoreScreen *restore) {
        QCOMPARE(restore->list()->rowCount(), 2);
        QCOMPARE(restore->list()->item(1, 1)->text(), QStringLiteral("ORMAR"));
        restore->list()->setFocus();
        // The deleted assets are STOLICA on row 0 and ORMAR on row 1, so Down selects ORMAR.
        QTest::keyClick(restore->list(), Qt::Key_Down);
        QTest::keyClick(restore->list(), Qt::Key_Tab);
        // Tab has to leave the table for the button instead of moving from cell to cell inside it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(buttonWithText(restore, QStringLiteral("povratak"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(restore->list()->rowCount(), 1);
        QCOMPARE(restore->list()->item(0, 1)->text(), QStringLiteral("STOLICA"));
    }));
    // Both assets are checked by code: 000020 is live again, and 000011 proves that just the
    // selected one was restored.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM osa WHERE sosa = '000020'")), qint64(0));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM osa WHERE sosa = '000011'")), qint64(1));
}

// Changing an asset's code in the edit dialog must also change it in the rows that refer to the
// asset, with the cursor staying on the same record.
void TstAssetListScreen::editsAssetWithF9()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // F9 acts on the row under the cursor, so the cursor is placed on 000010 explicitly.
    screen.grid()->setCurrentIndex(screen.grid()->model()->index(0, Naziv));
    bool seen = false;
    osa::test::onNextModal([&](QWidget *modal) {
        seen = true;
        QCOMPARE(modal->objectName(), QStringLiteral("editosa1"));
        auto *code = modal->findChild<QLineEdit *>(QStringLiteral("sosa"));
        QVERIFY(code);
        QCOMPARE(code->text(), QStringLiteral("000010"));
        code->setText(QStringLiteral("000099"));
        QTest::mouseClick(buttonWithText(modal, QStringLiteral("OK")), Qt::LeftButton);
    });
    QTest::keyClick(&screen, Qt::Key_F9);
    QVERIFY(seen);
    // addThree gave 000010 one document line and one placement, so one row in each table must now
    // carry 000099.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE sosa = '000099'")), qint64(1));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE sosa = '000099'")), qint64(1));
    // The record number stays 1 although the code, by which the list is ordered, has changed; the
    // next check finds the row through the cursor for that reason.
    QCOMPARE(screen.grid()->currentRecno(), qint64(1));
    QCOMPARE(cell(screen.grid(), screen.grid()->currentIndex().row(), Sifra), QStringLiteral("000099"));
}

// Finds ORMAR by name and deletes it, then tries the same on STOL, which has a document line. The
// deletion depends on the search having left the cursor on ORMAR.
void TstAssetListScreen::searchesWithF3AndDeletesWithF7()
{
    TestSession ts;
    addThree(ts);
    // The previous search text, which the dialog must offer again and then replace with the new
    // one.
    ts->trazi02 = QStringLiteral("stari tekst");
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QString shown;
    osa::test::onNextModal([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("traziosa"));
        auto *text = modal->findChild<QLineEdit *>();
        // Kept for a check after the dialog closes, where a mismatch fails the test itself and not
        // just the callback.
        shown = text->text();
        text->setText(QStringLiteral("ormar"));
        QTest::keyClick(text, Qt::Key_Return);
    });
    QTest::keyClick(&screen, Qt::Key_F3);
    QCOMPARE(shown, QStringLiteral("stari tekst"));
    QCOMPARE(ts->trazi02, QStringLiteral("ormar"));
    QCOMPARE(screen.grid()->currentRecno(), qint64(3));

    // ORMAR has no lines: confirmed, it goes. (The window system gives the activation back.)
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // The answer has to be queued before F7, because the question is asked while the key is being
    // handled.
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QTest::keyClick(&screen, Qt::Key_F7);
    QCOMPARE(ts.prompter().questions.last(), QStringLiteral("Zaista želite poništiti ORMAR ?"));
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    // STOL has a line: refused, nothing asked.
    screen.grid()->setCurrentIndex(screen.grid()->model()->index(0, Naziv));
    QTest::keyClick(&screen, Qt::Key_F7);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("STOL se ne može pobrisati jer ima promet."));
    // Still the one question about ORMAR: the refusal comes before any confirmation.
    QCOMPARE(ts.prompter().questions.size(), 1);
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
}

// Opens the list from the main menu and checks which screen appeared, how many assets it shows and
// which table is selected afterwards.
void TstAssetListScreen::mainMenuOpensTheList()
{
    TestSession ts;
    addThree(ts);
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    // Starts from a different table, so that finding osa selected at the end proves that opening
    // the list switched to it.
    ts.store().select(Table::tecaj);
    ui::MainMenu menu(ts.session());
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QString opened;
    // No real row count is -1, so the value survives just when a screen of another type opened or
    // none at all.
    int rows = -1;
    osa::test::onNextModal([&](QWidget *modal) {
        opened = modal->objectName() + QLatin1Char('/') + modal->windowTitle();
        if (auto *screen = qobject_cast<ui::AssetListScreen *>(modal))
            rows = screen->grid()->model()->rowCount();
        modal->close();
    });
    QPushButton *button = menu.button(QStringLiteral("osa"));
    QCOMPARE(button->text(), QStringLiteral("knjige"));
    button->click();
    QCOMPARE(opened, QStringLiteral("osa/knjige"));
    QCOMPARE(rows, 3);
    QCOMPARE(int(ts.store().selected()), int(Table::osa));
    menu.hide();
}

// "lokacije" opens tkokamo1 over the asset under the cursor; "inv. brojevi" makes its numbers up to
// its quantity and opens brojevi over them.
void TstAssetListScreen::opensLocationsAndNumbersOfTheCurrentAsset()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(cell(screen.grid(), 0, Sifra), QStringLiteral("000010"));

    QString opened;
    osa::test::onNextModal([&](QWidget *modal) {
        // The class name includes the namespaces, which is why the expected text is written in
        // full.
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    buttonWithText(&screen, QStringLiteral("lokacije"))->click();
    QCOMPARE(opened, QStringLiteral("osa::ui::AssetLocationsScreen"));

    opened.clear();
    osa::test::onNextModal([&](QWidget *modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    buttonWithText(&screen, QStringLiteral("inv. brojevi"))->click();
    QCOMPARE(opened, QStringLiteral("osa::ui::NumbersScreen"));
    // Five numbers for the quantity of 5, not 2 for the placed pieces or 3 for the unplaced ones.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM brojevi WHERE deleted = 0 AND sosa = '000010'")),
             qint64(5));
}

// At 1024×768 from the keyboard: on the second asset's name, Ctrl+Tab out of the grid, Tab on to
// "lokacije" and Space: the locations are those of the second asset, not of the first or the last.
void TstAssetListScreen::rowButtonReachedByCtrlTabActsOnTheRowLeft()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.resize(1024, 768);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, Naziv));
    QCOMPARE(cell(grid, 1, Sifra), QStringLiteral("000011"));
    // Ctrl+Tab is used to get out of the grid; the check after it fails if the focus is still
    // there.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(QApplication::focusWidget() != grid);
    QPushButton *locations = buttonWithText(&screen, QStringLiteral("lokacije"));
    // The limit of 40 ends the loop if the button cannot be reached by Tab; the comparison after
    // it then fails instead of the test hanging.
    for (int i = 0; i < 40 && QApplication::focusWidget() != locations; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(locations));
    QString shownAsset;
    osa::test::onNextModal([&](QWidget *modal) {
        // Reads the asset code from the placement record under the cursor, so the check concerns
        // the data shown and not merely the type of the screen.
        if (auto *placements = qobject_cast<ui::AssetLocationsScreen *>(modal))
            shownAsset = ts.store()
                             .read(Table::tkokamo, placements->grid()->currentRecno())
                             .value(QStringLiteral("sosa"))
                             .toString();
        modal->close();
    });
    QTest::keyClick(locations, Qt::Key_Space);
    QCOMPARE(shownAsset, QStringLiteral("000011"));
    // Leaving the grid and returning from the locations must not move its cursor.
    QCOMPARE(grid->currentIndex().row(), 1);
}

// F11 opens the print dialog kosa; "kartica" writes the card of the asset under the cursor.
void TstAssetListScreen::printsFromTheList()
{
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    QString opened;
    osa::test::onNextModal([&](QWidget *modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    QTest::keyClick(&screen, Qt::Key_F11);
    // Polled, so the dialog may also open shortly after the key has been handled.
    QTRY_COMPARE(opened, QStringLiteral("osa::ui::AssetListPrintDialog"));

    buttonWithText(&screen, QStringLiteral("kartica"))->click();
    // The file is named after the asset's code and written to the session folder. The cursor has
    // not been moved, so it is the first row, 000010.
    QVERIFY(QFileInfo::exists(QDir(ts.folder()).filePath(QStringLiteral("000010.html"))));
}

// Ctrl+Z on the list puts back the group typed for an asset; "označi sve" since stops nothing,
// while a document line written since for the asset (a disposal, a depreciation run) does.
void TstAssetListScreen::undoOfTypedValues_data()
{
    QTest::addColumn<bool>("lineSince");
    QTest::newRow("marked since") << false;
    QTest::newRow("disposal line since") << true;
}
void TstAssetListScreen::undoOfTypedValues()
{
    QFETCH(bool, lineSince);
    TestSession ts;
    addThree(ts);
    ui::AssetListScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    typeIntoCell(grid, 0, Grupa, QStringLiteral("G2"));
    // The edit must be stored before the next step, otherwise there would be no change yet for
    // Ctrl+Z to take back.
    QTRY_COMPARE(ts.db().scalarText(QStringLiteral("SELECT sgra FROM osa WHERE sosa = '000010'")), QStringLiteral("G2"));

    QTest::mouseClick(buttonWithText(&screen, QStringLiteral("označi sve")), Qt::LeftButton);
    // Marking writes to the same osa rows as the edit, which is why it is tested as something that
    // must not block the undo.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE dali = 1")), qint64(3));
    if (lineSince) {
        const QString disposal = ts.addDocument(QStringLiteral("ra"), QDate(2026, 12, 20));
        // This line refers to 000010 without changing its osa group, so the refusal rests on the
        // asset's use, not on a conflicting edit.
        ts.addLine(disposal, QStringLiteral("000010"), QDate(2026, 12, 20), d("1"), d("2"));
    }
    // The button was clicked last; the focus goes back to the list before the shortcut is sent.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    const QString now = ts.db().scalarText(QStringLiteral("SELECT sgra FROM osa WHERE sosa = '000010'"));
    if (lineSince) {
        // Document 2 is the disposal, as addThree has already made the first. The group therefore
        // stays at G2.
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Promjena se ne može poništiti: zapis od tada koristi temeljnica 2."));
        QCOMPARE(now, QStringLiteral("G2"));
    } else {
        QVERIFY(ts.prompter().messages.isEmpty());
        QCOMPARE(now, QStringLiteral("G1"));
        QCOMPARE(cell(grid, 0, Grupa), QStringLiteral("G1"));
        // Undo takes back the typed group alone; the three marks set after it remain.
        QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM osa WHERE dali = 1")), qint64(3));
    }
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstAssetListScreen)
#include "tst_assetlistscreen.moc"
