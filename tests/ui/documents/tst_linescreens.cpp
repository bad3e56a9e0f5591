/*
 * Drives the document line screens as a user would, with key presses and mouse clicks, and checks
 * what the grid, the labels, the prompter and the database show afterwards. Each screen test
 * builds its own TestSession, creates a document with lines, and hands onNextModal a lambda before
 * it calls the open function. That call returns only once the screen is closed, so everything done
 * to the screen sits in the lambda, while checks on the saved data follow the call. Dialogs opened
 * from a screen are handled the same way, by a second lambda registered inside the first. A local
 * flag such as ran proves that a lambda was really entered.
 */
#include "common/grid.h"
#include "common/searchdialog.h"
#include "documents/acquisitionscreen.h"
#include "documents/disposalnumbersscreen.h"
#include "documents/disposalscreen.h"
#include "documents/linescreens.h"
#include "documents/valuecorrectionscreen.h"
#include "fixtures/gridtyping.h"
#include "fixtures/documentlines.h"
#include "fixtures/modal.h"
#include "fixtures/registerrows.h"
#include "register/assetdialog.h"
#include "register/assetentry.h"
#include "register/assetlocationsscreen.h"
#include "store/database.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

using osa::test::typeIntoCell;

// Expected texts hold letters such as š and č, so the literals are decoded as UTF-8; fromLatin1
// would garble them and the comparisons would fail.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads the display role, so tests compare the formatted text a user sees, such as "180,00", and
// not the stored number.
QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Selecting everything first makes the typed text replace a proposed value instead of adding to
// it. The closing Tab moves the focus on, so whatever the dialog does when a field is left has
// happened before the next step.
void typeAndLeave(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Types the name, the quantity and the price per piece into noviosa from the keyboard, then "OK".
void fillAndConfirm(ui::AssetDialog *dialog, const QString &name, const QString &kol, const QString &price)
{
    // The fields are looked up by their column names. Code and date are left as the dialog
    // proposes them, so a test that needs other values must set them before calling this.
    typeAndLeave(dialog->field(QStringLiteral("imeosa")), name);
    typeAndLeave(dialog->field(QStringLiteral("kol")), kol);
    typeAndLeave(dialog->field(QStringLiteral("iznos")), price);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
}

// Does nothing unless the environment variable OSA_SHOTS names a directory. The directory has to
// exist already, because save() does not create it, and a failed save goes unnoticed as its result
// is not looked at.
void saveShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("OSA_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Counts in the database and not in the grid, so it also works after the screen has closed. Rows
// marked as deleted stay in promet and are left out here. An aggregate without GROUP BY yields
// exactly one row, which is why the result of step() needs no check.
int liveLines(TestSession &t, const QString &codedok)
{
    store::Statement st = t.db().prepare(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, codedok);
    st.step();
    return int(st.integer(0));
}

// The first line edit of `dialog` that a label `label` stands before (entry and search dialogs).
QLineEdit *fieldAfter(QWidget *dialog, const QString &label)
{
    // The match is on the exact label text, colon included, and goes through the label's buddy. A
    // label with the right text but no line edit as its buddy is passed over. Callers get null
    // when nothing fits, so a changed caption shows up here first.
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->text() == label)
            if (auto *edit = qobject_cast<QLineEdit *>(l->buddy()))
                return edit;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots one by one, so a new test must be declared among them to be run
// at all. They share no members: each test keeps its session in a local variable, and none depends
// on what another left behind.
class TstLineScreens : public QObject
{
    Q_OBJECT

private slots:
    void acquisitionLines();
    void acquisitionSearch();
    void acquisitionTakesAmountsTypedTheCroatianWay();
    void acquisitionCopyAndImport();
    void lineDialogRefusesDateOutOfRange();
    void acquisitionLocations();
    void disposalByCode();
    void disposalByNumber();
    void refusedDisposalCellsGoBack();
    void valueCorrection();
};

// prometprimka: the grid with its columns and masks, the labels kept current, a date out of range
// refused, "novi" through noviosa adding a line and its asset, "piši" disabled; closing deletes the
// lines without a code.
void TstLineScreens::acquisitionLines()
{
    TestSession ts;
    ts->settings().setFlag(QStringLiteral("korotvarajlokaciju"), false);
    ts.addAsset(QStringLiteral("000041"), u("Stolica"), QStringLiteral("02211"));
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    // Two pieces at 100, reduced by the 10, come to 180,00, the amount checked in column 8 below.
    // With three pieces the same line gives 270,00, so the reduction grows with the quantity and
    // is not taken once per line.
    ts.addLine(pr, QStringLiteral("000041"), QDate(2026, 3, 1), d("2"), d("100"), d("10"));
    // The record number is kept because the line is gone from the live lines once the screen
    // closes, and its deleted mark is then looked up by that number.
    const qint64 blank = ts.addLine(pr, QString(), QDate(2026, 3, 1), d("0"), d("0"));
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::AcquisitionScreen *>(w);
        QVERIFY(screen);
        ran = true;
        // Simulated keys need an active window for focus to behave as it does for a user, so each
        // screen is awaited before anything is typed.
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->windowTitle(), u("primka"));
        QCOMPARE(screen->headingLabel()->text(), u("pr 01/03/2026 1"));
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->columnCount(), 9);
        QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), u("dat.upotr."));
        // Lines in the order of the code: the blank one first.
        QCOMPARE(cell(grid, 1, 1), u("Stolica"));
        QCOMPARE(cell(grid, 1, 2), u("02211"));
        QCOMPARE(cell(grid, 1, 8), u("180,00"));
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 180,00"));
        // The name label follows the current row, so the row with the asset has to be made current
        // before the label is read.
        grid->setCurrentIndex(grid->model()->index(1, 3));
        QCOMPARE(screen->nameLabel()->text(), u("Stolica"));
        typeIntoCell(grid, 1, 5, u("3"));
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 270,00"));
        // The date is read and reformatted before it is refused, which is why 1/1/1850 comes back
        // in the message as 01/01/1850. Only the start of the message is compared. The cell must
        // then show the earlier date again.
        typeIntoCell(grid, 1, 3, u("1/1/1850"));
        QVERIFY(ts.prompter().lastMessage().startsWith(u("Neispravan datum: 01/01/1850")));
        QCOMPARE(cell(grid, 1, 3), u("01/03/2026"));

        // "novi" (F5): noviosa proposes the next code; "OK" adds the line and its asset.
        bool dialogRan = false;
        // This must be registered before F5 is pressed, since the key opens the dialog that the
        // lambda has to fill in and confirm.
        onNextModal([&](QWidget *d) {
            auto *dialog = qobject_cast<ui::AssetDialog *>(d);
            QVERIFY(dialog);
            dialogRan = true;
            // The highest code in use is 000041, so the proposal is 000042.
            QCOMPARE(dialog->field(QStringLiteral("sosa"))->text(), u("000042"));
            // Either state is accepted: what matters is that the screen behind cannot be worked on
            // while the dialog is open.
            QVERIFY(screen->isMinimized() || !screen->isEnabled());
            fillAndConfirm(dialog, u("Ormar"), u("1"), u("500"));
        });
        QTest::keyClick(grid, Qt::Key_F5);
        // Retries for a while instead of checking once, so the test does not depend on the dialog
        // having finished by the time keyClick returns.
        QTRY_VERIFY(dialogRan);
        QCOMPARE(grid->model()->rowCount(), 3);
        // 270,00 from the changed line plus 1 × 500 from the new one; the blank line adds nothing.
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 770,00"));
        QCOMPARE(screen->nameLabel()->text(), u("Ormar"));
        saveShot(screen, "prometprimka");
        // "piši" opens the printout dialog of the acquisition document.
        QString printDialog;
        // Comparing the class name avoids needing the dialog's header here. The dialog is closed
        // at once, since the test only asks which window the button opens.
        onNextModal([&](QWidget *d) {
            printDialog = QString::fromLatin1(d->metaObject()->className());
            d->close();
        });
        screen->printButton()->click();
        QCOMPARE(printDialog, u("osa::ui::DocumentPrintDialog"));

        // Ends the modal screen from within the lambda; the open call below is waiting for this.
        screen->closeScreen();
    });
    ui::openAcquisitionLines(ts.session(), nullptr);
    QVERIFY(ran);
    // Three lines were in the grid, and the one without a code is dropped on closing, which leaves
    // Stolica and Ormar.
    QCOMPARE(liveLines(ts, pr), 2);
    // The dropped line is still in the table with deleted set to 1, so deletion here is a mark and
    // not a removal of the row.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM promet WHERE recno = %1").arg(blank)), 1);
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT imeosa FROM osa WHERE sosa = '000042'")), u("Ormar"));
    // The screen narrows the shared view of promet to one document; a filter left behind would
    // hide other lines from whatever uses the view next.
    QVERIFY(ts->view(Table::promet).filter().isEmpty());
}

