/*
 * Drives the register's asset, location and number screens through real key presses and button
 * clicks, then compares what the grids show with what the tables hold. The screens run modally, so
 * a test first hands onNextModal a handler, then triggers the opening; the handler works inside
 * the open window and closes it, and only then does the opening call return. Answers for choosers
 * and confirmations are likewise queued in the session's prompter before the click that needs
 * them. Checks made after the closing see what remains stored, including the effect of closing
 * itself.
 */
#include "codelists/locationsscreen.h"
#include "common/grid.h"
#include "common/gridmodel.h"
#include "fixtures/modal.h"
#include "fixtures/registerrows.h"
#include "register/assetlocationsscreen.h"
#include "register/locationassetsscreen.h"
#include "register/locationassignment.h"
#include "register/numbersscreen.h"
#include "register/registerscreens.h"
#include "settings/datatools.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

// Location codes are text, so the leading zeros belong to the key; the expected lists below spell
// the same code out as 000001.
const QString L1 = QStringLiteral("000001");

// Types `text` into the cell (row, column) in place and leaves it with Enter.
void typeIntoCell(ui::Grid *grid, int row, int column, const QString &text)
{
    // The cell is made current before editing starts, and the editor is then looked up as a line
    // edit below the grid. A failed QVERIFY here leaves only this helper, not the test that called
    // it.
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    // keyClicks with an empty text would press nothing and leave the old value standing, so
    // emptying a cell takes a real Delete on the selected text.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // A closed editor is destroyed later, from the event loop, so the pointer is still good after
    // Enter. Waiting for it to become null keeps the next call's findChild from picking up this
    // old editor.
    const QPointer<QLineEdit> open(editor);
    QTRY_VERIFY(open.isNull());
}

// Gives the display text of a cell; a cell without a value gives an empty string, which compares
// equal to QString().
QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Asset A1 "Stolica" of 3 pieces, 2 of them at L1: its numbers screen opens on A1/1 and A1/2 at L1
// and A1/3 without location.
void threeNumbersOfA1(TestSession &ts)
{
    // The location must be there before the row that places pieces at it. Of the 3 pieces 2 are
    // placed, so 3 − 2 = 1 is left over, and that one becomes A1/3 without location.
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("A1"), "3");
    placeRow(ts, QStringLiteral("A1"), L1, "2");
}

