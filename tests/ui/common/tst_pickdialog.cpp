/*
 * Checks PickDialog from the request that describes it to the result it leaves behind. A
 * PickRequest carries the rows, the start row, an optional filter and the closing behaviour; the
 * tests show the dialog, act on its list, field or buttons, and then read result(), which is empty
 * when nothing was chosen. Most tests build the dialog directly and show it without blocking, so
 * they can look at it between steps; the last one goes through GuiPrompter::pick, which blocks
 * until the dialog closes. Tests that send keys or clicks first wait for the window to become
 * active.
 */
#include "common/guiprompter.h"
#include "common/pickdialog.h"
#include "common/picklistfilter.h"
#include "fixtures/modal.h"
#include "fixtures/pickrows.h"
#include "store/settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace osa;
using osa::test::onNextModal;
using osa::test::texts;
using osa::ui::PickDialog;

namespace {

// Shared both as input and as expected result, so the order and texts matter: "r" occurs in the
// first two names but not in the third, and "ra" in the second alone.
PickList locations()
{
    return {{QStringLiteral("000001 zbornica"), QStringLiteral("000001"), {}},
            {QStringLiteral("000002 ured ravnatelja"), QStringLiteral("000002"), {}},
            {QStringLiteral("000010 knjižnica"), QStringLiteral("000010"), {}}};
}

PickRequest filtered()
{
    PickRequest r;
    r.name = QStringLiteral("trazi2uni");
    r.rows = locations();
    r.cancelButton = false;
    // Starts from the complete list on each call and does not narrow the rows shown, which is why
    // deleting characters can bring rows back. It captures nothing, so it stays valid after this
    // function returns.
    r.filter = [](const QString &t) { return filterPickList(locations(), t, PickListKind::Locations); };
    return r;
}

} // namespace