// Prices typed into the grid and into noviosa: a dot groups thousands, the keypad's decimal key
// types the comma, a dot that could only be a decimal point is refused and the price stays.
void TstLineScreens::acquisitionTakesAmountsTypedTheCroatianWay()
{
    TestSession ts;
    ts->settings().setFlag(QStringLiteral("korotvarajlokaciju"), false);
    ts.addAsset(QStringLiteral("000041"), u("Stolica"), QStringLiteral("02211"));
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    const qint64 line = ts.addLine(pr, QStringLiteral("000041"), QDate(2026, 3, 1), d("2"), d("100"));
    // Reads the price from the store on every call, so a refused entry is checked against the
    // saved value and not only against what the cell displays.
    const auto price = [&] { return ts.store().read(Table::promet, line).value(QStringLiteral("iznos")).value<Decimal>(); };
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::AcquisitionScreen *>(w);
        QVERIFY(screen);
        ran = true;
        QVERIFY(QTest::qWaitForWindowActive(screen));
        ui::Grid *grid = screen->grid();
        enum { Kol = 5, Iznos = 6 };

        // The dot is followed by three digits and so counts as a thousands separator: 2.500 is
        // stored as 2500, and two pieces give 5.000,00.
        typeIntoCell(grid, 0, Iznos, u("2.500"));
        QCOMPARE(price(), d("2500"));
        QCOMPARE(cell(grid, 0, Iznos), u("2.500,00"));
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 5.000,00"));

        // A single digit after the dot cannot be a thousands group, so the entry is refused. The
        // 1,5 in the message is its fixed example and not the number typed. The price stays at
        // 2500 from the step before.
        typeIntoCell(grid, 0, Iznos, u("2.5"));
        QCOMPARE(ts.prompter().lastMessage(), u("Decimale se pišu iza zareza: 1,5"));
        QCOMPARE(price(), d("2500"));

        // From the keypad on the current cell, without opening it first.
        grid->setCurrentIndex(grid->model()->index(0, Iznos));
        grid->setFocus();
        // The first digit goes to the grid and opens the cell's editor. The remaining keys go to
        // whichever widget has the focus, asked anew for each key, because the editor exists only
        // after that first digit. The keypad's period arrives as a comma, so 1 . 2 5 is stored as
        // 1.25.
        QTest::keyClick(grid, Qt::Key_1, Qt::KeypadModifier);
        for (Qt::Key key : {Qt::Key_Period, Qt::Key_2, Qt::Key_5, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::KeypadModifier);
        QTRY_COMPARE(price(), d("1.25"));
        // One thousand pieces at 1,25 give 1.250,00, so the quantity column follows the same rule
        // for dots as the price. The dialog below then adds 1 × 1.500, making 2.750,00.
        typeIntoCell(grid, 0, Kol, u("1.000"));
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 1.250,00"));

        bool dialogRan = false;
        onNextModal([&](QWidget *dw) {
            auto *dialog = qobject_cast<ui::AssetDialog *>(dw);
            QVERIFY(dialog);
            dialogRan = true;
            fillAndConfirm(dialog, u("Ormar"), u("1"), u("1.500"));
        });
        QTest::keyClick(grid, Qt::Key_F5);
        QTRY_VERIFY(dialogRan);
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 2.750,00"));
        screen->closeScreen();
    });
    ui::openAcquisitionLines(ts.session(), nullptr);
    QVERIFY(ran);
}