// Saves a picture of the window as a PNG only when OSA_SHOTS names a directory; otherwise it does
// nothing. The directory has to exist already, and a failed save doesn't fail the test.
void saveShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("OSA_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace

// Qt Test runs each private slot as a test, except the one ending in _data, which supplies the
// rows for the slot of the same name. Each test builds its own TestSession, so none relies on rows
// left by another.
class TstRegisterScreens : public QObject
{
    Q_OBJECT

private slots:
    void locationAssetsFromLocationsScreen();
    void locationAssetsActionsAndPrintDialog();
    void assetLocationsStatusAndAdd();
    void placementWindowNamesItsAsset();
    void assetNumbersAfterGeneration();
    void locationNumbersFromLocationsScreen();
    void downOnTheLastNumberLeavesNoPhantom_data();
    void downOnTheLastNumberLeavesNoPhantom();
};

void TstRegisterScreens::locationAssetsFromLocationsScreen()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica"), QStringLiteral("Ana"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Stol"));
    // B2 is entered before A1 on purpose: the grid lists A1 first, by code, while placeRows with
    // true returns the rows as entered. The two orders can therefore be told apart in the checks
    // below.
    placeRow(ts, QStringLiteral("B2"), L1, "1");
    placeRow(ts, QStringLiteral("A1"), L1, "2");
    numberRow(ts, QStringLiteral("A1/1"), QStringLiteral("A1"), L1);
    ts->view(Table::tecaj).first();

    ui::LocationsScreen locations(ts.session());
    locations.show();
    QVERIFY(QTest::qWaitForWindowActive(&locations));
    // A failed check inside the handler returns from the handler only. This flag, tested after the
    // click, also catches the case where no window opened and no check ran.
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::LocationAssetsScreen *>(w);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("šifre OSA"));
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("A1"));
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("Stolica"));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // Letters are refused in the quantity cell: nothing is stored, least of all 0.
        typeIntoCell(grid, 0, 3, QStringLiteral("abc"));
        QCOMPARE(placeRows(ts, L1, true), list({"B2×1", "A1×2"}));
        // The comma is the decimal sign. Typing 2,5 stores 2.5, which is written with three
        // decimals as 2,500, while whole quantities such as 1 are written without any.
        typeIntoCell(grid, 0, 3, QStringLiteral("2,5"));
        QCOMPARE(placeRows(ts, L1, true), list({"B2×1", "A1×2,500"}));
        // An emptied asset code never reaches the table.
        typeIntoCell(grid, 1, 1, QString());
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifra OSA ne smije biti prazna."));
        QCOMPARE(cell(grid, 1, 1), QStringLiteral("B2"));

        // "OZNAČI:" marks by code prefix at each keystroke.
        screen->markBox()->setFocus();
        // A lower-case b marks B2, so case doesn't matter. The mark on A1 is taken away and the
        // cursor moves to the row found. The x that follows makes the text bx, which no code
        // begins with, hence the message that closes itself after 1000 ms.
        QTest::keyClicks(screen->markBox(), QStringLiteral("b"));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid->currentIndex().row(), 1);
        QTest::keyClicks(screen->markBox(), QStringLiteral("x"));
        QCOMPARE(ts.prompter().messages.last().text, QStringLiteral("nema pronađenih."));
        QCOMPARE(ts.prompter().messages.last().autoCloseMs, 1000);

        // A row typed at the end takes the location; left without asset, it goes on closing.
        grid->setFocus();
        // Row 1 is the last of two, and Down there appends a third, which is in the table at once:
        // placeRows already counts 3 before the window closes.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(placeRows(ts, L1, true).size(), 3);
        saveShot(screen, "tkokamo");
        buttonWithText(screen, QStringLiteral("X"))->click();
    });
    buttonWithText(&locations, QStringLiteral("šifre"))->click();
    QVERIFY(ran);
    // The appended row without an asset is gone after closing, while the edited quantity stays.
    QCOMPARE(placeRows(ts, L1, true), list({"B2×1", "A1×2,500"}));
}

