/*
 * Drives a Grid over a store table through mouse clicks, keys and the model, then compares what
 * the cells show, what the store holds and which record is current. Each test builds its own
 * TestSession, adds records, opens a Grid on a table and acts on it. An edit, whether typed in an
 * editor or given to setData(), passes the column's format and then the change hook, if one is
 * set; a refusal at either point must leave the old value in both the store and the cell. Tests
 * that send input to the grid first wait for its window to be active, as focus and editors depend
 * on that.
 */
#include "common/grid.h"
#include "common/guiprompter.h"
#include "common/gridmodel.h"
#include "fixtures/testsession.h"
#include "store/filter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::ui::FieldFormat;
using osa::ui::Grid;
using osa::ui::GridColumn;

namespace {

// The tests address these columns by number: 0 is the code, 1 the name, 2 the holder. The holder
// is left read-only here; a test that needs to type into it makes its own copy editable.
QList<GridColumn> locationColumns()
{
    return {GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sifratec")).as(FieldFormat::digits(6)).editable(),
            GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imetec")).editable(),
            GridColumn::of(QStringLiteral("zadužen-a"), QStringLiteral("zaduzen"))};
}

// Here the code in column 0 is the read-only one. The rate in column 2 has a mask with three
// digits on each side of the decimal sign, so 25 shows as 25,000.
QList<GridColumn> groupColumns()
{
    return {GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sgra")),
            GridColumn::of(QStringLiteral("naziv"), QStringLiteral("imegra")).editable(),
            GridColumn::of(QStringLiteral("stopa"), QStringLiteral("stopagra"))
                .as(FieldFormat::mask(QStringLiteral("999.999")))
                .editable()};
}

// Presses the button captioned `caption` on the next modal dialog once it is open.
void pressOnNextModal(const QString &caption)
{
    // The timer lives on the heap because it has to outlast this function: call it before the
    // action that opens the dialog, since that action blocks until the dialog closes and the timer
    // then fires inside the dialog's own event loop.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, caption] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before the click, so that events handled during the click cannot start a
            // second round on the same or a later dialog.
            timer->stop();
            timer->deleteLater();
            for (QPushButton *b : modal->findChildren<QPushButton *>())
                if (b->text() == caption)
                    b->click();
            // A way out if no button has the caption or the click leaves the dialog open: it is
            // closed after three seconds, so the test fails on its checks instead of hanging. With
            // the dialog as context, the call is dropped if the dialog is destroyed earlier.
            QTimer::singleShot(3000, modal, [modal] { modal->close(); });
        }
    });
    timer->start();
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    // Covers the whole path of an ordinary edit, from the open editor through the commit to the
    // store, with no separate save step.
    void typedCellIsStoredAtOnce()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        const qint64 second = ts.addLocation(QStringLiteral("000002"), QStringLiteral("ured"));
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));

        const QModelIndex cell = grid.model()->index(1, 1);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        // The editor is a child of the grid, and with one cell open it is the line edit found
        // here.
        auto *editor = grid.findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("ured"));
        // Selecting the old text makes the typed name replace it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("ravnateljstvo"));
        QTest::keyClick(editor, Qt::Key_Return); // the delegate commits from the event loop

        // Polls because the commit comes after the key press has returned; a plain compare here
        // could still read "ured".
        QTRY_COMPARE(ts.store().read(Table::tecaj, second).value(QStringLiteral("imetec")).toString(),
                 QStringLiteral("ravnateljstvo"));
        QCOMPARE(cell.data().toString(), QStringLiteral("ravnateljstvo"));
        QVERIFY(ts.prompter().messages.isEmpty());
    }

    // A second click on the current cell followed at once by typing: every key goes into that
    // cell. The view used to wait out the double-click interval before opening the editor and took
    // the keys typed meanwhile as a jump to the row whose text starts with them.
    void typingRightAfterASecondClickGoesIntoThatCell()
    {
        TestSession ts;
        // The holders are chosen for their first letters: "Mirna" in the second row starts with
        // the M of the typed "Marko", so a jump by typed letters would land there and be noticed.
        const qint64 first = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"), QStringLiteral("Ana Kovač"));
        const qint64 second = ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"), QStringLiteral("Mirna Babić"));
        QList<GridColumn> columns = locationColumns();
        columns[2].editable();
        Grid grid(ts.session(), Table::tecaj, columns);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));

        const QPoint cell = grid.visualRect(grid.model()->index(0, 2)).center();
        // The first click makes the cell current and the second falls on a cell that is already
        // current. Nothing waits between the clicks and the typing, as that gap is what is being
        // tested.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        // The focus is looked up again for each key, as a real keyboard would do, so a letter goes
        // to the grid or to the editor depending on which has the focus at that moment.
        for (const QChar ch : QStringLiteral("Marko Horvat"))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_COMPARE(ts.store().read(Table::tecaj, first).value(QStringLiteral("zaduzen")).toString(),
                     QStringLiteral("Marko Horvat"));
        // The neighbouring record is checked too, since letters taken as a jump would have changed
        // the wrong row.
        QCOMPARE(ts.store().read(Table::tecaj, second).value(QStringLiteral("zaduzen")).toString(),
                 QStringLiteral("Mirna Babić"));
        QCOMPARE(grid.currentRecno(), first);

        // A double click still opens the editor of the cell clicked.
        const QPoint name = grid.visualRect(grid.model()->index(1, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, name);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, name);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, name);
        // indexWidget() gives the editor open on a cell, or null if there is none, so this waits
        // for the editor and ties it to the current cell, not just to the grid.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex())));
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
        QCOMPARE(editor->text(), QStringLiteral("Knjižnica"));
        QCOMPARE(grid.currentRecno(), second);
    }

    // Each click on a tick cell turns its mark over, the second click on the current cell too.
    void everyClickOnATickTurnsItOver()
    {
        TestSession ts;
        // The mark "dali" is not among the values given, so the record starts unmarked.
        const qint64 placed = ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("1")},
                                                                  {QStringLiteral("sifratec"), QStringLiteral("000001")}});
        Grid grid(ts.session(), Table::tkokamo,
                  {GridColumn::of(QStringLiteral("šifra"), QStringLiteral("sosa")),
                   GridColumn::of(QStringLiteral("oznaka"), QStringLiteral("dali")).editable()});
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QRect cell = grid.visualRect(grid.model()->index(0, 1));
        const int indicator = grid.style()->pixelMetric(QStyle::PM_IndicatorWidth);
        // The click has to land on the tick itself, so its middle is worked out from the style:
        // the cell's left edge, the margin, one pixel and half the indicator. With a margin of 2
        // and an indicator 16 wide, a cell starting at 100 is clicked at 100 + 2 + 1 + 8 = 111.
        const QPoint tick(cell.left() + grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1 + indicator / 2,
                          cell.center().y());
        const auto marked = [&] { return ts.store().read(Table::tkokamo, placed).value(QStringLiteral("dali")).toBool(); };
        QVERIFY(!marked());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, tick);
        QTRY_VERIFY(marked());
        // Waits out the double-click interval so that the next click counts as a separate one on a
        // cell that is already current, not as the second half of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, tick);
        QTRY_VERIFY(!marked());
    }

    // Letters typed on a cell that cannot be edited do nothing: no jump to another row.
    void typingOnACellThatIsNotEditableStaysOnTheRow()
    {
        TestSession ts;
        // "Mirna" in the second row begins with the typed "Mi", so a search by typed letters would
        // move the current row there.
        const qint64 first = ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"), QStringLiteral("Ana Kovač"));
        ts.addLocation(QStringLiteral("000002"), QStringLiteral("Knjižnica"), QStringLiteral("Mirna Babić"));
        Grid grid(ts.session(), Table::tecaj, locationColumns()); // "zadužen-a" is not editable here
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, 2));
        QTest::keyClicks(&grid, QStringLiteral("Mi"));
        QCOMPARE(grid.currentRecno(), first);
        // The column is checked as well as the record, so a move sideways would also fail.
        QCOMPARE(grid.currentIndex().column(), 2);
    }

    void codeEditorTakesOnlySixDigits()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QModelIndex cell = grid.model()->index(0, 0);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto *editor = grid.findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->clear();
        // The keys are filtered one by one as they are typed: the letter a is dropped, 1 to 6 fill
        // the field, and 7 is refused as a seventh digit. What remains is 123456.
        QTest::keyClicks(editor, QStringLiteral("12a34567"));
        QCOMPARE(editor->text(), QStringLiteral("123456"));
    }

    // The mask allows three digits before the comma and three after. A refused row gives part of
    // the message expected, and for text that is no number the message repeats what was typed.
    void typedNumberIsCheckedAgainstTheMask_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused, the old rate stays
        QTest::addColumn<QString>("message");
        QTest::newRow("decimal comma") << "12,5" << "12.500" << "";
        QTest::newRow("hundred") << "100" << "100.000" << "";
        QTest::newRow("three decimals") << "7,125" << "7.125" << "";
        QTest::newRow("two commas") << "1,2,3" << "" << "Neispravan broj: 1,2,3";
        QTest::newRow("letters") << "dvadeset" << "" << "Neispravan broj: dvadeset";
        // 1000 has four digits before the comma, one more than the mask can hold.
        QTest::newRow("four digits before the comma") << "1000" << "" << "prevelik";
        // Typed decimals beyond the mask are refused, not rounded, so the user is not left with a
        // rate other than the one typed.
        QTest::newRow("four decimals") << "12,3456" << "" << "previše decimala";
    }
    void typedNumberIsCheckedAgainstTheMask()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TestSession ts;
        const qint64 recno = ts.addGroup(QStringLiteral("G1"), QStringLiteral("oprema"), TestSession::d("25"));
        Grid grid(ts.session(), Table::gra, groupColumns());
        const QModelIndex rate = grid.model()->index(0, 2);
        QCOMPARE(rate.data().toString(), QStringLiteral("25,000"));

        // Calls the model directly, without an editor, so the check is shown to belong to the
        // model and the return value tells whether the text was taken.
        const bool accepted = grid.model()->setData(rate, typed, Qt::EditRole);
        const Decimal now = ts.store().read(Table::gra, recno).value(QStringLiteral("stopagra")).value<Decimal>();
        if (stored.isEmpty()) {
            QVERIFY(!accepted);
            QCOMPARE(now, TestSession::d("25"));
            // A refusal is reported exactly once, through the session's prompter, which records
            // messages so that they can be read here.
            QCOMPARE(ts.prompter().messages.size(), 1);
            QVERIFY2(ts.prompter().lastMessage().contains(message), qPrintable(ts.prompter().lastMessage()));
            // The cell must go back to the stored rate and not keep showing the refused text.
            QCOMPARE(rate.data().toString(), QStringLiteral("25,000"));
        } else {
            QVERIFY(accepted);
            QCOMPARE(now.toPlain(3), stored);
            QVERIFY(ts.prompter().messages.isEmpty());
        }
    }

    // The grid and the table's view each have a current record. Moving in the grid sets the view's
    // record at once; a record set on the view is brought into the grid by showCurrent().
    void currentRecordFollowsTheSelectionBothWays()
    {
        TestSession ts;
        // Added out of code order, so the row numbers below come out right only if the grid
        // follows the view's order and not the order of adding.
        const qint64 b = ts.addLocation(QStringLiteral("000002"), QStringLiteral("ured"));
        const qint64 a = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        const qint64 c = ts.addLocation(QStringLiteral("000003"), QStringLiteral("knjižnica"));
        store::TableView &view = ts->view(Table::tecaj);
        view.setOrder(QStringLiteral("sifratec"));
        // Set before the grid is built: the grid must take over the view's record at the start and
        // not reset it to the first row.
        view.setCurrent(b);
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        QCOMPARE(grid.currentIndex().row(), 1); // the view's order: a, b, c
        // The spy is attached after construction, so the initial choice of row is not counted.
        QSignalSpy moved(&grid, &Grid::currentRecordChanged);
        QList<QPair<qint64, int>> entered;
        grid.setCellEntered([&](qint64 recno, int column) { entered << qMakePair(recno, column); });

        grid.setCurrentIndex(grid.model()->index(2, 1));
        QCOMPARE(view.current(), c);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().first().toLongLong(), c);
        grid.setCurrentIndex(grid.model()->index(2, 0)); // same record, another cell
        QCOMPARE(moved.size(), 1);
        // The two notices differ: the cell hook runs for each cell entered, even within one
        // record, while currentRecordChanged is sent when the record changes.
        QCOMPARE(entered, (QList<QPair<qint64, int>>{{c, 1}, {c, 0}}));

        view.setCurrent(a);
        grid.showCurrent();
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(grid.currentRecno(), a);
    }

    // Changes made directly in the store or the view are picked up when refresh() is called, which
    // also has to find a new current record if the old one is no longer listed.
    void refreshShowsTheViewsFilterAndSkipsDeleted()
    {
        TestSession ts;
        const qint64 a = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        const qint64 b = ts.addLocation(QStringLiteral("000002"), QStringLiteral("ured"));
        const qint64 c = ts.addLocation(QStringLiteral("000003"), QStringLiteral("knjižnica"));
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        QCOMPARE(grid.model()->rowCount(), 3);

        // The record about to be deleted is made current on purpose, to force that choice.
        ts->view(Table::tecaj).setCurrent(b);
        ts.store().markDeleted(Table::tecaj, b);
        ts.store().update(Table::tecaj, c, {{QStringLiteral("imetec"), QStringLiteral("čitaonica")}});
        grid.refresh();
        QCOMPARE(grid.model()->rowCount(), 2);
        // The current record is gone: the first row becomes current.
        QCOMPARE(ts->view(Table::tecaj).current(), a);
        // With b gone, row 1 is now c, and its name was changed in the store behind the grid's
        // back.
        QCOMPARE(grid.model()->index(1, 1).data().toString(), QStringLiteral("čitaonica"));

        // The filter belongs to the view, not the grid; the grid shows its effect after the next
        // refresh().
        ts->view(Table::tecaj).setFilter(store::Filter::equals(QStringLiteral("sifratec"), QStringLiteral("000003")));
        grid.refresh();
        QCOMPARE(grid.model()->rowCount(), 1);
        // The current record was a, which the filter leaves out, so the one remaining row takes
        // over.
        QCOMPARE(grid.currentRecno(), c);
    }

    // The write to the cell and whatever the hook writes stand or fall together: when the hook
    // returns false both are undone, and when it returns true both stay.
    void changeHookSeesTheWriteAndCanUndoIt()
    {
        TestSession ts;
        const qint64 loc = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        // A record in another table that refers to the location by its code, as the hook's own
        // write needs something to change.
        const qint64 placed = ts.store().append(Table::tkokamo, {{QStringLiteral("sosa"), QStringLiteral("1")},
                                                                  {QStringLiteral("sifratec"), QStringLiteral("000001")}});
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        // Captured by reference, so the same hook first refuses and later accepts.
        bool answer = false;
        QList<ui::CellChange> seen;
        grid.setCellChanged([&](const ui::CellChange &change) {
            seen << change;
            // The cascade of a code change writes into another table inside the same transaction.
            ts.store().update(Table::tkokamo, placed, {{QStringLiteral("sifratec"), change.newValue}});
            return answer;
        });
        const QModelIndex code = grid.model()->index(0, 0);

        // The hook has already written 000009 into the other table when it answers no, so the old
        // code must come back in both tables and in the cell.
        QVERIFY(!grid.model()->setData(code, QStringLiteral("000009"), Qt::EditRole));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].recno, loc);
        QCOMPARE(seen[0].field, QStringLiteral("sifratec"));
        QCOMPARE(seen[0].oldValue.toString(), QStringLiteral("000001"));
        QCOMPARE(seen[0].newValue.toString(), QStringLiteral("000009"));
        QCOMPARE(ts.store().read(Table::tecaj, loc).value(QStringLiteral("sifratec")).toString(), QStringLiteral("000001"));
        // This is the check on the shared transaction: restoring the edited cell alone would leave
        // this record pointing at a code that no location has.
        QCOMPARE(ts.store().read(Table::tkokamo, placed).value(QStringLiteral("sifratec")).toString(),
                 QStringLiteral("000001"));
        QCOMPARE(code.data().toString(), QStringLiteral("000001"));

        answer = true;
        QVERIFY(grid.model()->setData(code, QStringLiteral("000009"), Qt::EditRole));
        QCOMPARE(ts.store().read(Table::tecaj, loc).value(QStringLiteral("sifratec")).toString(), QStringLiteral("000009"));
        QCOMPARE(ts.store().read(Table::tkokamo, placed).value(QStringLiteral("sifratec")).toString(),
                 QStringLiteral("000009"));

        // Typing the value the record already has is no change: the hook is not asked.
        QVERIFY(!grid.model()->setData(code, QStringLiteral("000009"), Qt::EditRole));
        // Two calls in all: one refused, one accepted, none for the retyped value. setData()
        // returns false for it because nothing was written.
        QCOMPARE(seen.size(), 2);
    }

    // The comparison is by value, not by text: the cell shows 25,000 and "25" is typed, yet that
    // is the same number and the hook must stay silent.
    void retypingTheStoredNumberIsNoChange()
    {
        TestSession ts;
        ts.addGroup(QStringLiteral("G1"), QStringLiteral("oprema"), TestSession::d("25"));
        Grid grid(ts.session(), Table::gra, groupColumns());
        int changes = 0;
        grid.setCellChanged([&](const ui::CellChange &) { return ++changes, true; });
        const QModelIndex rate = grid.model()->index(0, 2);
        grid.model()->setData(rate, QStringLiteral("25"), Qt::EditRole);
        QCOMPARE(changes, 0);
        // A real difference, 25 to 25,5, has to reach the hook, which proves that the count of 0
        // above is not just a hook left uncalled.
        grid.model()->setData(rate, QStringLiteral("25,5"), Qt::EditRole);
        QCOMPARE(changes, 1);
        // Numbers stand at the right of the cell; the mask keeps just the bit for right alignment,
        // whatever vertical alignment comes with it.
        QCOMPARE(rate.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    }

    void questionAskedWhileTheCellIsLeftDecidesOnce_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Da keeps the new code") << "Da" << "000007";
        QTest::newRow("Ne brings the old code back") << "Ne" << "000001";
    }
    // The hook opens a modal dialog in the middle of a commit. The dialog takes the focus from the
    // editor, and that must not commit the cell a second time and ask again.
    void questionAskedWhileTheCellIsLeftDecidesOnce()
    {
        QFETCH(QString, press);
        QFETCH(QString, stored);
        TestSession ts;
        const qint64 recno = ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        // This prompter opens real dialogs, unlike the session's own, which records messages; a
        // real one is needed for the focus to move.
        ui::GuiPrompter prompter;
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        int asked = 0;
        grid.setCellChanged([&](const ui::CellChange &change) {
            ++asked;
            return prompter.askYesNo(QStringLiteral("lokacije"),
                                     QStringLiteral("Želite li stvarno promijeniti šifru %1 u %2?")
                                         .arg(change.oldValue.toString(), change.newValue.toString()));
        });
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QModelIndex code = grid.model()->index(0, 0);
        grid.setCurrentIndex(code);
        grid.edit(code);
        auto *editor = grid.findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("000007"));
        // Armed before Return is pressed, because the question then blocks until one of its
        // buttons is clicked.
        pressOnNextModal(press);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(asked, 1);
        // Waits for the dialog to be gone, since the answer is written or undone after it closes
        // and the store would otherwise be read too early.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(ts.store().read(Table::tecaj, recno).value(QStringLiteral("sifratec")).toString(), stored);
        QCOMPARE(code.data().toString(), stored);
        // Checked again at the end, when a second question would have had its chance to appear.
        QCOMPARE(asked, 1);
    }

    void columnsThatAreNotEditableRefuseWrites()
    {
        TestSession ts;
        const qint64 recno = ts.addGroup(QStringLiteral("G1"), QStringLiteral("oprema"), TestSession::d("25"));
        Grid grid(ts.session(), Table::gra, groupColumns());
        const QModelIndex code = grid.model()->index(0, 0);
        // Two barriers are tested: the flag keeps the view from opening an editor, and setData()
        // refuses by itself when it is called without one.
        QVERIFY(!(grid.model()->flags(code) & Qt::ItemIsEditable));
        QVERIFY(!grid.model()->setData(code, QStringLiteral("G2"), Qt::EditRole));
        QCOMPARE(ts.store().read(Table::gra, recno).value(QStringLiteral("sgra")).toString(), QStringLiteral("G1"));
    }

    void downOnTheLastRowAppendsOnlyWhenAllowed()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        // The table has one record, so the current row is also the last one, and Down has nowhere
        // to go unless appending is allowed.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(ts->view(Table::tecaj).count(), 1);

        // The function gives the starting values of each new record; here the name is filled in
        // and the code left out.
        grid.setAllowAppend(true, [] { return QVariantMap{{QStringLiteral("imetec"), QStringLiteral("nova")}}; });
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(ts->view(Table::tecaj).count(), 2);
        QCOMPARE(grid.model()->rowCount(), 2);
        // The new row becomes current, so typing can go on in it at once.
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(ts.store().read(Table::tecaj, grid.currentRecno()).value(QStringLiteral("imetec")).toString(),
                 QStringLiteral("nova"));
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from any cell, to the next and the previous
    // control, and the grid keeps its current row for the buttons that act on it. A cell being
    // typed into is written first.
    void ctrlTabLeavesFromAnyCellKeepingTheRow_data()
    {
        // Key and modifiers travel as int and are cast back when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("next");
        const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << false << true;
        // Shift+Tab usually arrives as Backtab, but may also be reported as Tab with Shift held.
        // Both forms must lead to the previous control.
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << false << false;
        QTest::newRow("Ctrl+Shift+Tab as Tab") << int(Qt::Key_Tab) << ctrlShift << false << false;
        QTest::newRow("Ctrl+Tab while typing") << int(Qt::Key_Tab) << ctrl << true << true;
        QTest::newRow("Ctrl+Shift+Tab while typing") << int(Qt::Key_Backtab) << ctrlShift << true << false;
    }
    void ctrlTabLeavesFromAnyCellKeepingTheRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, typing);
        QFETCH(bool, next);
        TestSession ts;
        for (const char *code : {"000001", "000002", "000003"})
            ts.addLocation(QString::fromLatin1(code), QStringLiteral("soba"));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The widgets are created in the order before, grid, after, and that is also their tab
        // order, so "next" means the button and "previous" the line edit.
        auto *before = new QLineEdit(&window);
        auto *grid = new Grid(ts.session(), Table::tecaj, locationColumns(), &window);
        auto *after = new QPushButton(QStringLiteral("kartica"), &window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(grid), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        // The middle of three rows: a grid that fell back to its first or last row on losing the
        // focus would be noticed.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        const qint64 middle = grid->currentRecno();
        if (typing) {
            // The first letter opens the editor and must not be lost. The rest goes to whichever
            // widget then has the focus, so "u" and "red" add up to "ured".
            QTest::keyClick(grid, Qt::Key_U);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("red"));
            QVERIFY(grid->indexWidget(grid->currentIndex()));
            QCOMPARE(QApplication::focusWidget(), grid->indexWidget(grid->currentIndex()));
        }
        // Sent to the focused widget, which is the open editor in the typing rows and the grid in
        // the others. Both have to let the key through as a move out of the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), next ? static_cast<QWidget *>(after) : static_cast<QWidget *>(before));
        // No editor may stay open on the cell left behind; together with the stored name below,
        // this shows that the text was committed and not just hidden.
        QVERIFY(!grid->indexWidget(grid->currentIndex()));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->currentRecno(), middle);
        QCOMPARE(ts->view(Table::tecaj).current(), middle);
        QCOMPARE(ts.store().read(Table::tecaj, middle).value(QStringLiteral("imetec")).toString().trimmed(),
                 typing ? QStringLiteral("ured") : QStringLiteral("soba"));
    }

    // With a key field, a row appended by Down is kept only once that field is typed; without one
    // (the other grids) it stays as appended.
    void appendedRowLeftWithoutItsKeyGoes_data()
    {
        // The last column counts the records left at the end, starting from the one added and the
        // one appended: 1 means the appended record was removed, 2 that it stayed.
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("key left blank") << QStringLiteral("sifratec") << QString() << 1;
        QTest::newRow("key typed") << QStringLiteral("sifratec") << QStringLiteral("000002") << 2;
        QTest::newRow("no key field") << QString() << QString() << 2;
    }
    void appendedRowLeftWithoutItsKeyGoes()
    {
        QFETCH(QString, keyField);
        QFETCH(QString, typed);
        QFETCH(int, kept);
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        Grid grid(ts.session(), Table::tecaj, locationColumns());
        // The new record gets a name but no code, so with "sifratec" as key field it counts as
        // blank although another field is filled.
        grid.setAllowAppend(true, [] { return QVariantMap{{QStringLiteral("imetec"), QStringLiteral("nova")}}; }, keyField);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.model()->rowCount(), 2);
        // Row 1, column 0 is the code of the appended record; typing it is what makes the record
        // worth keeping.
        if (!typed.isEmpty())
            QVERIFY(grid.model()->setData(grid.model()->index(1, 0), typed, Qt::EditRole));
        // Moving up leaves the appended row, and that is the moment when its key is checked.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(grid.model()->rowCount(), kept);
        // The view is counted as well as the grid, so the record must be gone from the table and
        // not just from the rows shown.
        QCOMPARE(ts->view(Table::tecaj).count(), kept);
        // Leaving again, or closing, removes nothing more.
        grid.discardBlankAppended();
        // Calling the discard again must be harmless: a record that was kept, or added by other
        // means, is not touched.
        QCOMPARE(ts->view(Table::tecaj).count(), kept);
    }

    // A computed column has no field of its own. Its function gets the whole record by field name
    // and returns the text to show, here the code and the name joined as 000001/zbornica.
    void computedColumnShowsAFunctionOfTheRecord()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("zbornica"));
        QList<GridColumn> columns = locationColumns();
        columns << GridColumn::computed(QStringLiteral("oznaka"), [](const QVariantMap &r) {
            return r.value(QStringLiteral("sifratec")).toString() + QStringLiteral("/") + r.value(QStringLiteral("imetec")).toString();
        });
        Grid grid(ts.session(), Table::tecaj, columns);
        const QModelIndex cell = grid.model()->index(0, 3);
        QCOMPARE(cell.data().toString(), QStringLiteral("000001/zbornica"));
        // There is no single field that typed text could be written to, so the cell must not be
        // offered for editing.
        QVERIFY(!(grid.model()->flags(cell) & Qt::ItemIsEditable));
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