// "traži" (F3) opens trazipromet: one hit moves the grid to its line.
void TstLineScreens::acquisitionSearch()
{
    TestSession ts;
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    // The codes are added out of order on purpose. Sorted by code they become 000007, 000012,
    // 000120, so the hit is expected in row 2 although its line was entered first.
    for (const char *code : {"000120", "000012", "000007"})
        ts.addLine(pr, QString::fromLatin1(code), QDate(2026, 3, 1), d("1"), d("1"), {},
                   {{QStringLiteral("imeosa"), QStringLiteral("x")}});
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::AcquisitionScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        bool searched = false;
        onNextModal([&](QWidget *d) {
            auto *dialog = qobject_cast<ui::SearchDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), u("upišite što želite pronaći"));
            QVERIFY(!dialog->cancelButton()->isVisible());
            // Only 000120 contains 120, so there is one hit and the grid goes straight to it. The
            // search also works without the leading zeros.
            QTest::keyClicks(dialog->codeField(), u("120"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            searched = true;
        });
        QTest::keyClick(screen->grid(), Qt::Key_F3);
        QTRY_VERIFY(searched);
        QCOMPARE(screen->grid()->currentIndex().row(), 2);
        QCOMPARE(cell(screen->grid(), 2, 0), u("000120"));
        // Set after the checks, so a failed one leaves it false and the test also fails at the
        // end. QVERIFY and QCOMPARE return only from the lambda they stand in, not from the test.
        ran = true;
        screen->closeScreen();
    });
    ui::openAcquisitionLines(ts.session(), nullptr);
    QVERIFY(ran);
}