void TstRegisterScreens::locationAssetsActionsAndPrintDialog()
{
    TestSession ts;
    ts->settings().setInteger(QStringLiteral("korpr_tko"), 1);
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
    ts.addAsset(QStringLiteral("B2"), QStringLiteral("Stol"));
    // The row's key is kept because its place in the grid changes with the order and with added
    // rows; rowOf later turns the key back into a row.
    const qint64 b2 = placeRow(ts, QStringLiteral("B2"), L1, "3");
    placeRow(ts, QStringLiteral("A1"), L1, "1");
    numberRow(ts, QStringLiteral("B2/1"), QStringLiteral("B2"), L1, "5");

    QWidget parent;
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::LocationAssetsScreen *>(w);
        QVERIFY(screen);
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 2);

        // "dodaj" adds the chosen asset with quantity 0, even when it is there already.
        pickKey(ts.prompter(), QStringLiteral("A1"));
        // Focus is moved away from the grid first, so that hasFocus below proves that "dodaj"
        // itself brought it back.
        screen->markBox()->setFocus();
        buttonWithText(screen, QStringLiteral("dodaj"))->click();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(placeRows(ts, L1, true), list({"B2×3", "A1×1", "A1×0"}));
        QVERIFY(grid->hasFocus());

        // "briši" asks, deletes the row and releases its numbers there.
        grid->setCurrentIndex(grid->model()->index(grid->gridModel()->rowOf(b2), 1));
        ts.prompter().confirmAnswers << QStringLiteral("Da");
        buttonWithText(screen, QStringLiteral("briši"))->click();
        QCOMPARE(ts.prompter().questions.last(), QStringLiteral("Zaista želite poništiti B2 Stol ?"));
        // The number row held 5 pieces and the deleted placement 3. So 3 go to a row with neither
        // number nor location, and 5 − 3 = 2 stay with B2/1 at the location.
        QCOMPARE(numberRows(ts, QStringLiteral("B2")), list({"@×3", "B2/1@000001×2"}));
        QCOMPARE(grid->model()->rowCount(), 2);

        // A double click on the background shows the entry order.
        QTest::mouseDClick(screen, Qt::LeftButton, {}, QPoint(screen->width() / 2, screen->height() - 4));
        QCOMPARE(ts->view(Table::tkokamo).order(), QString());

        // "piši" opens ktkokamo, whose "piši" (also Esc) writes the page and opens it.
        bool printed = false;
        // The print dialog is modal inside a modal window, so its handler is set here, within the
        // outer one, before the click that opens it.
        onNextModal([&](QWidget *dialog) {
            printed = true;
            QCOMPARE(dialog->objectName(), QStringLiteral("ktkokamo"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("ispis"));
            // Escape doesn't cancel here: the page file and the single launch checked below come
            // from this key press.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        buttonWithText(screen, QStringLiteral("piši"))->click();
        QVERIFY(printed);
        QVERIFY(QFileInfo::exists(ts.path(QStringLiteral("lokacija.html"))));
        QCOMPARE(ts.platform().launches.size(), 1);
        QCOMPARE(ts.platform().launches.first().arguments.first(), ts.path(QStringLiteral("lokacija.html")));
        buttonWithText(screen, QStringLiteral("X"))->click();
    });
    ui::openLocationAssets(ts.session(), L1, QStringLiteral("Zbornica"), &parent);
    QVERIFY(ran);
}

void TstRegisterScreens::assetLocationsStatusAndAdd()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Kabinet"));
    assetWithStock(ts, QStringLiteral("A1"), "3");
    placeRow(ts, QStringLiteral("A1"), L1, "2.5");
    numberRow(ts, QStringLiteral("A1/1"), QStringLiteral("A1"), L1);

    QWidget parent;
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::AssetLocationsScreen *>(w);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("lokacije"));
        // 3 pieces less the 2.5 placed leaves 0.5 not yet placed.
        QCOMPARE(screen->statusLine()->text(), QStringLiteral("NERASPOREĐENO JE 0,500 KOMADA."));
        ui::Grid *grid = screen->grid();
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("Zbornica"));
        QCOMPARE(cell(grid, 0, 3), QStringLiteral("A1/1"));

        // An emptied location code is refused and the cell rolled back.
        typeIntoCell(grid, 0, 0, QString());
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Šifra lokacije ne smije biti prazna."));
        QCOMPARE(cell(grid, 0, 0), L1);

        // Here "dodaj" gives the new row the quantity still unplaced, 3 − 2.5 = 0.5, so the status
        // turns to all placed. On the location's screen the same button starts from 0.
        pickKey(ts.prompter(), QStringLiteral("000002"));
        buttonWithText(screen, QStringLiteral("dodaj"))->click();
        QCOMPARE(placeRows(ts, QStringLiteral("A1")), list({"000001×2,500", "000002×0,500"}));
        QCOMPARE(screen->statusLine()->text(), QStringLiteral("SVE JE RASPOREĐENO"));
        // 2.5 + 1.5 = 4 pieces placed out of 3, so the line reports a surplus of 1,000. A surplus
        // is accepted and shown in bold, not refused.
        typeIntoCell(grid, 1, 2, QStringLiteral("1,5"));
        QCOMPARE(screen->statusLine()->text(), QStringLiteral("RASPOREĐENO JE 1,000 KOMAD VIŠKA!!!"));
        QVERIFY(screen->statusLine()->styleSheet().contains(QStringLiteral("bold")));
        saveShot(screen, "tkokamo1");
        buttonWithText(screen, QStringLiteral("X"))->click();
    });
    ui::openAssetLocations(ts.session(), QStringLiteral("A1"), &parent);
    QVERIFY(ran);
}

