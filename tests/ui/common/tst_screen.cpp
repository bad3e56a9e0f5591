/*
 * Exercises a screen's life around its actions: keys are bound while it is active, cleared while
 * an action runs and after closing, and bound again on the next activation. Around the action
 * itself it checks that an open cell editor is written first, failures are reported, grids are
 * refreshed and focus goes back to the grid. Most tests build a session, then the screen with its
 * grid and keys, then show it and wait for activation, since no key works before that. The actions
 * are lambdas that record into locals what they see while running, and the checks read those
 * locals afterwards.
 */
#include "common/grid.h"
#include "common/gridmodel.h"
#include "common/screen.h"
#include "fixtures/testsession.h"
#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::ui::Screen;

// Slots ending in _data supply rows for the slot of the same name, which then runs once per row
// with a fresh session and screen.
class TestScreen : public QObject
{
    Q_OBJECT
private slots:
    void keyBoundOnActivationRunsItsActionWithTheKeysCleared()
    {
        TestSession ts;
        Screen screen(ts.session(), QStringLiteral("gra"), QStringLiteral("grupe"));
        int fired = 0;
        // Starts as true, so the false expected later can only have been written by the action
        // reading keysBound() while it ran.
        bool boundDuringAction = true;
        screen.addButton(QStringLiteral("novi (F5)"), [&] {
            ++fired;
            boundDuringAction = screen.keysBound();
        }, Qt::Key_F5);
        // Adding the button with its key binds nothing yet; binding waits for the window's
        // activation.
        QVERIFY(!screen.keysBound());
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.keysBound());

        QTest::keyClick(&screen, Qt::Key_F5);
        QCOMPARE(fired, 1);
        QVERIFY(!boundDuringAction);
        QVERIFY(screen.keysBound()); // active again after the action: bound again

        // The button runs the same action the same way.
        screen.findChild<QPushButton *>()->click();
        QCOMPARE(fired, 2);
        QVERIFY(!boundDuringAction);