// "kopija" proposes the current line under the next free code; "upis iz datoteke" reads the chosen
// file into the document and shows its lines.
void TstLineScreens::acquisitionCopyAndImport()
{
    TestSession ts;
    ts->settings().setFlag(QStringLiteral("korotvarajlokaciju"), false);
    ts.addAsset(QStringLiteral("000041"), u("Stolica"));
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    // The line's date, 20 February, differs from the document's, 1 March, so that the check in the
    // dialog can tell which of the two is copied.
    ts.addLine(pr, QStringLiteral("000041"), QDate(2026, 2, 20), d("2"), d("100"), {},
               {{QStringLiteral("imeosa"), u("Stolica")}});
    const QString file = ts.path(QStringLiteral("stavke.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line of the import file is Q, a two-digit field number, Q and the value, ended by CR
    // LF. Q10 has no value, which covers an empty field. The file is written as UTF-8 because of
    // the ž in the name.
    f.write(QStringLiteral("Q01Q000050\r\nQ02QKnjižnica\r\nQ03Q3\r\nQ08Q30,00\r\nQ10Q\r\n").toUtf8());
    f.close();
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::AcquisitionScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        bool copied = false;
        onNextModal([&](QWidget *d) {
            auto *dialog = qobject_cast<ui::AssetDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->field(QStringLiteral("sosa"))->text(), u("000042"));
            QCOMPARE(dialog->field(QStringLiteral("imeosa"))->text(), u("Stolica"));
            QCOMPARE(dialog->field(QStringLiteral("datum"))->text(), u("20/02/2026"));
            // Closing without "OK" must add nothing: the grid still has one row afterwards and the
            // screen can be used again.
            dialog->close();
            copied = true;
        });
        QTest::mouseClick(buttonWithText(screen, u("kopija")), Qt::LeftButton);
        QTRY_VERIFY(copied);
        QVERIFY(screen->isEnabled());
        QCOMPARE(screen->grid()->model()->rowCount(), 1);

        // The answer has to be waiting before the click, because the import asks the prompter for
        // a file while the click is being handled.
        ts.prompter().fileAnswers = {file};
        QTest::mouseClick(buttonWithText(screen, u("upis iz datoteke")), Qt::LeftButton);
        QCOMPARE(screen->grid()->model()->rowCount(), 2);
        QCOMPARE(cell(screen->grid(), 1, 0), u("000050"));
        QCOMPARE(cell(screen->grid(), 1, 8), u("30,00"));
        // The existing line gives 2 × 100 = 200,00. The imported one adds the 30,00 of its Q08
        // field, which column 8 shows unchanged.
        QCOMPARE(screen->totalLabel()->text(), u("ukupno: 230,00"));
        ran = true;
        screen->closeScreen();
    });
    ui::openAcquisitionLines(ts.session(), nullptr);
    QVERIFY(ran);
    QCOMPARE(liveLines(ts, pr), 2);
}

