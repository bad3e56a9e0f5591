/*
 * Drives the document register, the new-document dialogs and the depreciation lines screen through
 * real key presses and button clicks, then checks the results in the grid, the recorded prompts
 * and the database. A test fills a fresh session with documents, shows a screen and clicks. Since
 * a modal dialog can hold up the click that opens it, the handling of that dialog is registered
 * beforehand through a polling timer. The handlers copy what they see into locals of the test,
 * which are mostly compared after the windows have closed. Expected numbers follow from the order
 * of the fixture calls: the first document added is number 1, the next number 2.
 */
#include "common/grid.h"
#include "documents/accounttotalsdialog.h"
#include "documents/depreciationlinesscreen.h"
#include "documents/depreciationrun.h"
#include "documents/documentregisterscreen.h"
#include "documents/documentscreens.h"
#include "fixtures/gridtyping.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "shell/menuprep.h"
#include "store/database.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace osa;
using osa::store::Table;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::typeIntoGridCell;
using osa::test::TestSession;

namespace {

// Runs `fn` on the first modal window named `name` once it is open; closed after 5 s if still open.
void onModalNamed(const QString &name, std::function<void(QWidget *)> fn)
{
    // Register this before the click that opens the window: a dialog running its own event loop
    // keeps that click from returning, and only the timer still gets a turn. `fn` is copied into
    // the connection and runs later, so whatever it captures by reference must still be alive
    // then. In practice that means locals of the test, not of an enclosing handler.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget *modal = QApplication::activeModalWidget();
        // Other modal windows are passed over and polling goes on. This lets a handler for a
        // second window be registered while the first one is still open, as the depreciation tests
        // do.
        if (!modal || modal->objectName() != name)
            return;
        // Stopped before `fn` runs, because `fn` may spin an event loop itself by waiting for
        // activation or opening a further modal. A timer still ticking would then run `fn` a
        // second time on the same window.
        timer->stop();
        // Deletion is deferred because this code is running inside the timer's own signal, and the
        // connection owns the captured `fn`.
        timer->deleteLater();
        // Armed before `fn`, since a failing QVERIFY or QCOMPARE inside `fn` returns from the
        // lambda only and would leave the dialog open, with the test stuck behind it. With `modal`
        // as context object, the call is dropped if the window is destroyed earlier.
        QTimer::singleShot(5000, modal, [modal] { modal->close(); });
        fn(modal);
    });
    timer->start();
}

// Finds an input by its position among all line edits below the dialog, so adding or reordering
// fields shifts the indexes used here. In the new-document dialogs 0 is the number, 1 the date, 2
// the description and, for depreciation, 3 the year. An index out of range gives null, which the
// callers do not test for.
QLineEdit *fieldAt(QWidget *dialog, int index)
{
    return dialog->findChildren<QLineEdit *>().value(index);
}

// Reads the displayed text, so comparisons see the formatted value, such as "1,000" for a
// quantity, and not the stored one. In the register, column 0 is the number, 1 the date, 2 the
// description and 3 the count of lines.
QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}


// Asset "5": 1 unit at 1000 from 1 January 2026, group rate 20 (200 a year), account 0221 → 0292.
void depreciableAsset(TestSession &t)
{
    t.addAccount(QStringLiteral("0221"), QStringLiteral("oprema"), QStringLiteral("0292"));
    t.addGroup(QStringLiteral("G"), QStringLiteral("oprema"), d("20"));
    t.addAsset(QStringLiteral("5"), QStringLiteral("ormar"), QStringLiteral("0221"), QStringLiteral("G"));
    // This acquisition becomes document number 1, so the next document in a test that starts from
    // here gets number 2.
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1), QStringLiteral("primka"));
    t.addLine(pr, QStringLiteral("5"), QDate(2026, 1, 1), d("1"), d("1000"));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. Each test builds its own TestSession and declares it ahead of the