class TestPickDialog : public QObject
{
    Q_OBJECT
private slots:
    void typingRebuildsTheListFromTheFirstRow()
    {
        PickRequest r = filtered();
        // Starting on the last row makes the later jump to row 0 visible.
        r.startRow = 2;
        PickDialog dialog(r, nullptr);
        dialog.show();
        // Focus is given only in an active window, so the hasFocus() check and the typing below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.currentRow(), 2);
        QVERIFY(dialog.filterField());
        QVERIFY(dialog.filterField()->hasFocus());

        // The capital finds lower-case names: "R" keeps zbornica and ured ravnatelja and drops
        // knjižnica.
        QTest::keyClicks(dialog.filterField(), QStringLiteral("R"));
        QCOMPARE(texts(dialog.rows()), (QStringList{QStringLiteral("000001 zbornica"),
                                                    QStringLiteral("000002 ured ravnatelja")}));
        QCOMPARE(dialog.currentRow(), 0);
        // Moves off row 0 first; otherwise the check after the next key would pass even if the
        // rebuild left the current row alone.
        dialog.setCurrentRow(1);
        // The field now holds "Ra", which leaves ured ravnatelja alone.
        QTest::keyClicks(dialog.filterField(), QStringLiteral("a"));
        QCOMPARE(texts(dialog.rows()), QStringList{QStringLiteral("000002 ured ravnatelja")});
        QCOMPARE(dialog.currentRow(), 0);

        QTest::keyClicks(dialog.filterField(), QStringLiteral("qq"));
        // With "Raqq" nothing matches, and the list shows one row with a notice instead of being
        // empty.
        QCOMPARE(texts(dialog.rows()), QStringList{QStringLiteral("nema pronađenih.")});
        QTest::keyClick(dialog.filterField(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.result());
        // The notice row can be accepted like a real one, so result() is set; the empty key is
        // what tells a caller that nothing was found.
        QCOMPARE(dialog.result()->row.text, QStringLiteral("nema pronađenih."));
        QVERIFY(dialog.result()->row.key.isEmpty());
    }

    void clearingTheFilterBringsTheWholeListBack()
    {
        PickDialog dialog(filtered(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.filterField(), QStringLiteral("knji"));
        QCOMPARE(dialog.rows().size(), 1);
        // Four deletions undo the four letters of "knji" one by one. The final comparison covers
        // whole rows in their order, not just their number.
        QTest::keyClick(dialog.filterField(), Qt::Key_Backspace);
        QTest::keyClick(dialog.filterField(), Qt::Key_Backspace);
        QTest::keyClick(dialog.filterField(), Qt::Key_Backspace);
        QTest::keyClick(dialog.filterField(), Qt::Key_Backspace);
        QCOMPARE(dialog.rows(), locations());
    }

    void waysOfClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("chosen"); // -1: no choice
        QTest::newRow("OK") << "ok" << 1;
        QTest::newRow("Enter") << "enter" << 1;
        // The double-click aims at row 2 while the dialog starts on row 1, so its result can't be
        // mistaken for the start row that OK and Enter return.
        QTest::newRow("double-click") << "double" << 2;
        QTest::newRow("X") << "x" << -1;
        QTest::newRow("Esc") << "esc" << -1;
        QTest::newRow("close box") << "close" << -1;
    }
    void waysOfClosing()
    {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        PickRequest r;
        r.name = QStringLiteral("trazi2tecaj");
        r.rows = locations();
        r.startRow = 1;
        PickDialog dialog(r, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("izbor"));
        QVERIFY(dialog.cancelButton());
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("X"));
        QTreeView *list = dialog.list();
        if (how == QLatin1String("ok"))
            dialog.okButton()->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(list, Qt::Key_Return);
        else if (how == QLatin1String("double")) {
            // visualRect() answers in viewport coordinates, so the mouse events must go to the
            // viewport and not to the tree view itself.
            const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
            // A plain click comes first, as with a real mouse: the view treats a double-click as
            // one on an item only if that item was pressed before.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else if (how == QLatin1String("x"))
            dialog.cancelButton()->click();
        else if (how == QLatin1String("esc"))
            QTest::keyClick(list, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        // Cancelled rows must leave no result at all, so it is tested for presence before anything
        // in it is read.
        if (chosen < 0) {
            QVERIFY(!dialog.result());
        } else {
            QVERIFY(dialog.result());
            QCOMPARE(dialog.result()->index, chosen);
            QCOMPARE(dialog.result()->row, locations()[chosen]);
        }
    }

    void doubleClickThatDoesNotCloseKeepsItsChoice()
    {
        PickRequest r;
        r.name = QStringLiteral("preseli1");
        r.caption = QStringLiteral("preseli označene u...");
        r.rows = locations();
        r.cancelButton = false;
        r.doubleClickCloses = false;
        QList<PickRow> clicked;
        // Holds a reference to clicked, which is declared before the dialog and therefore outlives
        // it.
        r.onDoubleClick = [&](const PickRow &row) { clicked << row; };
        PickDialog dialog(r, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("preseli označene u..."));
        QVERIFY(!dialog.cancelButton());
        QTreeView *list = dialog.list();
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(dialog.isVisible());
        // Comparing with a one-element list also proves that the handler ran exactly once.
        QCOMPARE(clicked, QList<PickRow>{locations()[1]});
        dialog.close();
        // Closing the window keeps row 1 here, after the double-click, whereas the "close box" row
        // of waysOfClosing ends without a result.
        QVERIFY(dialog.result());
        QCOMPARE(dialog.result()->row.key, QStringLiteral("000002"));
    }

    void extraColumnsShowUnderTheirLabels()
    {
        PickRequest r;
        r.name = QStringLiteral("trazi2uni1");
        r.rows = {{QStringLiteral("OSA_SKOLA.zip"), QStringLiteral("OSA_SKOLA.zip"),
                   {QStringLiteral("31/12/2025"), QStringLiteral("10:15:00"), QStringLiteral("1.5K")}}};
        r.columnLabels = {QStringLiteral("datum"), QStringLiteral("vrijeme"), QStringLiteral("veličina")};
        PickDialog dialog(r, nullptr);
        QAbstractItemModel *m = dialog.list()->model();
        // The row text takes column 0 and the three extra cells follow, giving four columns.
        // Labels are therefore shifted by one: columnLabels[2] heads column 3.
        QCOMPARE(m->columnCount(), 4);
        QVERIFY(!dialog.list()->isHeaderHidden());
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("veličina"));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("31/12/2025"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("1.5K"));
    }

    void backgroundIsTheFirstScreenColour()
    {
        store::Settings settings;
        // The colour is stored as text with three decimal parts, "0, 192, 128", and has to arrive
        // as QColor(0, 192, 128). The other tests pass a null settings pointer, which the dialog
        // accepts as well.
        settings.setText(QStringLiteral("boja1"), QStringLiteral("0, 192, 128"));
        PickRequest r;
        r.rows = locations();
        PickDialog dialog(r, &settings);
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0, 192, 128));
        QVERIFY(dialog.autoFillBackground());
    }

    void promptersPickOpensTheDialogModally()
    {
        ui::GuiPrompter prompter;
        PickRequest r;
        r.rows = locations();
        r.startRow = 2;
        // Presses OK without touching the list, so the answer must be the start row, index 2 with
        // key 000010.
        onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<PickDialog *>(modal);
            QVERIFY(dialog);
            dialog->okButton()->click();
        });
        const auto chosen = prompter.pick(r);
        QVERIFY(chosen);
        QCOMPARE(chosen->index, 2);
        QCOMPARE(chosen->row.key, QStringLiteral("000010"));
    }
};

// Supplies main(); the .moc include after it holds the meta-object code for the class above.
QTEST_MAIN(TestPickDialog)
#include "tst_pickdialog.moc"