// "lokacije" opens the asset's locations against the line's quantity, F12 against its stock; an
// asset without any gets its empty row.
void TstLineScreens::acquisitionLocations()
{
    TestSession ts;
    ts.addAsset(QStringLiteral("000041"), u("Stolica"));
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    // Two lines of the same asset with different quantities tell the two ways in apart: the line's
    // own quantity is 4, while the asset's stock is 4 + 3 = 7.
    ts.addLine(pr, QStringLiteral("000041"), QDate(2026, 3, 1), d("4"), d("10"));
    ts.addLine(pr, QStringLiteral("000041"), QDate(2026, 3, 1), d("3"), d("10"));
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::AcquisitionScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QStringList statuses;
        // The first pass uses the button and the second F12, so statuses[0] belongs to the line
        // and statuses[1] to the stock.
        for (bool byKey : {false, true}) {
            // The locations screen of the previous pass took the activation with it, so the window
            // is activated again before the next key or click.
            screen->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(screen));
            bool opened = false;
            onNextModal([&](QWidget *l) {
                auto *locations = qobject_cast<ui::AssetLocationsScreen *>(l);
                QVERIFY(locations);
                // The asset was given no location, so this is the empty row made for it. The
                // second pass expects one row again, which shows that opening the screen twice
                // does not add another.
                QCOMPARE(locations->grid()->model()->rowCount(), 1);
                statuses << locations->statusLine()->text();
                opened = true;
                locations->closeScreen();
            });
            if (byKey)
                QTest::keyClick(screen->grid(), Qt::Key_F12);
            else
                QTest::mouseClick(buttonWithText(screen, u("lokacije")), Qt::LeftButton);
            QTRY_VERIFY(opened);
        }
        QCOMPARE(statuses.size(), 2);
        QVERIFY2(statuses[0].contains(u("4")), qPrintable(statuses[0]));
        QVERIFY2(statuses[1].contains(u("7")), qPrintable(statuses[1]));
        ran = true;
        screen->closeScreen();
    });
    ui::openAcquisitionLines(ts.session(), nullptr);
    QVERIFY(ran);
}