// screens, so the screens are destroyed first and no data passes from one test to the next.
class TestDocumentScreens : public QObject
{
    Q_OBJECT

private slots:
    void registerListsNewestFirst()
    {
        TestSession t;
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1), QStringLiteral("prva"));
        t.addDocument(QStringLiteral("ra"), QDate(2026, 2, 1), QStringLiteral("druga"));
        t.addLine(pr, QStringLiteral("1"), QDate(2026, 1, 1), d("1"), d("1"));
        t.addLine(pr, QStringLiteral("2"), QDate(2026, 1, 1), d("1"), d("1"));
        shell::prepareDocuments(t.session());
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("temeljnice"));
        ui::Grid *grid = screen.grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        // The February document was added second and stands on top. The January one is in row 1,
        // with its two lines counted in column 3.
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("druga"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("2"));
        QVERIFY(screen.newButton(documents::NewKind::Count)->isEnabled());
        QVERIFY(screen.newButton(documents::NewKind::CountByNumber)->isEnabled());
        QVERIFY(screen.newButton(documents::NewKind::Acquisition)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));

        // A new date typed in place goes into every line of the document.
        typeIntoGridCell(grid, 1, 1, QStringLiteral("05/03/2026"));
        // The typed text is read day first: 05/03/2026 is stored as 2026-03-05, the fifth of
        // March. Both lines started on 1 January, so a count of 2 shows that neither was left
        // behind.
        QTRY_COMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE datum = '2026-03-05'")), 2);
    }

    // Each kind but the depreciation from its "nova:" button, through its dialog, onto its opener.
    void createsEachKindAndOpensIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("caption");
        // Acquisition and value correction share one dialog name, as do the two disposals. The
        // caption and the ending of the document code tell the rows apart where the dialog name
        // can't.
        QTest::newRow("primka") << int(documents::NewKind::Acquisition) << "novitemprimka" << "pr" << "nova primka";
        QTest::newRow("rashod") << int(documents::NewKind::Disposal) << "novitemrashod" << "ra"
                                << "nova temeljnica rashoda";
        QTest::newRow("rashod po brojevima") << int(documents::NewKind::DisposalByNumber) << "novitemrashod" << "*ra"
                                             << "nova temeljnica rashoda";
        QTest::newRow("promjena vrijednosti") << int(documents::NewKind::ValueCorrection) << "novitemprimka" << "io"
                                              << "nova promjena vrijednosti";
    }
    void createsEachKindAndOpensIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, suffix);
        QFETCH(QString, caption);
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        QString opened;
        // Starts as true so that the later check for false can pass only if the opener has run and
        // stored the real state.
        bool registerMinimised = true;
        ui::LineScreenOpeners openers;
        // The screen takes the openers in its constructor, so they must exist before it does. The
        // lambda captures this pointer by reference and reads it only when called, after it has
        // been set below.
        ui::DocumentRegisterScreen *screenPtr = nullptr;
        // Stands in for all four line screens. It notes which document is open at the moment of
        // the call, and a non-empty `opened` also tells the test that the opener was reached.
        auto record = [&](Session &s, QWidget *) {
            opened = s.doc.open.codedok;
            registerMinimised = screenPtr->isMinimized();
        };
        openers.acquisition = record;
        openers.disposal = record;
        openers.disposalByNumber = record;
        openers.valueCorrection = record;
        ui::DocumentRegisterScreen screen(t.session(), openers);
        screenPtr = &screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        QString shownCaption;
        onModalNamed(dialog, [&](QWidget *w) {
            shownCaption = w->windowTitle();
            // One document exists already, so the dialog must propose the next number, 2.
            QCOMPARE(fieldAt(w, 0)->text(), QStringLiteral("2"));
            fieldAt(w, 2)->setText(QStringLiteral("moj opis"));
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        screen.newButton(documents::NewKind(kind))->click();
        QTRY_VERIFY(!opened.isEmpty());
        QVERIFY(opened.endsWith(suffix));
        QVERIFY(!registerMinimised); // a new document opens without minimising the register
        QCOMPARE(shownCaption, caption);
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT imetem FROM tem WHERE brojtem = 2")), QStringLiteral("moj opis"));
        // The session's current record in `tem` must be the new document, not merely some row with
        // the right description.
        QCOMPARE(t->view(Table::tem).current(), t.db().scalarInt(QStringLiteral("SELECT recno FROM tem WHERE brojtem = 2")));
        // True for both disposals, because "*ra" ends in "ra" as well. They begin with one line
        // already in place, and since document 1 has none, the count over the whole table is that
        // line alone.
        if (suffix.endsWith(QLatin1String("ra")))
            QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")), 1);
    }

    // The proposed description names the date typed in the dialog, on leaving the date and on "OK".
    void proposedDescriptionTakesTypedDate_data()
    {
        QTest::addColumn<bool>("leaveDate");
        QTest::newRow("date left with Tab") << true;
        QTest::newRow("OK straight from the date") << false;
    }
    void proposedDescriptionTakesTypedDate()
    {
        QFETCH(bool, leaveDate);
        TestSession t;
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QString shown;
        onModalNamed(QStringLiteral("novitemprimka"), [&](QWidget *w) {
            // Before anything is typed, the description carries the proposed date. Typing
            // 05/11/2026 must turn it into "primka 5/11/2026", with the day written without its
            // leading zero.
            QCOMPARE(fieldAt(w, 2)->text(), QStringLiteral("primka 22/12/2026"));
            // Leaving the date is a focus change: the dialog must hold the focus first.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit *date = fieldAt(w, 1);
            date->setFocus();
            date->selectAll();
            QTest::keyClicks(date, QStringLiteral("05/11/2026"));
            // The two rows take different paths. Tab moves the focus, so the description must
            // already be new when it is read here. Without Tab, click() from code does not move
            // the focus, so the date field is never left and "OK" itself has to bring the
            // description up to date.
            if (leaveDate) {
                QTest::keyClick(date, Qt::Key_Tab);
                shown = fieldAt(w, 2)->text();
            }
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        screen.newButton(documents::NewKind::Acquisition)->click();
        QTRY_COMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 1);
        if (leaveDate)
            QCOMPARE(shown, QStringLiteral("primka 5/11/2026"));
        QCOMPARE(t.db().scalarText(QStringLiteral("SELECT imetem FROM tem")), QStringLiteral("primka 5/11/2026"));
    }

    void numberTakenKeepsDialogOpen()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        bool stillOpen = false;
        onModalNamed(QStringLiteral("novitemprimka"), [&](QWidget *w) {
            // Overwrites the proposed number with 1, which the document added above already has.
            fieldAt(w, 0)->setText(QStringLiteral("1"));
            buttonWithText(w, QStringLiteral("OK"))->click();
            // Read straight after the click: an accepted dialog would be hidden by now. The dialog
            // is then closed with "X", so the number of documents must stay at 1.
            stillOpen = w->isVisible();
            buttonWithText(w, QStringLiteral("X"))->click();
        });
        screen.newButton(documents::NewKind::Acquisition)->click();
        QTRY_VERIFY(stillOpen);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Broj već postoji."));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), 1);
    }

    void missingScreenIsSaidAndOpenMinimises()
    {
        TestSession t;
        const QString ra = t.addDocument(QStringLiteral("ra"), QDate(2026, 12, 20));
        const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2026, 12, 21));
        // An empty line serves as a marker: if the refused document had been opened or tidied up
        // after all, the count of its lines could change.
        t.addLine(pr, QString(), QDate(2026, 12, 21), d("0"), d("0"));
        ui::DocumentRegisterScreen *screenPtr = nullptr;
        bool minimised = false, disabled = false;
        ui::LineScreenOpeners openers;
        // Only disposals get an opener here, which leaves the acquisition without a screen. The
        // states are taken inside the opener because the register is minimised and disabled just
        // while it runs; both must be undone by the time the click returns.
        openers.disposal = [&](Session &, QWidget *) {
            minimised = screenPtr->isMinimized();
            disabled = !screenPtr->isEnabled();
        };
        ui::DocumentRegisterScreen screen(t.session(), openers);
        screenPtr = &screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Row 0 is the acquisition (number 2): no screen for it yet.
        buttonWithText(&screen, QStringLiteral("otvori"))->click();
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Prozor za stavke ove vrste temeljnice još nije dostupan."));
        QCOMPARE(documents::temstavki(t.session(), pr), 1); // not opened: its lines are left as they are
        screen.grid()->setCurrentIndex(screen.grid()->model()->index(1, 0));
        buttonWithText(&screen, QStringLiteral("otvori"))->click();
        QVERIFY(minimised);
        QVERIFY(disabled);
        QVERIFY(screen.isEnabled());
        QVERIFY(!screen.isMinimized());
        QCOMPARE(t->doc.open.codedok, ra);
    }

    void deleteAndSearchFromTheRegister()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1));
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 2));
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Registered ahead of F3, which opens this search window. The search is for document 1,
        // the older one, which stands below document 2 in the list.
        onModalNamed(QStringLiteral("trazitem"), [&](QWidget *w) {
            fieldAt(w, 0)->setText(QStringLiteral("1"));
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        QTest::keyClick(&screen, Qt::Key_F3);
        QTRY_COMPARE(screen.grid()->currentRecno(), qint64(1));
        QCOMPARE(t->doc.trazi03, QStringLiteral("1"));
        // The answer has to be queued before F7, because the question is put and answered within
        // the key press.
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        // The search dialog took the activation, so the register must be the active window again
        // before it is sent the next key.
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F7);
        QCOMPARE(t.prompter().questions.size(), 1);
        QCOMPARE(t.prompter().questions.last(), QStringLiteral("Zaista želite poništiti temeljnicu 1 ?"));
        QCOMPARE(screen.grid()->model()->rowCount(), 1);
    }

    // A number typed in place that another document has goes back with "Broj već postoji.";
    // where older data shares a number, F7 deletes the selected document and its lines only.
    void numberInPlaceAndDeleteOfTheSelected()
    {
        TestSession t;
        const QString count = t.addDocument(QStringLiteral("in"), QDate(2026, 3, 1), QStringLiteral("inventura"));
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        // Six lines with 20 in the last argument give the document total of 120 checked at the
        // end. Both the count and the total would change if the deletion took lines from the wrong
        // document.
        for (int i = 0; i < 6; ++i)
            t.addLine(am, QString::number(i + 1), QDate(2026, 12, 31), d("1"), d("100"), d("20"));
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ui::Grid *grid = screen.grid();
        // Row 0 is the depreciation (number 2), row 1 the count (number 1).
        typeIntoGridCell(grid, 1, 0, QStringLiteral("2"));
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Broj već postoji."));
        QCOMPARE(t.prompter().messages.last().title, QStringLiteral("temeljnice"));
        QCOMPARE(cell(grid, 1, 0), QStringLiteral("1"));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE brojtem = 2")), qint64(1));
        // A closed cell editor is deleted only when control returns to the event loop, which has
        // not happened here. Flushing the deferred deletions keeps the old editor from being
        // present beside the new one in the second edit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first cell editor
        typeIntoGridCell(grid, 1, 0, QStringLiteral("7"));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT brojtem FROM tem WHERE codedok = '%1'").arg(count)), qint64(7));
        // Still the one message from the refused number 2: changing the number to 7 raised no
        // objection.
        QCOMPARE(t.prompter().messages.size(), 1);

        // Older data: both documents numbered 2.
        t.db().exec(QStringLiteral("UPDATE tem SET brojtem = 2 WHERE codedok = '%1'").arg(count));
        grid->refresh();
        // With equal numbers the row is looked up by its description instead of relying on a fixed
        // order.
        const int countRow = cell(grid, 0, 2) == QLatin1String("inventura") ? 0 : 1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(countRow, 0));
        // Confirms by document code that the right record is selected, since the number 2 now fits
        // both documents and the question asked by F7 shows only the number.
        QCOMPARE(t.store().read(Table::tem, grid->currentRecno()).value(QStringLiteral("codedok")).toString(), count);
        t.prompter().confirmAnswers = {QStringLiteral("Da")};
        QTest::keyClick(&screen, Qt::Key_F7);
        QCOMPARE(t.prompter().questions.last(), QStringLiteral("Zaista želite poništiti temeljnicu 2 ?"));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("amortizacija 2026"));
        QCOMPARE(documents::temstavki(t.session(), am), qint64(6));
        QCOMPARE(documents::documentTotal(t.session(), am), d("120"));
    }

    // "amortizacija": the dialog, the run, then the lines; a line typed in by hand, F12.
    void depreciationFromRegisterAndTypedLine()
    {
        TestSession t;
        depreciableAsset(t);
        shell::prepareDocuments(t.session());
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        // Filled inside the nested handlers and compared once the windows are closed. A failed
        // comparison in a handler would leave only that handler, and the test would go on with
        // windows still open.
        QString proposedDate, proposedYear, heading, total, totalAfter, named, kol;
        int rowsAfter = 0;
        QStringList accountRows;
        onModalNamed(QStringLiteral("novitem"), [&](QWidget *w) {
            proposedDate = fieldAt(w, 1)->text();
            proposedYear = fieldAt(w, 3)->text();
            QVERIFY(!buttonWithText(w, QStringLiteral("X"))->isVisible());
            // Registered before "OK" is clicked below, because the lines screen opens out of that
            // click while this handler is still running.
            onModalNamed(QStringLiteral("promet"), [&](QWidget *p) {
                // The cast is unchecked and rests on the object name "promet" belonging to this
                // screen class.
                auto *lines = static_cast<ui::DepreciationLinesScreen *>(p);
                heading = lines->headingLabel()->text();
                total = lines->totalLabel()->text();
                ui::Grid *grid = lines->grid();
                grid->setFocus();
                grid->setCurrentIndex(grid->model()->index(0, 0));
                QTest::keyClick(grid, Qt::Key_Down); // a new line at the end
                rowsAfter = grid->model()->rowCount();
                // Typing the asset code alone must fill in the rest of the line: the name "ormar"
                // and the quantity 1,000 are read back from columns 1 and 5.
                typeIntoGridCell(grid, 1, 0, QStringLiteral("5"));
                named = cell(grid, 1, 1);
                kol = cell(grid, 1, 5);
                // Moves off the hand-typed line before the total is read, so the figure covers a
                // line that has been left, not one still being worked on.
                grid->setCurrentIndex(grid->model()->index(0, 4));
                totalAfter = lines->totalLabel()->text();
                onModalNamed(QStringLiteral("zbrojracuni"), [&](QWidget *z) {
                    auto *totals = static_cast<ui::AccountTotalsDialog *>(z);
                    for (int i = 0; i < totals->list()->count(); ++i)
                        accountRows << totals->list()->item(i)->text().simplified();
                    z->close();
                });
                lines->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(lines));
                QTest::keyClick(lines, Qt::Key_F12);
                // A third, empty line is dropped when the screen closes.
                grid->setCurrentIndex(grid->model()->index(1, 0));
                QTest::keyClick(grid, Qt::Key_Down);
                lines->closeScreen();
            });
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        screen.newButton(documents::NewKind::Depreciation)->click();
        QTRY_VERIFY(!heading.isEmpty());
        QCOMPARE(proposedDate, QStringLiteral("22/12/2026"));
        QCOMPARE(proposedYear, QStringLiteral("2026"));
        // The heading joins the description "amortizacija 2026" and the document number 2; number
        // 1 is the acquisition from the fixture.
        QCOMPARE(heading, QStringLiteral("amortizacija 2026 2"));
        // 1000 × 20 % × 12/12, pro rata to December (month 12): 200.
        QCOMPARE(total, QStringLiteral("200,00"));
        QCOMPARE(rowsAfter, 2);
        QCOMPARE(named, QStringLiteral("ormar"));
        QCOMPARE(kol, QStringLiteral("1,000"));
        QCOMPARE(totalAfter, QStringLiteral("400,00")); // the hand line: 1000 × 20 % = 200
        // Both lines are for asset "5", whose account 0221 leads to 0292, so 200 and 200 fall
        // together in a single row.
        QCOMPARE(accountRows, QStringList{QStringLiteral("0292 400,00")});
        const QString codedok = t->doc.open.codedok;
        store::Statement st = t.db().prepare(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0 AND codedok = ?1"));
        st.bind(1, codedok);
        QVERIFY(st.step());
        // The calculated line and the hand-typed one. The empty third line must be gone, and the
        // acquisition line is left out by its different document code.
        QCOMPARE(st.integer(0), qint64(2));
        // The session's view of `promet` must not stay narrowed to one document after the lines
        // screen has closed.
        QVERIFY(t->view(Table::promet).filter().isEmpty());
    }

    // "amortizacija" for a year that has its depreciation: the window asks, naming the document;
    // "Ne" (the default) leaves the dialog open with nothing written, "Da" writes the second one.
    void secondDepreciationOfTheYearAsks()
    {
        TestSession t;
        depreciableAsset(t);
        t.addDocument(QStringLiteral("pr"), QDate(2026, 2, 1));
        // The third document, after the fixture's acquisition and the one from February. This is
        // why the question is expected to name number 3 and why three documents remain after "Ne".
        t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"), 2026);
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        bool openAfterNo = false;
        qint64 documentsAfterNo = 0;
        bool linesShown = false;
        onModalNamed(QStringLiteral("novitem"), [&](QWidget *w) {
            buttonWithText(w, QStringLiteral("OK"))->click(); // no answer queued: "Ne"
            openAfterNo = w->isVisible();
            documentsAfterNo = t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0"));
            // Registered only after the refusal has been recorded, so it waits for the lines
            // screen that follows the second "OK".
            onModalNamed(QStringLiteral("promet"), [&](QWidget *p) {
                linesShown = true;
                static_cast<ui::DepreciationLinesScreen *>(p)->closeScreen();
            });
            t.prompter().yesNoAnswers = {true};
            buttonWithText(w, QStringLiteral("OK"))->click();
        });
        screen.newButton(documents::NewKind::Depreciation)->click();
        QTRY_VERIFY(linesShown);
        QVERIFY(openAfterNo);
        QCOMPARE(documentsAfterNo, qint64(3));
        // Each click on "OK" must ask afresh with the same text, and the recorded defaults must be
        // "Ne" both times.
        QCOMPARE(t.prompter().questions,
                 QStringList(2, QStringLiteral("Za godinu 2026 već postoji temeljnica amortizacije broj 3 od 31/12/2026. "
                                               "Obračunati još jednom?")));
        QCOMPARE(t.prompter().yesNoDefaults, QList<bool>({false, false}));
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem WHERE deleted = 0")), qint64(4));
        // The second run covers the single asset again, so the new document holds one line.
        QCOMPARE(documents::temstavki(t.session(), t->doc.open.codedok), qint64(1));
    }

    void typedCodeOnLinesScreen()
    {
        TestSession t;
        depreciableAsset(t);
        const QString am = t.addDocument(QStringLiteral("am"), QDate(2026, 12, 31), QStringLiteral("amortizacija 2026"));
        t.addLine(am, QString(), QDate(2026, 12, 31), d("0"), d("0"));
        t.addLine(am, QStringLiteral("x"), QDate(2026, 12, 31), d("0"), d("0"));
        // The lines screen shows whatever document is open in the session, so it is opened before
        // the screen is built. Number 2 is the depreciation, because the fixture's acquisition
        // took number 1.
        documents::openDocument(t.session(), t.db().scalarInt(QStringLiteral("SELECT recno FROM tem WHERE brojtem = 2")));
        ui::DepreciationLinesScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ui::Grid *grid = screen.grid();
        const QModelIndex index = grid->model()->index(0, 0);
        grid->setCurrentIndex(index);
        grid->edit(index);
        // The view creates the editor as a child when editing begins, so it can be looked up only
        // after edit(). Selecting its text first makes the typed "5" replace the content instead
        // of adding to it.
        auto *editor = grid->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(cell(grid, 0, 1), QStringLiteral("ormar"));

        // F8 puts the asset chosen from the pick list into the current line.
        t.addAsset(QStringLiteral("6"), QStringLiteral("stolica"), QStringLiteral("0221"), QStringLiteral("G"));
        shell::prepareDocuments(t.session());
        // Picks the second entry, counting from 0: asset "6", added just above, comes after asset
        // "5". The choice is queued before F8 because the list is answered during the key press.
        t.prompter().pickIndex(1);
        QTest::keyClick(grid, Qt::Key_F8);
        QCOMPARE(t.prompter().picks.last().name, QStringLiteral("trazi2uni"));
        QCOMPARE(cell(grid, 0, 0), QStringLiteral("6"));
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("stolica"));
    }

    void listPrintOnEscape()
    {
        TestSession t;
        t.addDocument(QStringLiteral("pr"), QDate(2026, 1, 1), QStringLiteral("primka jedan"));
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        bool open = false;
        onModalNamed(QStringLiteral("ktem"), [&](QWidget *w) {
            // Escape must not close this window, so its visibility is read right after the key and
            // the window is then closed with its "X" button.
            QTest::keyClick(w, Qt::Key_Escape);
            open = w->isVisible();
            buttonWithText(w, QStringLiteral("X"))->click();
        });
        buttonWithText(&screen, QStringLiteral("piši"))->click();
        QTRY_VERIFY(open);
        QVERIFY(QFile::exists(t.path(QStringLiteral("temeljnice.html"))));
    }

    void depreciationYearMessage()
    {
        TestSession t;
        ui::DocumentRegisterScreen screen(t.session(), {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QString yearAfter;
        onModalNamed(QStringLiteral("novitem"), [&](QWidget *w) {
            // Focus moves only within the active window; under load the dialog can be shown first.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit *year = fieldAt(w, 3);
            year->setFocus();
            year->selectAll();
            QTest::keyClicks(year, QStringLiteral("1999"));
            // The year is checked when its field loses the focus, so moving to the description
            // triggers both the message and the return to 2026. The text is read only after that
            // move.
            fieldAt(w, 2)->setFocus();
            yearAfter = year->text();
            w->close();
        });
        screen.newButton(documents::NewKind::Depreciation)->click();
        QTRY_COMPARE(yearAfter, QStringLiteral("2026"));
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("Neispravna godina"));
        // Counts deleted rows too, so closing the dialog must have left no trace of a document.
        QCOMPARE(t.db().scalarInt(QStringLiteral("SELECT count(*) FROM tem")), 0);
    }
};

// Supplies main() with a QApplication and runs the slots. As the Q_OBJECT class is declared in a
// .cpp, the generated moc code has to be included after it for its meta-object to be defined.
QTEST_MAIN(TestDocumentScreens)
#include "tst_documentscreens.moc"