        // Cleared keys do nothing until the screen is activated again.
        screen.clearKeys();
        // F6 never had an action and F5 had one; neither may raise the count while the keys are
        // cleared.
        QTest::keyClick(&screen, Qt::Key_F6);
        QTest::keyClick(&screen, Qt::Key_F5);
        QCOMPARE(fired, 2);
        // A second window has to take the activation away first. Activating a window that is
        // already active brings no activation event, and the keys would stay cleared.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.keysBound());
        QTest::keyClick(&screen, Qt::Key_F5);
        QCOMPARE(fired, 3);
    }

    void keysStayClearedWhileTheActionsDialogsComeAndGo()
    {
        TestSession ts;
        Screen screen(ts.session(), QStringLiteral("kpl"), QStringLiteral("računski plan"));
        QList<bool> bound;
        screen.addKey(Qt::Key_F3, [&] {
            // Two dialogs in a row, because the screen can become active again in the gap between
            // them, while its action is still running.
            for (int i = 0; i < 2; ++i) {
                QDialog dialog(&screen);
                // exec() blocks in its own event loop, so the closing has to be scheduled before
                // it. With the dialog as context, the timer cannot fire on a dialog that is
                // already destroyed.
                QTimer::singleShot(50, &dialog, &QDialog::accept);
                dialog.exec();
                // Lets any pending activation reach the screen before the state is read; this is
                // the moment at which keys bound too early would show.
                QCoreApplication::processEvents();
                bound << screen.keysBound();
            }
        });
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F3);
        QCOMPARE(bound, (QList<bool>{false, false}));
        // The window system hands the activation back to the screen once its dialogs are gone.
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.keysBound());
    }

    void failedActionIsReportedAndTheScreenGoesOn()
    {
        TestSession ts;
        Screen screen(ts.session(), QStringLiteral("tecaj"), QStringLiteral("lokacije"));
        // The expected message is this text, two more dots and the error's text, which gives the
        // three dots in a row.
        ts->procedura = QStringLiteral("TECAJ.brisi.");
        screen.addKey(Qt::Key_F7, [] { throw store::StoreError(QStringLiteral("disk je pun")); });
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F7);
        // Exactly one message: the failure must not be reported a second time on its way out of
        // the action.
        QCOMPARE(ts.prompter().messages.size(), 1);
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("TECAJ.brisi...disk je pun"));
        QVERIFY(screen.isVisible());
        // The keys come back after a failed action too, so the user can go on working.
        QVERIFY(screen.keysBound());
    }

    void actionRefreshesTheScreensGrids()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Screen screen(ts.session(), QStringLiteral("tecaj"), QStringLiteral("lokacije"));
        auto *grid = new ui::Grid(ts.session(), Table::tecaj,
                                  {ui::GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec"))}, &screen);
        screen.contentLayout()->addWidget(grid);
        qint64 added = 0;
        // The action changes only the store and the view's current record and never touches the
        // grid. The new row and the new current row seen below must therefore come from the
        // refresh that follows the action.
        screen.addKey(Qt::Key_F5, [&] {
            added = ts.addLocation(QStringLiteral("000000"), QStringLiteral("hodnik"));
            ts->view(Table::tecaj).setCurrent(added);
        });
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(grid->model()->rowCount(), 1);
        QTest::keyClick(&screen, Qt::Key_F5);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->currentRecno(), added);
        // Code 000000 sorts before 000001, so the record added second stands in row 0.
        QCOMPARE(grid->currentIndex().row(), 0); // in the view's order, by code
    }

    void valueLeftInACellEditorIsWrittenBeforeTheAction()
    {
        TestSession ts;
        const qint64 recno = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Screen screen(ts.session(), QStringLiteral("tecaj"), QStringLiteral("lokacije"));
        auto *grid = new ui::Grid(ts.session(), Table::tecaj,
                                  {ui::GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec")).editable()},
                                  &screen);
        screen.contentLayout()->addWidget(grid);
        QString seenByAction;
        screen.addKey(Qt::Key_F7, [&] {
            // Reads the store and not the editor or the grid, so the typed value is seen only if
            // it was written before the action started.
            seenByAction = ts.store().read(Table::tecaj, recno).value(QStringLiteral("imetec")).toString();
        });
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        grid->setFocus();
        grid->edit(grid->model()->index(0, 0));
        auto *editor = grid->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Selecting everything makes the typed text replace "zbornica" instead of being added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("kabinet"));
        QTest::keyClick(editor, Qt::Key_F7); // the key goes to the screen, the editor is still open
        QCOMPARE(seenByAction, QStringLiteral("kabinet"));
    }

    void newColoursShowWhenTheScreenIsActiveAgain()
    {
        TestSession ts;
        // The colour is stored as red, green and blue in decimal. setShade() applies it at once,
        // so the palette is right even before the screen is shown.
        ts->settings().setText(QStringLiteral("boja2"), QStringLiteral("255,128,0"));
        Screen screen(ts.session(), QStringLiteral("promet"), QStringLiteral("stavke"));
        screen.setShade(ui::Shade::Boja2);
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(255, 128, 0));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Storing a new colour does not repaint an open screen: the palette keeps 255,128,0 while
        // the other window is active and takes 127,67,27 only when the screen is activated again.
        ts->settings().setText(QStringLiteral("boja2"), QStringLiteral("127,67,27"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(255, 128, 0));
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(127, 67, 27));
    }

    void closingClearsTheKeys_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("X") << true;
        QTest::newRow("Esc") << false;
    }
    void closingClearsTheKeys()
    {
        QFETCH(bool, byButton);
        TestSession ts;
        Screen screen(ts.session(), QStringLiteral("gra"), QStringLiteral("grupe"));
        screen.addKey(Qt::Key_F5, [] {});
        QPushButton *x = screen.addCloseButton();
        QCOMPARE(x->text(), QStringLiteral("X"));
        QCOMPARE(x->toolTip(), QStringLiteral("Kraj"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QVERIFY(screen.keysBound());
        // Both ways of closing must end in the same state, hidden and with no keys bound.
        if (byButton)
            x->click();
        else
            QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.keysBound());
    }

    // Tab moves through the cells and, on the last cell, on to the next control; Shift+Tab on the
    // first cell goes back to the control before. An open editor is written first.
    void tabLeavesTheGridAtItsEnds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("landsOn"); // a button's caption, or "r,c" for a cell of the grid
        // The grid is two rows by two columns. Tab runs along a row and then to the start of the
        // next, so 0,1 leads to 1,0, and Shift+Tab takes the same path back.
        QTest::newRow("Tab inside") << 0 << 1 << false << false << "1,0";
        QTest::newRow("Tab on the last cell") << 1 << 1 << false << false << "novi";
        QTest::newRow("Tab on the last cell, editing") << 1 << 1 << false << true << "novi";
        QTest::newRow("Shift+Tab inside") << 1 << 0 << true << false << "0,1";
        // The focus chain is a ring of grid, "novi" and "X", so the control before the grid is the
        // last button.
        QTest::newRow("Shift+Tab on the first cell") << 0 << 0 << true << false << "X";
        QTest::newRow("Shift+Tab on the first cell, editing") << 0 << 0 << true << true << "X";
    }
    void tabLeavesTheGridAtItsEnds()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, back);
        QFETCH(bool, editing);
        QFETCH(QString, landsOn);
        TestSession ts;
        // The codes put these two records in rows 0 and 1, which lets the end of the test pick the
        // edited record by direction.
        const qint64 first = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        const qint64 last = ts.addLocation(QStringLiteral("000002"), QStringLiteral("ured"));
        Screen screen(ts.session(), QStringLiteral("tecaj"), QStringLiteral("lokacije"));
        auto *grid = new ui::Grid(ts.session(), Table::tecaj,
                                  {ui::GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec")).editable(),
                                   ui::GridColumn::of(QStringLiteral("zadužen-a"), QStringLiteral("zaduzen")).editable()},
                                  &screen);
        screen.contentLayout()->addWidget(grid);
        screen.addButton(QStringLiteral("novi"), [] {});
        screen.addCloseButton();
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        if (editing) {
            grid->edit(grid->currentIndex());
            // Asks for the editor of this very cell; the result is null if none was opened there
            // or it is not a line edit.
            auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
            QVERIFY(editor);
            // The Tab below goes to whichever widget has the focus, so the test waits until that
            // is the editor; otherwise the key would reach the grid and the editing rows would
            // test nothing new.
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("kabinet"));
        }
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both have to be sent.
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);

        QWidget *focus = QApplication::focusWidget();
        // A comma marks a grid cell such as "0,1"; a landing place without one is a button's
        // caption.
        if (landsOn.contains(QLatin1Char(','))) {
            QCOMPARE(focus, grid);
            QCOMPARE(QStringLiteral("%1,%2").arg(grid->currentIndex().row()).arg(grid->currentIndex().column()), landsOn);
        } else {
            auto *button = qobject_cast<QPushButton *>(focus);
            // On failure this names the class of the widget that got the focus, or says that there
            // was none.
            QVERIFY2(button, focus ? focus->metaObject()->className() : "no focus");
            QCOMPARE(button->text(), landsOn);
        }
        if (editing) {
            // The editing rows use only the two outer cells: going back it is row 0, column 0, the
            // imetec of the first record; going forward it is row 1, column 1, the zaduzen of the
            // last.
            const qint64 edited = back ? first : last;
            const QString field = back ? QStringLiteral("imetec") : QStringLiteral("zaduzen");
            QCOMPARE(ts.store().read(Table::tecaj, edited).value(field).toString(), QStringLiteral("kabinet"));
        }
    }

    // The user's next keys belong to the grid once an action's dialog is gone, whether the action
    // came from a button (which took the focus with the click) or from its key.
    void focusReturnsToTheGridAfterTheActionsDialog_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("button") << true;
        QTest::newRow("key") << false;
    }
    void focusReturnsToTheGridAfterTheActionsDialog()
    {
        QFETCH(bool, byButton);
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Screen screen(ts.session(), QStringLiteral("tecaj"), QStringLiteral("lokacije"));
        auto *grid = new ui::Grid(ts.session(), Table::tecaj,
                                  {ui::GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec"))}, &screen);
        screen.contentLayout()->addWidget(grid);
        bool opened = false;
        QPushButton *novi = screen.addButton(QStringLiteral("novi"), [&] {
            QDialog dialog(&screen);
            auto *field = new QLineEdit(&dialog);
            field->setFocus();
            // Closes the dialog from inside the event loop that exec() starts, so it has to be set
            // up before that call.
            QTimer::singleShot(50, &dialog, &QDialog::reject);
            // Proves that the action ran; without it, focus that never left the grid would pass
            // the checks.
            opened = true;
            dialog.exec();
        }, Qt::Key_F5);
        screen.addCloseButton();
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        if (byButton) {
            // A real mouse click and not click(), because only the former moves the focus to the
            // button as a user's click does.
            QTest::mouseClick(novi, Qt::LeftButton);
        } else {
            // Puts the focus on the button first, so that finding it on the grid afterwards cannot
            // be a leftover from before the key.
            novi->setFocus();
            QTest::keyClick(&screen, Qt::Key_F5);
        }
        QVERIFY(opened);
        // This is the focus the screen keeps for itself, valid even while its window is not
        // active. The application's focus widget follows only once the window is active again,
        // hence the activation and the retrying check below.
        QCOMPARE(screen.focusWidget(), grid);
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
    }

    // "piši" and "traži" take Ctrl+P and Ctrl+F besides their function keys, also over a grid
    // cell; every button's tooltip names its keys; F1 opens the help page through the viewer.
    void standardKeysTooltipsAndHelp()
    {
        QTemporaryDir data;
        // Set before the session is created, so that the help page is looked for under the
        // temporary directory; the path checked at the end starts there.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        TestSession ts;
        ts.addGroup(QStringLiteral("G1"), QStringLiteral("Namještaj"), test::d("10"));
        Screen screen(ts.session(), QStringLiteral("gra"), QStringLiteral("grupe"));
        auto *grid = new ui::Grid(ts.session(), Table::gra,
                                  {ui::GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imegra")).editable()}, &screen);
        screen.contentLayout()->addWidget(grid);
        QStringList ran;
        QPushButton *print = screen.addButton(QStringLiteral("piši"), [&] { ran << QStringLiteral("piši"); }, Qt::Key_F11);
        // This caption already contains its key. The tooltip must not repeat it: it reads "traži
        // (F3, Ctrl+F)" and not "traži (F3) (F3, Ctrl+F)".
        QPushButton *search = screen.addButton(QStringLiteral("traži (F3)"), [&] { ran << QStringLiteral("traži"); }, Qt::Key_F3);
        QPushButton *add = screen.addButton(QStringLiteral("novi"), [&] { ran << QStringLiteral("novi"); }, Qt::Key_F5);
        QPushButton *top = screen.addButton(QStringLiteral("vrh"), [] {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(print->toolTip(), QStringLiteral("piši (F11, Ctrl+P)"));
        QCOMPARE(search->toolTip(), QStringLiteral("traži (F3, Ctrl+F)"));
        QCOMPARE(add->toolTip(), QStringLiteral("novi (F5)"));
        // A button without any key gets no tooltip.
        QCOMPARE(top->toolTip(), QString());

        grid->setFocus();
        // The keys are sent to the grid, whose column is editable, because a cell could otherwise
        // take them as input.
        QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_F11);
        // Ctrl+P, Ctrl+F and F11 in that order: "piši" runs twice, once for each of its keys.
        QCOMPARE(ran, (QStringList{QStringLiteral("piši"), QStringLiteral("traži"), QStringLiteral("piši")}));
        // The cell's value is unchanged, so none of the three keys was typed into it.
        QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT imegra FROM gra")), QStringLiteral("Namještaj"));

        QTest::keyClick(grid, Qt::Key_F1);
        QCOMPARE(ts.platform().launches.size(), 1);
        // The page's path is the first argument of the launch; it is normalised before the
        // comparison, so that a doubled or redundant separator makes no difference.
        QCOMPARE(QDir::cleanPath(ts.platform().launches.first().arguments.value(0)),
                 data.path() + QStringLiteral("/osa/pomoc.html"));
        qunsetenv("XDG_DATA_HOME");
    }

    void buttonsStayLeftOfTheCloseButton()
    {
        TestSession ts;
        Screen screen(ts.session(), QStringLiteral("gra"), QStringLiteral("grupe"));
        screen.addButton(QStringLiteral("novi"), [] {});
        QPushButton *x = screen.addCloseButton();
        // Added after the close button on purpose: the row must put it before "X", which keeps the
        // last index, count() - 1.
        QPushButton *late = screen.addButton(QStringLiteral("traži"), [] {});
        QCOMPARE(screen.buttonRow()->indexOf(x), screen.buttonRow()->count() - 1);
        QVERIFY(screen.buttonRow()->indexOf(late) < screen.buttonRow()->indexOf(x));
    }
};

// As the class with Q_OBJECT is declared in this source file, its moc output is included after it.
QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