// noviosa of an acquisition line refuses a year after 2100 with nothing saved.
void TstLineScreens::lineDialogRefusesDateOutOfRange()
{
    TestSession ts;
    const QString pr = openNewDocument(ts, QStringLiteral("pr"), QDate(2026, 3, 1));
    // Sets up the new line for this document before the dialog is constructed. The dialog is then
    // shown without a modal loop, so the test works on it directly and needs no onNextModal.
    reg::prepareNewLine(ts.session(), pr, 0);
    ui::AssetDialog dialog(ts.session(), ui::AssetDialog::Kind::NewLine);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.field(QStringLiteral("datum"))->setText(QStringLiteral("1/1/2150"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // A refused "OK" leaves the dialog open so that the date can be corrected, and the document
    // still has no line.
    QVERIFY(dialog.isVisible());
    QVERIFY(ts.prompter().lastMessage().startsWith(u("Neispravan datum: 01/01/2150")));
    QCOMPARE(liveLines(ts, pr), 0);
}

// prometrashod: a typed code fills name and stock, a quantity above the stock is cut back with the
// message; "pregled" is selected; "briši" gives the quantity back.
void TstLineScreens::disposalByCode()
{
    TestSession ts;
    assetWithStock(ts, QStringLiteral("000005"), "10", u("Računalo"));
    const QString ra = openNewDocument(ts, QStringLiteral("ra"), QDate(2026, 2, 1));
    // A line without a code, so the grid has a row to type the first code into.
    ts.addLine(ra, QString(), QDate(2026, 2, 1), d("0"), d("0"));
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::DisposalScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->windowTitle(), u("rashod / otpis"));
        QVERIFY(screen->byCodeOption()->isChecked());
        ui::Grid *grid = screen->grid();
        typeIntoCell(grid, 0, 0, u("000005"));
        QCOMPARE(cell(grid, 0, 1), u("Računalo"));
        // Entering the code proposes the whole stock as the quantity, shown with three decimals.
        QCOMPARE(cell(grid, 0, 2), u("10,000"));
        typeIntoCell(grid, 0, 2, u("11"));
        QCOMPARE(ts.prompter().lastMessage(), u("Rashodovana količina je veća od stanja."));
        QCOMPARE(cell(grid, 0, 2), u("10,000"));
        // Takes 4 of the 10 pieces before the code is changed to an unknown one. When 000005 is
        // typed again, the quantity is 10,000 and not 6,000, which proves that the 4 pieces went
        // back to stock in between.
        typeIntoCell(grid, 0, 2, u("4"));
        typeIntoCell(grid, 0, 0, u("999"));
        // The line is named so; the column shows the asset's name by its code (kojiosa1).
        QCOMPARE(cell(grid, 0, 1), u("*** nepoznato ***"));
        QCOMPARE(lineField(ts, grid->currentRecno(), "imeosa").toString(), u("Šifra OSA ne postoji"));
        QCOMPARE(cell(grid, 0, 2), u("0,000"));
        typeIntoCell(grid, 0, 0, u("000005"));
        QCOMPARE(cell(grid, 0, 2), u("10,000"));
        // A row typed at the end gets the document's code.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Pressing Down on the last row appends a new one.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->model()->rowCount(), 2);
        typeIntoCell(grid, 1, 0, u("000005"));
        // The first line already holds all 10 pieces, so a second line of the same asset is left
        // with none.
        QCOMPARE(cell(grid, 1, 2), u("0,000"));
        saveShot(screen, "prometrashod");
        // "unos" shows the order of entry, "pregled" the order of the code; the line stays current.
        const qint64 second = grid->currentRecno();
        QTest::mouseClick(screen->byEntryOption(), Qt::LeftButton);
        QCOMPARE(ts->view(Table::promet).order(), QString());
        QCOMPARE(grid->currentRecno(), second);
        QTest::mouseClick(screen->byCodeOption(), Qt::LeftButton);
        QCOMPARE(ts->view(Table::promet).order(), QStringLiteral("sosa"));
        QCOMPARE(grid->currentRecno(), second);
        // F7 asks for confirmation, so the answer is queued before the key is pressed.
        ts.prompter().confirmAnswers = {QStringLiteral("Da")};
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_F7);
        QCOMPARE(grid->model()->rowCount(), 1);
        ran = true;
        screen->closeScreen();
    });
    ui::openDisposalLines(ts.session(), nullptr);
    QVERIFY(ran);
    // Quantities are stored as integers in units of 1/100000, so 10 pieces read as 1000000. The
    // full stock is back because the deleted line was the one holding the 10 pieces.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT kol FROM osa WHERE sosa = '000005'")), 10LL * 100000);
    QCOMPARE(liveLines(ts, ra), 1);
}

