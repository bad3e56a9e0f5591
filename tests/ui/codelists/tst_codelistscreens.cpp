/*
 * Drives the locations, accounts and groups screens and their dialogs as a user would, with keys,
 * clicks and typed cells, and checks the outcome in the grid, the database and the recorded
 * messages. A test seeds a TestSession, puts the table's view on its first record, then builds a
 * screen on the session, shows it and waits until it is active. Answers to questions are queued in
 * the session's prompter before the action that asks them, and the questions and messages are read
 * from it afterwards. Modal dialogs are handled by a callback armed with whenOpen before the key
 * or click, since that call returns only when the dialog has closed. After a dialog the screen
 * must be made active again before the next function key.
 */
#include "codelists/accountsscreen.h"
#include "codelists/codelistdialogs.h"
#include "codelists/groupsscreen.h"
#include "codelists/locationsscreen.h"
#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/searchdialog.h"
#include "fixtures/gridtyping.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace osa;
using osa::store::Table;
using osa::test::d;
using osa::test::TestSession;

namespace {

using osa::test::typeIntoCell;

// Runs `fn` on the modal dialog named `name` once it is open (a modal exec() blocks the test).
// Returns a flag that tells whether it ran.
std::shared_ptr<bool> whenOpen(const QString &name, std::function<void(QWidget *)> fn)
{
    // Shared by the timer's callback and the caller, because this function returns long before the
    // dialog opens. The caller reads the flag after the blocking call has come back.
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    // On the heap, since the count must outlive this call and the callback, which is not mutable,
    // can change it only through a pointer.
    int *ticks = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, name, fn, ran] {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks are counted only while the wanted dialog is not the active modal one. At 20 ms a
        // tick, the 251st miss ends the wait after about five seconds, so a dialog that does not
        // open cannot keep the timer running for good.
        if ((modal && modal->objectName() == name) || ++*ticks > 250) {
            // The timer stops before fn runs: fn may click buttons that process events, and
            // another tick would use the freed counter and run fn a second time. deleteLater is
            // needed because the timer is still emitting its signal here.
            timer->stop();
            timer->deleteLater();
            delete ticks;
            // Tested again because the wait also ends here by running out, with no modal dialog or
            // another one in front. The flag is set before fn, so it tells that the dialog opened,
            // not that the checks in fn passed.
            if (modal && modal->objectName() == name) {
                *ran = true;
                fn(modal);
            }
        }
    });
    // The first look comes from the event loop, normally the one that the dialog's own exec()
    // runs.
    timer->start(20);
    return ran;
}

// Finds a line edit by its object name, decoded as UTF-8 because names such as "šifra" are not
// ASCII. Null when the dialog has none; the callers use the result without testing it, so a
// renamed field crashes the test rather than failing a check.
QLineEdit *field(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QString::fromUtf8(name));
}

// Finds a button by its exact caption, so a changed text or an added shortcut mark makes it return
// null. With two buttons of the same caption the first child found is taken.
QPushButton *button(QWidget *window, const QString &caption)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// After a dialog the window system hands the activation back to the screen, which binds its keys.
bool reactivate(QWidget *screen)
{
    screen->activateWindow();
    return QTest::qWaitForWindowActive(screen);
}

// The text as the grid displays it, not the stored value: a rate stored as 1250000 reads "12,500"
// here.
QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share no members: each builds its own TestSession, so none
// depends on what another left behind.
class TstCodeListScreens : public QObject
{
    Q_OBJECT

private slots:
    void locations();
    void locationKeys_data();
    void locationKeys();
    void accounts();
    void emptyCodeTypedInPlaceIsRefused_data();
    void emptyCodeTypedInPlaceIsRefused();
    void groups();
    void negativeRateIsRefused();
    void outOfRangeRateIsShownAndCorrected();
    void newRecordDialogsFromOtherScreens();
    void undoPutsBackTheLastEditsOneByOne();
    void undoOfACodeGoesThroughItsRule();
    void undoIsRefused_data();
    void undoIsRefused();
};