// The window a new asset's quantity is placed in (the quantity of its line given) says which
// asset it places: its code and name.
void TstRegisterScreens::placementWindowNamesItsAsset()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    // The name carries markup so that the test can tell plain text from rich text: the tags must
    // appear as typed.
    assetWithStock(ts, QStringLiteral("000123"), "2", QStringLiteral("Računalo <b>Đ</b>"));
    QWidget parent;
    // Filled by the handler and compared after the window has closed; it stays empty if no window
    // opened, so it also does the work of the ran flag.
    QString shown;
    onNextModal([&](QWidget *w) {
        auto *label = w->findChild<QLabel *>(QStringLiteral("sredstvo"));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        shown = label->text();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        buttonWithText(w, QStringLiteral("X"))->click();
    });
    ui::openAssetLocations(ts.session(), QStringLiteral("000123"), d("2"), d("2"), &parent);
    QCOMPARE(shown, QStringLiteral("000123  Računalo <b>Đ</b>"));
}

void TstRegisterScreens::assetNumbersAfterGeneration()
{
    TestSession ts;
    threeNumbersOfA1(ts);

    QWidget parent;
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::NumbersScreen *>(w);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("brojevi"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("A1-Stolica"));
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("A1/1"));
        QCOMPARE(cell(grid, 0, 3), QStringLiteral("Zbornica"));
        QCOMPARE(cell(grid, 2, 2), QString());

        // The third number is the one without a location, so the chosen key has an empty cell to
        // fill; the grid then shows the location's name in column 3.
        pickKey(ts.prompter(), L1);
        grid->setCurrentIndex(grid->model()->index(2, 1));
        buttonWithText(screen, QStringLiteral("izbor lokacije"))->click();
        QCOMPARE(cell(grid, 2, 3), QStringLiteral("Zbornica"));
        // The shorter text passed through on the way, such as a1/, also fits A1/1, yet only A1/2
        // is marked at the end: the marks follow the whole text, not the sum of the keystrokes.
        QTest::keyClicks(screen->markBox(), QStringLiteral("a1/2"));
        QCOMPARE(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        saveShot(screen, "brojevi");
        buttonWithText(screen, QStringLiteral("X"))->click();
    });
    ui::openAssetNumbers(ts.session(), QStringLiteral("A1"), &parent);
    QVERIFY(ran);
    QCOMPARE(numberRows(ts, QStringLiteral("A1")), list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@000001×1"}));
}

void TstRegisterScreens::locationNumbersFromLocationsScreen()
{
    TestSession ts;
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    ts.addAsset(QStringLiteral("A1"), QStringLiteral("Stolica"));
    numberRow(ts, QStringLiteral("A1/1"), QStringLiteral("A1"), L1);
    numberRow(ts, QStringLiteral("A1/2"), QStringLiteral("A1"), L1);
    ts->view(Table::tecaj).first();

    ui::LocationsScreen locations(ts.session());
    locations.show();
    QVERIFY(QTest::qWaitForWindowActive(&locations));
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::NumbersScreen *>(w);
        QVERIFY(screen);
        // The same NumbersScreen class serves an asset and a location; the object name and the
        // title tell the two uses apart.
        QCOMPARE(screen->objectName(), QStringLiteral("brojevi1"));
        QCOMPARE(screen->windowTitle(), QStringLiteral("000001-Zbornica"));
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("A1 Stolica"));
        saveShot(screen, "brojevi1");
        ts.prompter().confirmAnswers << QStringLiteral("Da");
        grid->setCurrentIndex(grid->model()->index(0, 1));
        buttonWithText(screen, QStringLiteral("briši"))->click();
        QCOMPARE(ts.prompter().questions.last(), QStringLiteral("Zaista želite maknuti A1/1 iz lokacije Zbornica?"));
        QCOMPARE(grid->model()->rowCount(), 1);
        buttonWithText(screen, QStringLiteral("X"))->click();
    });
    buttonWithText(&locations, QStringLiteral("inv. brojevi"))->click();
    QVERIFY(ran);
    // "briši" on a location's list takes the number away from the location but keeps it on the
    // asset: A1/1 remains with 1 piece and an empty location.
    QCOMPARE(numberRows(ts, QStringLiteral("A1")), list({"A1/1@×1", "A1/2@000001×1"}));
}