// prometrashod1: the heading is its caption; "dodaj" appends the chosen number with its name and
// location; closing drops nothing that has a code.
void TstLineScreens::disposalByNumber()
{
    TestSession ts;
    assetWithStock(ts, QStringLiteral("000005"), "2", u("Računalo"));
    ts.addLocation(QStringLiteral("000001"), u("Zbornica"));
    numberRow(ts, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
    // The last argument makes this a disposal by number: the same openDisposalLines call then
    // opens DisposalNumbersScreen instead of DisposalScreen.
    const QString ra = openNewDocument(ts, QStringLiteral("ra"), QDate(2026, 2, 1), true);
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::DisposalNumbersScreen *>(w);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u("ra 01/02/2026 2"));
        // Queues the choice for the list that "dodaj" opens; it has to be in place before the
        // click.
        pickKey(ts.prompter(), QStringLiteral("000005/1"));
        QTest::mouseClick(buttonWithText(screen, u("dodaj")), Qt::LeftButton);
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(cell(grid, 0, 0), u("000005/1"));
        QCOMPARE(cell(grid, 0, 1), u("Računalo"));
        QCOMPARE(cell(grid, 0, 2), u("000001 Zbornica"));
        // A number typed on a row added at the end marks it too; one not in brojevi marks nothing.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        // This number has no row in brojevi, yet the line still gets the asset's name, and its
        // code is saved as 000005, the part before the slash. Only the location column reports the
        // number as unknown.
        typeIntoCell(grid, 1, 0, u("000005/2"));
        QCOMPARE(cell(grid, 1, 1), u("Računalo"));
        QCOMPARE(cell(grid, 1, 2), u("nepoznat inventurni broj."));
        saveShot(screen, "prometrashod1");
        ran = true;
        screen->closeScreen();
    });
    ui::openDisposalLines(ts.session(), nullptr);
    QVERIFY(ran);
    QCOMPARE(liveLines(ts, ra), 2);
    // Adding the number wrote the document's date into its row in brojevi, which marks that piece
    // as disposed of.
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT rashod FROM brojevi WHERE broj = '000005/1'")), u("2026-02-01"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT sosa FROM promet WHERE broj = '000005/2'")), u("000005"));
}

// The cell goes back where a change is refused: the quantity and the code of a frozen line on
// prometrashod, a number already on another line on prometrashod1.
void TstLineScreens::refusedDisposalCellsGoBack()
{
    TestSession ts;
    assetWithStock(ts, QStringLiteral("000005"), "10", u("Računalo"));
    const QString ra = openNewDocument(ts, QStringLiteral("ra"), QDate(2026, 2, 1));
    // The extra values make this a frozen line. Its date alone would not: disposalByCode edits a
    // line of the same date without being refused.
    ts.addLine(ra, QStringLiteral("000005"), QDate(2026, 2, 1), d("3"), d("0"), {},
               {{QStringLiteral("oznaka"), true}, {QStringLiteral("a1r"), v(d("300"))}});
    const QString frozen = u("Stavka je zaključana (starija od 33 dana); njezina vrijednost se više ne mijenja.");
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::DisposalScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        ui::Grid *grid = screen->grid();
        typeIntoCell(grid, 0, 2, u("2"));
        QCOMPARE(ts.prompter().lastMessage(), frozen);
        QCOMPARE(cell(grid, 0, 2), u("3,000"));
        // Both refusals give the same text, so the old message is cleared first; otherwise the
        // second check could pass on the message from the quantity.
        ts.prompter().messages.clear();
        typeIntoCell(grid, 0, 0, u("000006"));
        QCOMPARE(ts.prompter().lastMessage(), frozen);
        QCOMPARE(cell(grid, 0, 0), u("000005"));
        ran = true;
        screen->closeScreen();
    });
    ui::openDisposalLines(ts.session(), nullptr);
    QVERIFY(ran);
    // Looks at the saved line as well, since a restored cell would not prove that nothing was
    // written. The record number is written out, so adding lines earlier in this test would shift
    // it.
    QCOMPARE(lineField(ts, 2, "kol").value<Decimal>(), d("3"));

    numberRow(ts, QStringLiteral("000005/1"), QStringLiteral("000005"), QString());
    const QString byNumber = openNewDocument(ts, QStringLiteral("ra"), QDate(2026, 2, 1), true);
    // This line already holds the number that is typed into the blank line below it. Both are in
    // one document, so the refusal names the very document being edited, number 3.
    ts.addLine(byNumber, QStringLiteral("000005"), QDate(2026, 2, 1), d("1"), d("0"), {},
               {{QStringLiteral("broj"), QStringLiteral("000005/1")}});
    ts.addLine(byNumber, QString(), QDate(2026, 2, 1), d("0"), d("0"));
    // Reset because the flag is used again for the second screen; left at true, the last check
    // would pass even if that screen never opened.
    ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::DisposalNumbersScreen *>(w);
        QVERIFY(screen);
        ui::Grid *grid = screen->grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        typeIntoCell(grid, 1, 0, u("000005/1"));
        QCOMPARE(ts.prompter().lastMessage(), u("Inventurni broj 000005/1 je već na temeljnici rashoda broj 3."));
        QCOMPARE(cell(grid, 1, 0), QString());
        ran = true;
        screen->closeScreen();
    });
    ui::openDisposalLines(ts.session(), nullptr);
    QVERIFY(ran);
}