void TstCodeListScreens::locations()
{
    TestSession ts;
    ts->settings().setInteger(QStringLiteral("korosk"), 2);
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
    // A quantity row at location 000001, there to show that a change of the location's code
    // reaches this table too.
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    ts->view(Table::tecaj).first();

    ui::LocationsScreen screen(ts.session());
    QCOMPARE(screen.windowTitle(), QStringLiteral("pisci"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("zadužen-a"));
    QVERIFY(button(&screen, QStringLiteral("šifre"))->isEnabled());
    QVERIFY(button(&screen, QStringLiteral("inv. brojevi"))->isEnabled());

    // A code typed in place asks, and on Yes goes on to the quantities at the location.
    ts.prompter().yesNoAnswers << true;
    // The answer is queued first, because the question comes up while the typed cell is being
    // taken over.
    typeIntoCell(grid, 0, 0, QStringLiteral("000007"));
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Želite li stvarno promijeniti šifru 000001 u 000007?")});
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT sifratec FROM tkokamo")), QStringLiteral("000007"));
    // On No the old code stays.
    ts.prompter().yesNoAnswers << false;
    grid->refresh();
    // The row is looked up again because the new code changes the order: 000007 now sorts after
    // 000002, so the record typed into at row 0 has moved down.
    const int row = grid->gridModel()->rowOf(ts->view(Table::tecaj).current());
    typeIntoCell(grid, row, 0, QStringLiteral("000009"));
    QCOMPARE(cell(grid, row, 0), QStringLiteral("000007"));
    // Row 0 is now 000002, as the check on the database confirms.
    typeIntoCell(grid, 0, 2, QStringLiteral("Ana Đurić"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT zaduzen FROM tecaj WHERE sifratec = '000002'")),
             QStringLiteral("Ana Đurić"));

    // "novi" shows what the shared code and name last held; a new code is added and shown.
    ts->sifratec = QStringLiteral("000003");
    ts->imetec = QStringLiteral("Učionica");
    // Armed before the click below, which does not return until the dialog is closed.
    const auto ran = whenOpen(QStringLiteral("novitecaj"), [](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("nova lokacija"));
        QCOMPARE(field(dialog, "šifra")->text(), QStringLiteral("000003"));
        QCOMPARE(field(dialog, "naziv")->text(), QStringLiteral("Učionica"));
        field(dialog, "naziv")->setText(QStringLiteral("Učionica 3"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    button(&screen, QStringLiteral("novi"))->click();
    QVERIFY(*ran);
    QCOMPARE(grid->model()->rowCount(), 3);
    // The added location must also be the current row, not merely be present in the grid.
    QCOMPARE(cell(grid, grid->currentIndex().row(), 1), QStringLiteral("Učionica 3"));

    // "traži": the name field is searched upper-cased; the one location found becomes current.
    const auto searched = whenOpen(QStringLiteral("trazitecaj"), [](QWidget *w) {
        auto *dialog = qobject_cast<ui::SearchDialog *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("upišite što želite pronaći"));
        // Typed in lower case on purpose: it has to find "Knjižnica", whose first letter is a
        // capital, so the match covers letter case, also with the letter ž in the text.
        dialog->nameField()->setText(QStringLiteral("knjiž"));
        dialog->okButton()->click();
    });
    button(&screen, QStringLiteral("traži"))->click();
    QVERIFY(*searched);
    // The shared search value keeps the text as it was typed; the upper-casing does not show in
    // it.
    QCOMPARE(ts->trazi02, QStringLiteral("knjiž"));
    QCOMPARE(cell(grid, grid->currentIndex().row(), 1), QStringLiteral("Knjižnica"));
}

void TstCodeListScreens::locationKeys_data()
{
    // One row per function key. F7 has no dialog name because its confirmation goes through the
    // session's prompter, which records the question and opens no window for whenOpen to find.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens"); // the dialog's name; empty for the confirmation of a delete
    QTest::newRow("F3 traži") << int(Qt::Key_F3) << "trazitecaj";
    QTest::newRow("F5 novi") << int(Qt::Key_F5) << "novitecaj";
    QTest::newRow("F7 briši") << int(Qt::Key_F7) << "";
    QTest::newRow("F11 piši") << int(Qt::Key_F11) << "ktecaj";
}

// The function keys of "lokacije" are those of the other code lists.
void TstCodeListScreens::locationKeys()
{
    QFETCH(int, key);
    QFETCH(QString, opens);
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts->view(Table::tecaj).first();
    ui::LocationsScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    std::shared_ptr<bool> ran;
    // The dialog is rejected at once, since the test asks only whether the key opens the right
    // one. Without this the key press below would block in the dialog.
    if (!opens.isEmpty())
        ran = whenOpen(opens, [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    QTest::keyClick(&screen, Qt::Key(key));
    // The question names the location by its name, not its code, which also shows that F7 acts on
    // the current record.
    if (opens.isEmpty())
        QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti lokaciju Zbornica ?")});
    else
        QVERIFY(*ran);
}

void TstCodeListScreens::accounts()
{
    TestSession ts;
    ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    ts->view(Table::kpl).first();
    ui::AccountsScreen screen(ts.session());
    QCOMPARE(screen.windowTitle(), QStringLiteral("računski plan"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(button(&screen, QStringLiteral("X"))->toolTip(), QStringLiteral("Kraj"));

    typeIntoCell(grid, 0, 2, QStringLiteral("02922"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT protukonto FROM kpl")), QStringLiteral("02922"));

    // F5: a number that exists keeps the dialog open with its message; a new one is added.
    ts->racun = QStringLiteral(" 02211");
    ts->imerac = QStringLiteral("Računala");
    const auto ran = whenOpen(QStringLiteral("novikpl"), [&ts](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("novi račun"));
        QCOMPARE(field(dialog, "račun")->text(), QStringLiteral(" 02211"));
        QCOMPARE(field(dialog, "račun")->maxLength(), 10);
        button(dialog, QStringLiteral("OK"))->click();
        // Still inside the first opening of the dialog: the refused OK left it open, so the same
        // callback can correct the number and press OK again, which closes it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Račun već postoji."));
        field(dialog, "račun")->setText(QStringLiteral("02212"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    QTest::keyClick(&screen, Qt::Key_F5);
    QVERIFY(*ran);
    QCOMPARE(grid->model()->rowCount(), 2);
    // The new account is current after the dialog, and the F7 below relies on that to delete 02212
    // and not 02211.
    QCOMPARE(cell(grid, grid->currentIndex().row(), 0), QStringLiteral("02212"));
    QCOMPARE(cell(grid, grid->currentIndex().row(), 1), QStringLiteral("Računala"));

    // F7 deletes the current account after the confirmation.
    QVERIFY(reactivate(&screen));
    // Confirmations of a delete take their answer as a caption from a list of their own, apart
    // from the yes/no answers used for code changes.
    ts.prompter().confirmAnswers << QStringLiteral("Da");
    QTest::keyClick(&screen, Qt::Key_F7);
    QCOMPARE(ts.prompter().questions, QStringList{QStringLiteral("Zaista želite poništiti račun 02212 ?")});
    QCOMPARE(grid->model()->rowCount(), 1);

    // F3: the search dialog takes at most 40 characters per field; nothing found says so.
    QVERIFY(reactivate(&screen));
    const auto searched = whenOpen(QStringLiteral("trazikpl"), [](QWidget *w) {
        auto *dialog = qobject_cast<ui::SearchDialog *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->codeField()->maxLength(), 40);
        dialog->codeField()->setText(QStringLiteral("999"));
        dialog->okButton()->click();
    });
    QTest::keyClick(&screen, Qt::Key_F3);
    QVERIFY(*searched);
    // Checks the title as well as the text, because "nothing found" is reported in a message box
    // and not in the search dialog.
    QCOMPARE(ts.prompter().messages.last().title, QStringLiteral("knjiženje"));
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema pronađenih."));
}

void TstCodeListScreens::emptyCodeTypedInPlaceIsRefused_data()
{
    QTest::addColumn<bool>("locations");
    QTest::newRow("location code") << true;
    QTest::newRow("account number") << false;
}

// Clearing the key cell of a record and leaving it: "Prazna šifra.", nothing asked, the key stays.
void TstCodeListScreens::emptyCodeTypedInPlaceIsRefused()
{
    // The same steps run on both screens; this flag picks the record, the screen, the table and
    // the key field, which must all agree.
    QFETCH(bool, locations);
    TestSession ts;
    const qint64 recno = locations ? ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"))
                                   : ts.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"));
    const QString key = locations ? QStringLiteral("000001") : QStringLiteral("02211");
    std::unique_ptr<ui::Screen> screen;
    if (locations)
        screen = std::make_unique<ui::LocationsScreen>(ts.session());
    else
        screen = std::make_unique<ui::AccountsScreen>(ts.session());
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    // The pointer is to the common Screen base, so the grid is found as a child object.
    auto *grid = screen->findChild<ui::Grid *>();
    // A Yes is waiting in case the question is asked after all, so a wrongly asked change would
    // not be stopped by a missing answer.
    ts.prompter().yesNoAnswers << true;

    const QModelIndex index = grid->model()->index(0, 0);
    grid->setCurrentIndex(index);
    // The editor is opened by hand so that the test can empty it: select all, then Backspace, and
    // a check that it really is empty before Return.
    grid->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), QString());
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor may close only when the event loop runs, so the check is retried until it is
    // gone. The message and the stored key are looked at after that.
    QTRY_VERIFY(!grid->indexWidget(index));

    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Prazna šifra."));
    QVERIFY(ts.prompter().questions.isEmpty());
    const store::Table table = locations ? Table::tecaj : Table::kpl;
    const QString field = locations ? QStringLiteral("sifratec") : QStringLiteral("racun");
    // Read by record number, which would find the record even if its key had been changed.
    QCOMPARE(ts.store().read(table, recno).value(field).toString(), key);
    QCOMPARE(cell(grid, 0, 0), key);
}

void TstCodeListScreens::groups()
{
    TestSession ts;
    ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts.addGroup(QStringLiteral("2"), QStringLiteral("Oprema"), TestSession::d("25"));
    const qint64 asset = ts.addAsset(QStringLiteral("000001"), QStringLiteral("Stol"), {}, QStringLiteral("2"));
    ts->view(Table::gra).first();
    ui::GroupsScreen screen(ts.session());
    QCOMPARE(screen.windowTitle(), QStringLiteral("grupe"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();

    // Unlike the codes of locations and accounts, a group's code cannot be typed in place; it
    // changes through the F9 dialog further down.
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    typeIntoCell(grid, 1, 2, QStringLiteral("12,5"));
    // Rates are stored as whole numbers scaled by 100000, so "12,5" typed with a decimal comma
    // becomes 12.5 × 100000 = 1250000. The grid shows three decimals, "12,500".
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT stopagra FROM gra WHERE sgra = '2'")), qint64(1250000));
    QCOMPARE(cell(grid, 1, 2), QStringLiteral("12,500"));

    // F9 on the second group: the change dialog shows it; a new code goes to its asset.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    const auto ran = whenOpen(QStringLiteral("editgra"), [](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("izmjena grupe"));
        QCOMPARE(field(dialog, "šifra")->text(), QStringLiteral("2"));
        QCOMPARE(field(dialog, "naziv")->text(), QStringLiteral("Oprema"));
        // "0" is chosen because it sorts before "1": the group must move from row 1 to row 0 and
        // the selection must follow it.
        field(dialog, "šifra")->setText(QStringLiteral("0"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    QTest::keyClick(&screen, Qt::Key_F9);
    QVERIFY(*ran);
    QCOMPARE(ts.store().read(Table::osa, asset).value(QStringLiteral("sgra")).toString(), QStringLiteral("0"));
    // The changed group sorts first now and stays current.
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(cell(grid, 0, 1), QStringLiteral("Oprema"));

    // F5 opens the new-group dialog cleared, whatever the shared values held.
    QVERIFY(reactivate(&screen));
    const auto ranNew = whenOpen(QStringLiteral("novigra"), [](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("nova grupa"));
        QCOMPARE(field(dialog, "šifra")->text(), QString());
        QCOMPARE(field(dialog, "naziv")->text(), QString());
        field(dialog, "šifra")->setText(QStringLiteral("3"));
        field(dialog, "naziv")->setText(QStringLiteral("Vozila"));
        field(dialog, "stopa")->setText(QStringLiteral("100"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    QTest::keyClick(&screen, Qt::Key_F5);
    QVERIFY(*ranNew);
    // 100 × 100000 = 10000000, the same scale as for the rate typed into the grid.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT stopagra FROM gra WHERE sgra = '3'")), qint64(10000000));

    // F11: the print dialog writes and opens the list with "Ispis" and stays open for another try.
    QVERIFY(reactivate(&screen));
    ts->settings().setInteger(QStringLiteral("korpr_gra"), 1);
    ts->settings().setInteger(QStringLiteral("korcrte"), 1);
    const auto printed = whenOpen(QStringLiteral("kgra"), [&ts](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ispis"));
        button(dialog, QStringLiteral("Ispis"))->click();
        QVERIFY(dialog->isVisible());
        // The list is launched while the dialog is still open. The same count after it closes
        // shows that "X" launches nothing more.
        QCOMPARE(ts.platform().launches.size(), 1);
        button(dialog, QStringLiteral("X"))->click();
    });
    QTest::keyClick(&screen, Qt::Key_F11);
    QVERIFY(*printed);
    QCOMPARE(ts.platform().launches.size(), 1);
    QCOMPARE(ts.platform().launches[0].arguments, QStringList{ts.path(QStringLiteral("grupe.html"))});
    // The list leaves the groups on their first record.
    QCOMPARE(grid->currentIndex().row(), 0);
}

// A negative rate is refused with its message in the grid and in both group dialogs.
void TstCodeListScreens::negativeRateIsRefused()
{
    const QString refused = QStringLiteral("Stopa amortizacije ne može biti negativna.");
    TestSession ts;
    const qint64 g = ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    ts->view(Table::gra).first();
    ui::GroupsScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    // Reads the store anew at each call, so the same check serves after the grid edit and after
    // both dialogs.
    const auto rate = [&] { return ts.store().read(Table::gra, g).value(QStringLiteral("stopagra")).value<Decimal>(); };

    typeIntoCell(grid, 0, 2, QStringLiteral("-5"));
    QCOMPARE(ts.prompter().lastMessage(), refused);
    QCOMPARE(rate(), TestSession::d("2.5"));
    // The cell must go back to the stored rate and not keep showing the refused text.
    QCOMPARE(cell(grid, 0, 2), QStringLiteral("2,500"));

    for (const QString &name : {QStringLiteral("novigra"), QStringLiteral("editgra")}) {
        // Cleared so that the message of the previous refusal cannot pass for the one expected
        // from this dialog.
        ts.prompter().messages.clear();
        QVERIFY(reactivate(&screen));
        const auto ran = whenOpen(name, [&](QWidget *dialog) {
            // A free code, so that the rate is the one thing to refuse. In the change dialog it
            // would also reveal a half-done save: the code is checked at the end to be still "1".
            field(dialog, "šifra")->setText(QStringLiteral("7"));
            field(dialog, "stopa")->setText(QStringLiteral("-5"));
            button(dialog, QStringLiteral("OK"))->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(ts.prompter().lastMessage(), refused);
            button(dialog, QStringLiteral("X"))->click();
        });
        QTest::keyClick(&screen, name == QLatin1String("novigra") ? Qt::Key_F5 : Qt::Key_F9);
        QVERIFY(*ran);
    }
    // Deleted records stay in the table with a mark, so they are left out of the count.
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT count(*) FROM gra WHERE deleted = 0")), qint64(1));
    QCOMPARE(rate(), TestSession::d("2.5"));
    QCOMPARE(ts.store().read(Table::gra, g).value(QStringLiteral("sgra")).toString(), QStringLiteral("1"));
}

// A stored rate the field cannot hold is shown as it is stored and is corrected in its cell.
void TstCodeListScreens::outOfRangeRateIsShownAndCorrected()
{
    TestSession ts;
    ts.addGroup(QStringLiteral("1"), QStringLiteral("Zgrade"), TestSession::d("2.5"));
    const qint64 g = ts.addGroup(QStringLiteral("2"), QStringLiteral("Oprema"), TestSession::d("25"));
    // Written with plain SQL, past the store, to get the largest signed 64-bit number into the
    // field. Divided by 100000 it is 92233720368547.75807, which the grid shows to three decimals
    // as "92233720368547,758".
    ts.db().exec(QStringLiteral("UPDATE gra SET stopagra = 9223372036854775807 WHERE recno = %1").arg(g));
    ts->view(Table::gra).first();
    ui::GroupsScreen screen(ts.session());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(cell(grid, 1, 2), QStringLiteral("92233720368547,758"));

    // The old value must not prevent the edit: a valid rate typed over it is stored and shown like
    // any other.
    typeIntoCell(grid, 1, 2, QStringLiteral("12,5"));
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT stopagra FROM gra WHERE recno = %1").arg(g)), qint64(1250000));
    QCOMPARE(cell(grid, 1, 2), QStringLiteral("12,500"));
}

void TstCodeListScreens::newRecordDialogsFromOtherScreens()
{
    TestSession ts;
    // A typed account that does not exist: the dialog shows it; closed with "X", nothing is added.
    ts->imerac = QStringLiteral("staro ime");
    auto ran = whenOpen(QStringLiteral("novikpl"), [](QWidget *dialog) {
        QCOMPARE(field(dialog, "račun")->text(), QStringLiteral("02299"));
        QCOMPARE(field(dialog, "naziv")->text(), QString());
        button(dialog, QStringLiteral("X"))->click();
    });
    // Called directly and without a parent window, as no code list screen is open here. It returns
    // false because the dialog was closed without saving.
    QVERIFY(!ui::openNewAccountDialog(ts.session(), nullptr, QStringLiteral("02299")));
    QVERIFY(*ran);

    // A typed group: shown, and reported back through okej when saved.
    ran = whenOpen(QStringLiteral("novigra"), [](QWidget *dialog) {
        QCOMPARE(field(dialog, "šifra")->text(), QStringLiteral("7"));
        field(dialog, "stopa")->setText(QStringLiteral("12,5"));
        button(dialog, QStringLiteral("OK"))->click();
    });
    QVERIFY(ui::openNewGroupDialog(ts.session(), nullptr, QStringLiteral("7")));
    QVERIFY(*ran);
    // The outcome is reported twice, by the return value and by the session's shared okej, and
    // both must say that the group was saved.
    QVERIFY(ts->okej);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT stopagra FROM gra WHERE sgra = '7'")), qint64(1250000));
}


namespace {

// The locations screen over the locations of `ts`, shown and active; null when it did not become active.
std::unique_ptr<ui::LocationsScreen> shownLocations(TestSession &ts)
{
    // Done before the screen is built, so the view has a current record when the grid first shows
    // it.
    ts->view(Table::tecaj).first();
    auto screen = std::make_unique<ui::LocationsScreen>(ts.session());
    screen->show();
    if (!QTest::qWaitForWindowActive(screen.get()))
        return {};
    return screen;
}

// The focus goes to the grid first, because in an open cell editor the same keys undo only the
// text typed there.
void pressUndo(ui::Grid *grid)
{
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
}

// Looks the location up by its present code and skips deleted records. After a code change it must
// therefore be asked for under the new code.
QString locationField(TestSession &ts, const char *code, const char *field)
{
    return ts.db().scalarText(QStringLiteral("SELECT %1 FROM tecaj WHERE sifratec = '%2' AND deleted = 0")
                                  .arg(QString::fromLatin1(field), QString::fromLatin1(code)));
}

} // namespace

// Ctrl+Z on the grid puts back the values typed, the last first, one per press, each in its own
// transaction; with nothing left it says so. Marks and names of other rows stay as they are.
void TstCodeListScreens::undoPutsBackTheLastEditsOneByOne()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"), QStringLiteral("Ana"));
    ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"));
    const auto screen = shownLocations(ts);
    QVERIFY(screen);
    ui::Grid *grid = screen->grid();

    // Three edits in two rows and two columns, so that the order of the undos and the cell each
    // one returns to can be told apart.
    typeIntoCell(grid, 0, 1, QStringLiteral("Zbornica 2"));
    typeIntoCell(grid, 0, 2, QStringLiteral("Marko"));
    typeIntoCell(grid, 1, 1, QStringLiteral("Čitaonica"));
    QCOMPARE(locationField(ts, "000002", "imetec"), QStringLiteral("Čitaonica"));

    pressUndo(grid);
    QCOMPARE(locationField(ts, "000002", "imetec"), QStringLiteral("Knjižnica"));
    // The first press took back the newest edit alone; the older one in the other row still
    // stands.
    QCOMPARE(locationField(ts, "000001", "zaduzen"), QStringLiteral("Marko"));
    QCOMPARE(cell(grid, 1, 1), QStringLiteral("Knjižnica"));
    QCOMPARE(grid->currentIndex().row(), 1);
    pressUndo(grid);
    QCOMPARE(locationField(ts, "000001", "zaduzen"), QStringLiteral("Ana"));
    // The undo moves the current cell to the value it put back, here row 0, column 2, so the user
    // sees what changed.
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 2));
    pressUndo(grid);
    QCOMPARE(locationField(ts, "000001", "imetec"), QStringLiteral("Zbornica"));
    // Checked before the fourth press, because successful undos are silent and that press is the
    // first to give a message.
    QVERIFY(ts.prompter().messages.isEmpty());
    pressUndo(grid);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema promjena za poništavanje."));
    QCOMPARE(locationField(ts, "000001", "imetec"), QStringLiteral("Zbornica"));

    // Ctrl+Z while a cell is typed into is the editor's own undo: the table does not change.
    typeIntoCell(grid, 0, 1, QStringLiteral("Zbornica 3"));
    const QModelIndex name = grid->model()->index(1, 1);
    grid->setCurrentIndex(name);
    grid->edit(name);
    auto *editor = grid->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Gives the editor a change of its own to undo; Escape then leaves the cell without storing
    // anything.
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(locationField(ts, "000001", "imetec"), QStringLiteral("Zbornica 3"));
}

// A code typed in place is put back through the rule that took it: the question again, the
// quantities and inventory numbers at the location along with it; on "Ne" nothing changes and
// the undo stays for the next Ctrl+Z.
void TstCodeListScreens::undoOfACodeGoesThroughItsRule()
{
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("A1")}, {QStringLiteral("sifratec"), QStringLiteral("000001")}});
    const auto screen = shownLocations(ts);
    QVERIFY(screen);
    ui::Grid *grid = screen->grid();
    ts.prompter().yesNoAnswers << true;
    typeIntoCell(grid, 0, 0, QStringLiteral("000007"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT sifratec FROM tkokamo")), QStringLiteral("000007"));

    ts.prompter().yesNoAnswers << false;
    pressUndo(grid);
    // The question for the undo has the codes the other way round, from 000007 back to 000001.
    QCOMPARE(ts.prompter().questions.last(), QStringLiteral("Želite li stvarno promijeniti šifru 000007 u 000001?"));
    QCOMPARE(locationField(ts, "000007", "imetec"), QStringLiteral("Zbornica"));
    ts.prompter().yesNoAnswers << true;
    // This press works only because the "Ne" before it kept the step; it restores the code in both
    // tables.
    pressUndo(grid);
    QCOMPARE(locationField(ts, "000001", "imetec"), QStringLiteral("Zbornica"));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT sifratec FROM tkokamo")), QStringLiteral("000001"));
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("000001"));
}

// What stops an undo, with its message, on each code list: the record changed or deleted since,
// or a document line written since that names it. A mark set since, or a line written before the
// edit, stops nothing.
void TstCodeListScreens::undoIsRefused_data()
{
    // "since" names what happens between the edit and the undo; an empty "message" means that the
    // undo must succeed silently.
    QTest::addColumn<QString>("since");
    QTest::addColumn<QString>("message");
    QTest::newRow("changed since") << "change" << "Promjena se ne može poništiti: zapis je u međuvremenu promijenjen.";
    QTest::newRow("deleted since") << "delete" << "Promjena se ne može poništiti: zapis je u međuvremenu obrisan.";
    QTest::newRow("count line at the location since") << "line" << "Promjena se ne može poništiti: zapis od tada koristi temeljnica 2.";
    // Here the line names the location as the place it came from (sifratecol), while its sifratec
    // is 000009. Either field is enough to stop the undo.
    QTest::newRow("line moved from the location since") << "moved" << "Promjena se ne može poništiti: zapis od tada koristi temeljnica 2.";
    QTest::newRow("marked since") << "mark" << "";
    QTest::newRow("line written before the edit") << "before" << "";
}
void TstCodeListScreens::undoIsRefused()
{
    QFETCH(QString, since);
    QFETCH(QString, message);
    TestSession ts;
    ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
    const QString first = ts.addDocument(QStringLiteral("pr"), QDate(2026, 1, 5));
    // This line already names the location when the cell is edited, which must not count as a
    // later use.
    if (since == QLatin1String("before"))
        ts.addLine(first, QStringLiteral("A1"), QDate(2026, 1, 5), d("1"), d("1"), {}, {{QStringLiteral("sifratec"), QStringLiteral("000001")}});
    const auto screen = shownLocations(ts);
    QVERIFY(screen);
    ui::Grid *grid = screen->grid();
    typeIntoCell(grid, 0, 1, QStringLiteral("Zbornica 2"));

    // Taken right after the typing, while the edited location is the current record.
    const qint64 recno = grid->currentRecno();
    // Added in all the cases, so those without a line in it also show that a new document alone
    // stops nothing. It is the second document, the "temeljnica 2" of the messages.
    const QString count = ts.addDocument(QStringLiteral("in"), QDate(2026, 12, 20));
    // The change is made to zaduzen, while the undo is for imetec: a change to another field of
    // the record is enough to refuse. The mark printaj1 is the exception that the "mark" case
    // tests.
    if (since == QLatin1String("change"))
        ts.store().update(Table::tecaj, recno, {{QStringLiteral("zaduzen"), QStringLiteral("Ivan")}});
    else if (since == QLatin1String("delete"))
        ts.store().markDeleted(Table::tecaj, recno);
    else if (since == QLatin1String("line"))
        ts.addLine(count, QStringLiteral("A1"), QDate(2026, 12, 20), d("1"), d("0"), {}, {{QStringLiteral("sifratec"), QStringLiteral("000001")}});
    else if (since == QLatin1String("moved"))
        ts.addLine(count, QStringLiteral("A1"), QDate(2026, 12, 20), d("1"), d("0"), {},
                   {{QStringLiteral("sifratec"), QStringLiteral("000009")}, {QStringLiteral("sifratecol"), QStringLiteral("000001")}});
    else if (since == QLatin1String("mark"))
        ts.store().update(Table::tecaj, recno, {{QStringLiteral("printaj1"), true}});

    pressUndo(grid);
    // Read by record number, which still returns the name after the record has been marked
    // deleted.
    const QString name = ts.store().read(Table::tecaj, recno).value(QStringLiteral("imetec")).toString();
    if (message.isEmpty()) {
        QVERIFY(ts.prompter().messages.isEmpty());
        QCOMPARE(name, QStringLiteral("Zbornica"));
        return;
    }
    QCOMPARE(ts.prompter().lastMessage(), message);
    // A refusal must leave the typed name in place, in the deleted record as well.
    QCOMPARE(name, QStringLiteral("Zbornica 2"));
    // A refused undo is gone: the next Ctrl+Z has nothing left.
    pressUndo(grid);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema promjena za poništavanje."));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstCodeListScreens)
#include "tst_codelistscreens.moc"