void TstRegisterScreens::downOnTheLastNumberLeavesNoPhantom_data()
{
    // Values in each row are streamed in the order of these columns. An empty number or location
    // means that cell isn't typed into.
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("upAfter");
    QTest::addColumn<QStringList>("expected");
    const QStringList three = list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@×1"});
    QTest::newRow("Down, Up") << 1 << QString() << QString() << true << three;
    QTest::newRow("Down, Esc") << 1 << QString() << QString() << false << three;
    QTest::newRow("Down twice makes one row, Esc") << 2 << QString() << QString() << false << three;
    // A location alone doesn't make the row count: without a number it goes all the same, and the
    // three original rows remain. The next row shows the reverse, a number without location being
    // kept.
    QTest::newRow("Down, a location only, Up") << 1 << QString() << L1 << true << three;
    QTest::newRow("Down, a number, Up") << 1 << QStringLiteral("A1/4") << QString() << true
                                        << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@×1", "A1/4@×1"});
    QTest::newRow("Down, a number, Esc") << 1 << QStringLiteral("A1/4") << L1 << false
                                         << list({"A1/1@000001×1", "A1/2@000001×1", "A1/3@×1", "A1/4@000001×1"});
}

// brojevi at 1024×768: a row appended by Down on the last row and left without a number is no piece
// of the asset; it goes when the cursor leaves it or the screen closes, so that the number check
// finds no surplus.
void TstRegisterScreens::downOnTheLastNumberLeavesNoPhantom()
{
    QFETCH(int, downs);
    QFETCH(QString, number);
    QFETCH(QString, location);
    QFETCH(bool, upAfter);
    QFETCH(QStringList, expected);
    TestSession ts;
    threeNumbersOfA1(ts);

    QWidget parent;
    bool ran = false;
    onNextModal([&](QWidget *w) {
        ran = true;
        auto *screen = qobject_cast<ui::NumbersScreen *>(w);
        QVERIFY(screen);
        screen->resize(1024, 768);
        ui::Grid *grid = screen->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 1));
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        // Holds for one Down as for two: the second press on the still empty row adds nothing, so
        // there are 4 rows and the cursor is on the last, row 3.
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->currentIndex().row(), 3);
        if (!number.isEmpty())
            typeIntoCell(grid, 3, 1, number);
        if (!location.isEmpty())
            typeIntoCell(grid, 3, 2, location);
        // With Up the outcome is checked while the screen is still open, which proves that leaving
        // the row is enough to drop or keep it. Without Up, closing by Escape has to do the same.
        if (upAfter) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Up);
            QCOMPARE(grid->currentIndex().row(), 2);
            QCOMPARE(grid->model()->rowCount(), expected.size());
            QCOMPARE(numberRows(ts, QStringLiteral("A1")), expected);
        }
        // Typing may have left the focus elsewhere, so it returns to the grid before Escape closes
        // the screen and lets openAssetNumbers return.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    ui::openAssetNumbers(ts.session(), QStringLiteral("A1"), &parent);
    QVERIFY(ran);
    QCOMPARE(numberRows(ts, QStringLiteral("A1")), expected);
    // Only a fourth number typed in is a fourth piece of an asset of three.
    QCOMPARE(settings::checkNumbers(ts.session()).messages.isEmpty(), expected.size() == 3);
}

// Supplies main, with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstRegisterScreens)
#include "tst_registerscreens.moc"