// prometio: noviosaio adds a line (the name from the code), the total shows the amounts only, and
// the remark of korponap 1 reaches a line on the next move.
void TstLineScreens::valueCorrection()
{
    TestSession ts;
    assetWithStock(ts, QStringLiteral("000003"), "5");
    const QString io = openNewDocument(ts, QStringLiteral("io"), QDate(2026, 3, 1));
    // The total starts at 50,00, so the 5 given as the last amount is not part of it.
    ts.addLine(io, QStringLiteral("000003"), QDate(2026, 3, 1), d("1"), d("50"), d("5"),
               {{QStringLiteral("napomena"), u("Krov")}});
    bool ran = false;
    onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<ui::ValueCorrectionScreen *>(w);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->windowTitle(), u("promjena vrijednosti"));
        // The amount is right-aligned in 13 characters, so the number of spaces shrinks as it
        // grows: eight before 50,00, seven before 350,00 and five before 2.050,00.
        QCOMPARE(screen->totalLabel()->text(), u("ukupno:        50,00"));
        ui::Grid *grid = screen->grid();
        // Typed on the first line before the new one exists. The new line shows the same remark
        // only after the grid has moved to it, so the move further down has to come before that
        // check.
        typeIntoCell(grid, 0, 5, u("Sanacija krova"));
        bool dialogRan = false;
        onNextModal([&](QWidget *d) {
            QCOMPARE(d->windowTitle(), u("nova stavka"));
            QLineEdit *code = fieldAfter(d, u("šifra:"));
            QVERIFY(code);
            QCOMPARE(fieldAfter(d, u("datum:"))->text(), u("01/03/2026"));
            // Leaving the code field is what fills in the name, so the name can be read only after
            // the Tab that typeAndLeave sends.
            typeAndLeave(code, u("000003"));
            QCOMPARE(fieldAfter(d, u("naziv:"))->text(), u("Stolica"));
            typeAndLeave(fieldAfter(d, u("iznos:")), u("300"));
            typeAndLeave(fieldAfter(d, u("duguje:")), u("100"));
            QTest::mouseClick(buttonWithText(d, QStringLiteral("OK")), Qt::LeftButton);
            dialogRan = true;
        });
        QTest::keyClick(grid, Qt::Key_F5);
        QTRY_VERIFY(dialogRan);
        QCOMPARE(grid->model()->rowCount(), 2);
        // 50 + 300 from "iznos:"; the 100 entered under "duguje:" is not counted.
        QCOMPARE(screen->totalLabel()->text(), u("ukupno:       350,00"));
        grid->setCurrentIndex(grid->model()->index(1, 2));
        QCOMPARE(cell(grid, 1, 5), u("Sanacija krova"));
        // The total groups thousands as the pages do.
        typeIntoCell(grid, 1, 3, u("2.000"));
        QCOMPARE(screen->totalLabel()->text(), u("ukupno:     2.050,00"));
        saveShot(screen, "prometio");
        ran = true;
        screen->closeScreen();
    });
    ui::openValueCorrectionLines(ts.session(), nullptr);
    QVERIFY(ran);
    QCOMPARE(liveLines(ts, io), 2);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it must stay,
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstLineScreens)
#include "tst_linescreens.moc"
