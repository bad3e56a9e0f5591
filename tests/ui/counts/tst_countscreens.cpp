#include "common/buttonenterkey.h"
#include "common/grid.h"
#include "common/pickdialog.h"
#include "counts/countlines.h"
#include "counts/countreaders.h"
#include "counts/countreading.h"
#include "counts/countscreen.h"
#include "counts/countscreens.h"
#include "counts/scannerdialog.h"
#include "documents/documentregisterscreen.h"
#include "documents/linescreenopeners.h"
#include "fixtures/documentlines.h"
#include "fixtures/heldjob.h"
#include "fixtures/modal.h"
#include "fixtures/registerrows.h"
#include "shell/menuprep.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs `fn` on the first modal window named `name` once it is open; closed after 5 s if still open,
// so that a failing check inside `fn` ends the test instead of hanging it.
void onModalNamed(const QString &name, std::function<void(QWidget *)> fn)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != name)
            return;
        timer->stop();
        timer->deleteLater();
        QTimer::singleShot(5000, modal, [modal] { modal->close(); });
        fn(modal);
    });
    timer->start();
}

QString cell(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

bool ticked(ui::Grid *grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The rows of the grid as "column1|column2|…" from column `from` on, the columns shown only.
QStringList rows(ui::Grid *grid, int from = 1)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = from; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                cells << cell(grid, r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Ticks or unticks the check cell (row, column) from the keyboard, as the user does with Space.
void toggle(ui::Grid *grid, int row, int column)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_Space);
}

// Types `text` into the cell (row, column) of the grid the way a user or a keyboard-wedge scanner
// does: every key goes to the widget that has the focus (the grid, then the cell's editor the first
// key opened), and Enter ends it.
void typeKeys(ui::Grid *grid, int row, int column, const QString &text)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target == grid || target->parentWidget() == grid->viewport());
        QTest::keyClick(target, c.toLatin1());
    }
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    QVERIFY(editor);
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(open.isNull());
}

void saveShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("OSA_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Two locations, the first ticked for the count screens, and an asset of stock 5 with 2 pieces at
// each location (the fifth is unassigned).
void twoRooms(TestSession &ts)
{
    const qint64 first = ts.addLocation(QStringLiteral("000001"), u("Zbornica"));
    ts.store().update(Table::tecaj, first, {{QStringLiteral("printaj1"), true}});
    ts.addLocation(QStringLiteral("000002"), u("Knjižnica"));
    assetWithStock(ts, QStringLiteral("000005"), "5", u("Računalo"));
    placeRow(ts, QStringLiteral("000005"), QStringLiteral("000001"), "2");
    placeRow(ts, QStringLiteral("000005"), QStringLiteral("000002"), "2");
    shell::prepareDocuments(ts.session());
}

// The count by code of twoRooms, opened as the register opens a new count.
QString openCountByCode(TestSession &ts)
{
    documents::NewDocumentFields f = documents::proposeDocument(ts.session(), documents::NewKind::Count);
    const counts::CountCreation created = counts::createCount(ts.session(), counts::CountKind::ByCode, f);
    if (!created.created)
        qWarning() << created.message.text;
    return created.codedok;
}

QString promet(TestSession &ts, qint64 recno, const char *field)
{
    return lineField(ts, recno, field).toString();
}

qint64 lineAt(TestSession &ts, const QString &codedok, const QString &sifratec)
{
    store::Statement st = ts.db().prepare(QStringLiteral("SELECT recno FROM promet WHERE deleted = 0 AND codedok = ?1 "
                                                         "AND sifratec = ?2 ORDER BY recno LIMIT 1"));
    st.bind(1, codedok).bind(2, sifratec);
    return st.step() ? st.integer(0) : 0;
}

} // namespace

class TstCountScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ui::installButtonEnterKey(*qApp); }
    void scannerDialog();
    void countFromRegisterTicksLocationAndReadsScanner();
    void openedFromRegisterMinimisesIt();
    void countByNumberFromRegisterReadsScanner();
    void movingTickedLines();
    void typingACount();
    void fileReadingTellsBadLines();
    void controlsAndTheirQuestions();
    void countByNumberAddAndDelete();
    void writeBackSaysChangesAndNumbersLeftOut();
    void scannedCodesOfNoAssetAreNotPlaced();
    void reopenedCountShowsWhereNewLinesGo();
};

namespace {

// Gives `button` the focus as Tab would and presses Enter on it (its window active again after a
// dialog).
void enterOn(QPushButton *button)
{
    button->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(button->window()));
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    QTest::keyClick(button, Qt::Key_Return);
}

// The scanner read through metrologic from the keyboard: Enter on the focused button opens it, the
// records are typed one a line and "OK" takes them.
void scanFromKeyboard(ui::CountScreen *screen, const QStringList &records)
{
    onModalNamed(QStringLiteral("metrologic"), [records](QWidget *m) {
        auto *scanner = qobject_cast<ui::ScannerDialog *>(m);
        QVERIFY(scanner);
        for (const QString &record : records) {
            QTest::keyClicks(scanner->textBox(), record);
            QTest::keyClick(scanner->textBox(), Qt::Key_Return);
        }
        scanner->okButton()->click();
    });
    enterOn(screen->scannerButton());
}

} // namespace

// metrologic: the three instructions, the box focused from the start; a scanner's Enter starts a
// new line and never closes; "OK" hands the text on, "X" abandons it.
void TstCountScreens::scannerDialog()
{
    ui::ScannerDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), u("metrologic"));
    QCOMPARE(labelTexts(&dialog), (QStringList{u("stavite čitač u postolje ili odskanirajte \"Transmit All Records\""),
                                               u("ako su očitani podaci u redu kliknite na OK"),
                                               u("ako nisu dignite čitač iz postolja i kliknite na X")}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.textBox()));
    QTest::keyClicks(dialog.textBox(), QStringLiteral("000005Q3"));
    QTest::keyClick(dialog.textBox(), Qt::Key_Return);
    QTest::keyClicks(dialog.textBox(), QStringLiteral("000006"));
    QTest::keyClick(dialog.textBox(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    saveShot(&dialog, "metrologic");
    dialog.okButton()->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.text(), std::optional<QString>(QStringLiteral("000005Q3\n000006\n")));

    ui::ScannerDialog abandoned(nullptr);
    abandoned.show();
    QVERIFY(QTest::qWaitForWindowActive(&abandoned));
    QTest::keyClicks(abandoned.textBox(), QStringLiteral("000005"));
    QCOMPARE(abandoned.cancelButton()->text(), u("X"));
    abandoned.cancelButton()->click();
    QVERIFY(!abandoned.text());
}

// "inventura po šiframa" from the register: the dialog, the count screen on the first location; a
// location ticked becomes the current one and shows its lines; a scanner text through metrologic
// counts the first uncounted line of the asset.
void TstCountScreens::countFromRegisterTicksLocationAndReadsScanner()
{
    TestSession ts;
    twoRooms(ts);
    ui::DocumentRegisterScreen reg(ts.session(), ui::lineScreenOpeners());
    reg.show();
    QVERIFY(QTest::qWaitForWindowActive(&reg));
    QPushButton *button = reg.newButton(documents::NewKind::Count);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), u("inventura po šiframa"));

    bool ran = false;
    QStringList before, afterTick, afterScan, headers;
    QString caption, heading, current;
    onModalNamed(QStringLiteral("noviteminv"), [&](QWidget *w) {
        QCOMPARE(w->windowTitle(), u("nova inventura"));
        onModalNamed(QStringLiteral("prometinv"), [&](QWidget *s) {
            auto *screen = qobject_cast<ui::CountScreen *>(s);
            QVERIFY(screen);
            ran = true;
            QVERIFY(QTest::qWaitForWindowActive(screen));
            caption = screen->windowTitle();
            heading = screen->headingLabel()->text();
            ui::Grid *grid = screen->grid();
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            before = rows(grid);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));

            // The second location ticked: it becomes the current one and its line is shown too.
            ui::Grid *locations = screen->locationGrid();
            QCOMPARE(rows(locations), (QStringList{u("000001|Zbornica"), u("000002|Knjižnica")}));
            toggle(locations, 1, 0);
            QTRY_COMPARE(grid->model()->rowCount(), 2);
            QVERIFY(ticked(locations, 1, 0));
            current = ts->counts.sifratec;
            QCOMPARE(screen->currentLocationLabel()->text(), u("lokacija: 000002 Knjižnica"));
            afterTick = rows(grid);
            saveShot(screen, "prometinv");

            onModalNamed(QStringLiteral("metrologic"), [&](QWidget *m) {
                auto *scanner = qobject_cast<ui::ScannerDialog *>(m);
                QVERIFY(scanner);
                QTest::keyClicks(scanner->textBox(), QStringLiteral("000005Q3"));
                QTest::keyClick(scanner->textBox(), Qt::Key_Return);
                scanner->okButton()->click();
            });
            QTest::mouseClick(screen->scannerButton(), Qt::LeftButton);
            afterScan = rows(grid);
            QCOMPARE(screen->scannerButton()->text(), u("upiši stanja iz barcode čitača"));
            QCOMPARE(screen->focusWidget(), static_cast<QWidget *>(grid));
            buttonWithText(screen, u("X"))->click();
        });
        buttonWithText(w, QStringLiteral("OK"))->click();
    });
    button->click();
    QTRY_VERIFY(ran);
    QCOMPARE(caption, u("obračun inventure"));
    QVERIFY(heading.startsWith(u("inventura ")));
    QCOMPARE(headers, (QStringList{QString(), u("šifra"), u("naziv"), u("po bilanci"), u("po inventuri")}));
    // The line of the ticked location, counted equal to the books.
    QCOMPARE(before, QStringList{u("000005|Računalo|2,00|2,00")});
    QCOMPARE(current, QStringLiteral("000002"));
    QCOMPARE(afterTick, (QStringList{u("000005|Računalo|2,00|2,00"), u("000005|Računalo|2,00|2,00")}));
    // The scanner clears the shown counts, then Q3 goes to the first uncounted line of the asset.
    QCOMPARE(afterScan, (QStringList{u("000005|Računalo|2,00|3,00"), u("000005|Računalo|2,00|0,00")}));
    QTRY_VERIFY(reg.isVisible());
}

// "otvori" of a count: the register is minimised and disabled while the count screen is open,
// then enabled and restored; the screen opens on the first ticked location.
void TstCountScreens::openedFromRegisterMinimisesIt()
{
    TestSession ts;
    twoRooms(ts);
    const QString codedok = openCountByCode(ts);
    ts->counts.sifratec = QStringLiteral("000002");
    ui::DocumentRegisterScreen reg(ts.session(), ui::lineScreenOpeners());
    reg.show();
    QVERIFY(QTest::qWaitForWindowActive(&reg));
    bool minimised = false, disabled = false;
    QString current;
    onModalNamed(QStringLiteral("prometinv"), [&](QWidget *s) {
        minimised = reg.isMinimized();
        disabled = !reg.isEnabled();
        current = ts->counts.sifratec;
        qobject_cast<ui::Screen *>(s)->closeScreen();
    });
    QTest::mouseClick(buttonWithText(&reg, u("otvori")), Qt::LeftButton);
    QVERIFY(minimised);
    QVERIFY(disabled);
    QCOMPARE(current, QStringLiteral("000001"));
    QVERIFY(reg.isEnabled());
    QVERIFY(!reg.isMinimized());
    QCOMPARE(ts->doc.open.codedok, codedok);
}

// "inventura po inv.brojevima" opens prometinv1 on the numbers; a number scanned twice counts the
// number's line, then adds a second line for it.
void TstCountScreens::countByNumberFromRegisterReadsScanner()
{
    TestSession ts;
    twoRooms(ts);
    numberRow(ts, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
    ui::DocumentRegisterScreen reg(ts.session(), ui::lineScreenOpeners());
    reg.show();
    QVERIFY(QTest::qWaitForWindowActive(&reg));
    QString screenName;
    QStringList before, after;
    QList<bool> counted;
    onModalNamed(QStringLiteral("noviteminv"), [&](QWidget *w) {
        onModalNamed(QStringLiteral("prometinv1"), [&](QWidget *s) {
            auto *screen = qobject_cast<ui::CountScreen *>(s);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitForWindowActive(screen));
            screenName = screen->objectName();
            ui::Grid *grid = screen->grid();
            before = rows(grid);
            onModalNamed(QStringLiteral("metrologic"), [&](QWidget *m) {
                auto *scanner = qobject_cast<ui::ScannerDialog *>(m);
                for (int i = 0; i < 2; ++i) {
                    QTest::keyClicks(scanner->textBox(), QStringLiteral("000005/1"));
                    QTest::keyClick(scanner->textBox(), Qt::Key_Return);
                }
                QTest::mouseClick(scanner->okButton(), Qt::LeftButton);
            });
            QTest::mouseClick(screen->scannerButton(), Qt::LeftButton);
            after = rows(grid);
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                counted << ticked(grid, r, 4);
            screen->closeScreen();
        });
        buttonWithText(w, QStringLiteral("OK"))->click();
    });
    reg.newButton(documents::NewKind::CountByNumber)->click();
    QTRY_COMPARE(screenName, QStringLiteral("prometinv1"));
    QCOMPARE(before, QStringList{u("000005/1|Računalo||")});
    QCOMPARE(after, (QStringList{u("000005/1|Računalo||"), u("000005/1|Računalo||")}));
    QCOMPARE(counted, (QList<bool>{true, true}));
}

// "preseli označene": nothing ticked at the current location, the same location, a double click
// and the close box (no move), then "OK" on the other location.
void TstCountScreens::movingTickedLines()
{
    TestSession ts;
    twoRooms(ts);
    const QString codedok = openCountByCode(ts);
    ui::CountScreen screen(ts.session(), false);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->rowCount(), 1);
    QPushButton *move = buttonWithText(&screen, u("preseli označene"));
    QTest::mouseClick(move, Qt::LeftButton);
    QCOMPARE(ts.prompter().lastMessage(), u("nema označenih."));

    toggle(grid, 0, 0);
    QVERIFY(ticked(grid, 0, 0));
    const qint64 line = grid->currentRecno();
    // The dialog: the locations as code and name; "OK" on the current location.
    QStringList shown;
    QString dialogCaption;
    onModalNamed(QStringLiteral("preseli1"), [&](QWidget *w) {
        auto *dialog = qobject_cast<ui::PickDialog *>(w);
        QVERIFY(dialog);
        dialogCaption = dialog->windowTitle();
        for (const PickRow &r : dialog->rows())
            shown << r.text.simplified();
        QVERIFY(!dialog->cancelButton());
        saveShot(dialog, "preseli1");
        dialog->okButton()->click();
    });
    QTest::mouseClick(move, Qt::LeftButton);
    QCOMPARE(dialogCaption, u("preseli označene u..."));
    QCOMPARE(shown, (QStringList{u("000001 Zbornica"), u("000002 Knjižnica")}));
    QCOMPARE(ts.prompter().lastMessage(), u("ista lokacija."));
    QCOMPARE(promet(ts, line, "sifratec"), QStringLiteral("000001"));

    // A double click on the other location only highlights it; the close box moves nothing.
    bool stayed = false;
    onModalNamed(QStringLiteral("preseli1"), [&](QWidget *w) {
        auto *dialog = qobject_cast<ui::PickDialog *>(w);
        QTreeView *list = dialog->list();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        stayed = dialog->isVisible() && dialog->currentRow() == 1;
        dialog->close();
    });
    const int messages = ts.prompter().messages.size();
    QTest::mouseClick(move, Qt::LeftButton);
    QVERIFY(stayed);
    QCOMPARE(ts.prompter().messages.size(), messages);
    QCOMPARE(promet(ts, line, "sifratec"), QStringLiteral("000001"));

    // "OK" on the other location moves the ticked line; its old location is kept.
    onModalNamed(QStringLiteral("preseli1"), [&](QWidget *w) {
        auto *dialog = qobject_cast<ui::PickDialog *>(w);
        dialog->setCurrentRow(1);
        QTest::keyClick(dialog->list(), Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Tab); // nothing but the grid has the keys
    QTest::mouseClick(move, Qt::LeftButton);
    QCOMPARE(promet(ts, line, "sifratec"), QStringLiteral("000002"));
    QCOMPARE(promet(ts, line, "sifratecol"), QStringLiteral("000001"));
    QCOMPARE(lineAt(ts, codedok, QStringLiteral("000001")), qint64(0));
    QCOMPARE(screen.focusWidget(), static_cast<QWidget *>(grid));
}

// "po inventuri" typed into: entering selects the whole content, so the typed count replaces it;
// a keyboard-wedge scanner typing a code into "šifra" of a new row works like typing, and moving
// on completes the new line (key, code, date, the current location).
void TstCountScreens::typingACount()
{
    TestSession ts;
    twoRooms(ts);
    const QString codedok = openCountByCode(ts);
    ui::CountScreen screen(ts.session(), false);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->columnCount(), 6);
    QCOMPARE(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable, Qt::NoItemFlags);

    // F2 opens the editor with the count selected; a typed count replaces it.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 4));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), editor->text());
    QVERIFY(!editor->text().isEmpty());
    QTest::keyClick(editor, Qt::Key_Escape);
    typeKeys(grid, 0, 4, QStringLiteral("7"));
    QCOMPARE(cell(grid, 0, 4), u("7,00"));
    const qint64 first = grid->currentRecno();
    QCOMPARE(lineField(ts, first, "kolinv").value<Decimal>(), d("7"));

    // Down on the last row appends a line; the scanner types its code into "šifra".
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->model()->rowCount(), 2);
    typeKeys(grid, 1, 1, QStringLiteral("000005"));
    QCOMPARE(cell(grid, 1, 2), u("Računalo"));
    const qint64 added = grid->currentRecno();
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(promet(ts, added, "codedok"), codedok);
    QCOMPARE(promet(ts, added, "sifratec"), QStringLiteral("000001"));
    QCOMPARE(promet(ts, added, "codepro").size(), 10);
    QCOMPARE(lineField(ts, added, "datum").toDate(), ts->doc.open.datumtem);

    // Tab leaves the lines for the locations, Shift+Tab comes back.
    grid->setCurrentIndex(grid->model()->index(1, 4));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(screen.locationGrid()));
    screen.locationGrid()->setCurrentIndex(screen.locationGrid()->model()->index(0, 0));
    QTest::keyClick(screen.locationGrid(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
}

// "upiši iz datoteke": the file dialog in korpathizvodi (remembered), the caption back at the end,
// and the lines that cannot be read told with their count and numbers.
void TstCountScreens::fileReadingTellsBadLines()
{
    TestSession ts;
    twoRooms(ts);
    openCountByCode(ts);
    QFile file(ts.path(QStringLiteral("brojanje.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("000005;1\n;4\n000005;x\n000005\n");
    file.close();
    ts->settings().setText(QStringLiteral("korpathizvodi"), QString());
    ui::CountScreen screen(ts.session(), false);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ts.prompter().fileAnswers = {file.fileName()};
    // While it reads, the button shows the line being read: the reading is held once it has
    // reported the last line until the button shows it.
    test::HeldJob held([](JobControl &job, qint64) { return job.state().label == QStringLiteral("4"); });
    QStringList captions;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        if (captions.isEmpty() || captions.last() != screen.fileButton()->text())
            captions << screen.fileButton()->text();
        if (held.held() && screen.fileButton()->text() == QStringLiteral("4"))
            held.release();
    });
    watch.start();
    QTest::mouseClick(screen.fileButton(), Qt::LeftButton);
    watch.stop();
    QVERIFY(captions.contains(QStringLiteral("4"))); // the last line read
    QCOMPARE(ts.prompter().fileFolders.size(), 1);
    QCOMPARE(screen.fileButton()->text(), u("upiši iz datoteke"));
    QVERIFY(ts.prompter().lastMessage().contains(counts::unreadableSummary({2, 3})));
    QCOMPARE(QDir(ts->settings().text(QStringLiteral("korpathizvodi"))).absolutePath(), QDir(ts.folder()).absolutePath());
    QCOMPARE(ts.prompter().fileFolders.size(), 1);

    ts.prompter().fileAnswers = {QString()}; // the file dialog closed: nothing happens
    QTest::mouseClick(screen.fileButton(), Qt::LeftButton);
    QCOMPARE(QDir(ts.prompter().fileFolders.last()).absolutePath(), QDir(ts.folder()).absolutePath());
}

// "prikaži sve", the two orders, "označi sve", "dodaj osa" (F8), "briši stanja po inventuri", the
// write-back with its question, and the two printouts (F11 and "ispiši razlike") on their dialogs.
void TstCountScreens::controlsAndTheirQuestions()
{
    TestSession ts;
    twoRooms(ts);
    const QString codedok = openCountByCode(ts);
    ui::CountScreen screen(ts.session(), false);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->rowCount(), 1);

    // "prikaži sve": every line of the document, the unassigned one too, each with its location;
    // the setting is kept.
    QCOMPARE(rows(grid), (QStringList{u("000005|Računalo|2,00|2,00")}));
    screen.showAllBox()->setFocus();
    QTest::keyClick(screen.showAllBox(), Qt::Key_Space);
    QCOMPARE(grid->model()->rowCount(), 3);
    QVERIFY(ts->settings().flag(QStringLiteral("korprikazisve")));
    QCOMPARE(screen.focusWidget(), static_cast<QWidget *>(grid));
    QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), u("lokacija"));
    QStringList shownAll = rows(grid, 5);
    shownAll.sort();
    QCOMPARE(shownAll, (QStringList{QString(), u("000001"), u("000002")}));
    QTest::keyClick(screen.showAllBox(), Qt::Key_Space);
    QCOMPARE(rows(grid), (QStringList{u("000005|Računalo|2,00|2,00")}));
    QTest::keyClick(screen.showAllBox(), Qt::Key_Space);
    QCOMPARE(grid->model()->rowCount(), 3);

    QTest::mouseClick(buttonWithText(&screen, u("redoslijed unosa")), Qt::LeftButton);
    QCOMPARE(ts->settings().number(QStringLiteral("kororderinv")), d("0"));
    QTest::mouseClick(buttonWithText(&screen, u("redoslijed po šifri")), Qt::LeftButton);
    QCOMPARE(ts->settings().number(QStringLiteral("kororderinv")), d("1"));

    QTest::mouseClick(buttonWithText(&screen, u("označi sve")), Qt::LeftButton);
    QVERIFY(ticked(grid, 0, 0) && ticked(grid, 1, 0) && ticked(grid, 2, 0));
    QTest::mouseClick(buttonWithText(&screen, u("odznači sve")), Qt::LeftButton);
    QVERIFY(!ticked(grid, 0, 0) && !ticked(grid, 1, 0) && !ticked(grid, 2, 0));

    // F8 is "dodaj osa": the asset chosen from trazi2prometd becomes the current line.
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    pickKey(ts.prompter(), QStringLiteral("000005"));
    QTest::keyClick(grid, Qt::Key_F8);
    QCOMPARE(ts.prompter().picks.last().name, QStringLiteral("trazi2prometd"));
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(promet(ts, grid->currentRecno(), "sifratec"), QStringLiteral("000001"));

    // "briši stanja po inventuri" only on "Da".
    ts.prompter().confirmAnswers = {QStringLiteral("X")};
    QTest::mouseClick(buttonWithText(&screen, u("briši stanja po inventuri")), Qt::LeftButton);
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite izbrisati stanja po inventuri?"));
    QCOMPARE(cell(grid, 0, 4), u("2,00"));
    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    QTest::mouseClick(buttonWithText(&screen, u("briši stanja po inventuri")), Qt::LeftButton);
    QCOMPARE(cell(grid, 0, 4), u("0,00"));

    // The write-back of the counts, only on "Da": the one counted line is the new assignment.
    typeKeys(grid, 0, 4, QStringLiteral("4"));
    const QString sifratec = promet(ts, grid->currentRecno(), "sifratec");
    ts.prompter().confirmAnswers = {QStringLiteral("X")};
    QPushButton *counted = buttonWithText(&screen, u("upiši na lokacije stanje po inventuri"));
    QTest::mouseClick(counted, Qt::LeftButton);
    QCOMPARE(ts.prompter().questions.last(), u("upis stanja na lokacije prema inventuri?"));
    QCOMPARE(placeRows(ts, QStringLiteral("000005")), (QStringList{u("000001×2"), u("000002×2")}));
    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    QTest::mouseClick(counted, Qt::LeftButton);
    QCOMPARE(placeRows(ts, QStringLiteral("000005")), QStringList{sifratec + u("×4")});
    QCOMPARE(ts->doc.open.codedok, codedok);

    // The two printouts, each on its own dialog.
    QStringList dialogs;
    const auto closeIt = [&](QWidget *w) {
        dialogs << w->objectName();
        w->close();
    };
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    onModalNamed(QStringLiteral("kprometinv1"), closeIt);
    QTest::keyClick(grid, Qt::Key_F11);
    onModalNamed(QStringLiteral("kprometinv"), closeIt);
    QTest::mouseClick(buttonWithText(&screen, u("ispiši razlike")), Qt::LeftButton);
    QCOMPARE(dialogs, (QStringList{QStringLiteral("kprometinv1"), QStringLiteral("kprometinv")}));
    QCOMPARE(screen.focusWidget(), static_cast<QWidget *>(grid));

    // "briši" (F7) deletes the ticked lines that are shown, only on "Da".
    toggle(grid, 0, 0);
    toggle(grid, 1, 0);
    ts.prompter().confirmAnswers = {QStringLiteral("X")};
    QTest::mouseClick(buttonWithText(&screen, u("briši")), Qt::LeftButton);
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite poništiti označene?"));
    QCOMPARE(grid->model()->rowCount(), 4);
    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(grid, Qt::Key_F7);
    QCOMPARE(grid->model()->rowCount(), 2);
    QVERIFY(!ticked(grid, 0, 0) && !ticked(grid, 1, 0));
}

// prometinv1: its columns, "dodaj" with the inventory-number pick list and "briši" of the current
// line with its question.
void TstCountScreens::countByNumberAddAndDelete()
{
    TestSession ts;
    twoRooms(ts);
    numberRow(ts, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
    numberRow(ts, QStringLiteral("000005/2"), QStringLiteral("000005"), QStringLiteral("000002"));
    documents::NewDocumentFields f = documents::proposeDocument(ts.session(), documents::NewKind::CountByNumber);
    const counts::CountCreation created = counts::createCount(ts.session(), counts::CountKind::ByNumber, f);
    QVERIFY(created.created);
    ts->settings().setFlag(QStringLiteral("korprikazisve"), true);
    counts::showCountLines(ts.session());
    ui::CountScreen screen(ts.session(), true);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.objectName(), QStringLiteral("prometinv1"));
    QCOMPARE(screen.windowTitle(), u("obračun inventure"));
    QVERIFY(screen.showAllBox()->isChecked());
    QVERIFY(buttonWithText(&screen, u("redoslijed po broju")));
    QVERIFY(!buttonWithText(&screen, u("dodaj osa")));
    ui::Grid *grid = screen.grid();
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), u("inv. broj"));
    // "prikaži sve" is on: the lines of both rooms, each with its location.
    QCOMPARE(rows(grid, 1), (QStringList{u("000005/1|Računalo|||000001"), u("000005/2|Računalo|||000002")}));
    QVERIFY(ticked(grid, 0, 3));
    QVERIFY(!ticked(grid, 0, 4));
    const auto flags = [&](int c) { return grid->model()->flags(grid->model()->index(0, c)); };
    QVERIFY(!(flags(3) & Qt::ItemIsUserCheckable)); // "po bilanci" is read only
    QVERIFY(flags(4) & Qt::ItemIsUserCheckable);
    // The tick "po inventuri" by hand counts the piece as a scanned number does, so that the
    // printouts, which compare the quantities, agree with it.
    toggle(grid, 0, 4);
    QVERIFY(ticked(grid, 0, 4));
    const qint64 first = grid->currentRecno();
    QCOMPARE(lineField(ts, first, "kolinv").value<Decimal>(), d("1"));
    toggle(grid, 0, 4);
    QVERIFY(!ticked(grid, 0, 4));
    QVERIFY(lineField(ts, first, "kolinv").value<Decimal>().isZero());
    toggle(grid, 0, 4);
    QCOMPARE(lineField(ts, first, "kolinv").value<Decimal>(), d("1"));
    saveShot(&screen, "prometinv1");

    // "dodaj": the number chosen becomes a new current line with its asset.
    pickKey(ts.prompter(), QStringLiteral("000005/2"));
    QTest::mouseClick(buttonWithText(&screen, u("dodaj")), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 3);
    const qint64 added = grid->currentRecno();
    QCOMPARE(promet(ts, added, "broj"), QStringLiteral("000005/2"));
    QCOMPARE(promet(ts, added, "sosa"), QStringLiteral("000005"));
    QCOMPARE(cell(grid, grid->currentIndex().row(), 2), u("Računalo"));

    // "briši" asks about the current line only, and deletes it on "Da".
    ts.prompter().confirmAnswers = {QStringLiteral("X")};
    QTest::mouseClick(buttonWithText(&screen, u("briši")), Qt::LeftButton);
    QCOMPARE(ts.prompter().questions.last(), u("Zaista želite poništiti stavku 000005/2 ?"));
    QCOMPARE(grid->model()->rowCount(), 3);
    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(grid, Qt::Key_F7);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(ts.db().scalarInt(QStringLiteral("SELECT deleted FROM promet WHERE recno = %1").arg(added)), 1);

    // A number typed by hand gets its asset code, so that the line keeps it when reopened.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    typeKeys(grid, 2, 1, QStringLiteral("000007/1"));
    QCOMPARE(promet(ts, grid->currentRecno(), "sosa"), QStringLiteral("000007"));
}

// The write-back buttons: the question counts the placements changed since the count was opened
// (a new asset placed meanwhile stays where it is), and the count by number says the numbers of no
// asset that it did not write.
void TstCountScreens::writeBackSaysChangesAndNumbersLeftOut()
{
    TestSession ts;
    twoRooms(ts);
    numberRow(ts, QStringLiteral("000005/1"), QStringLiteral("000005"), QStringLiteral("000001"));
    openCountByCode(ts);
    assetWithStock(ts, QStringLiteral("000007"), "1", u("Ploča"));
    placeRow(ts, QStringLiteral("000007"), QStringLiteral("000002"), "1");
    {
        ui::CountScreen screen(ts.session(), false);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ts.prompter().confirmAnswers = {QStringLiteral("Da")};
        QTest::mouseClick(buttonWithText(&screen, u("upiši na lokacije stanje po bilanci")), Qt::LeftButton);
        QCOMPARE(ts.prompter().questions.last(),
                 u("Broj stanja na lokacijama promijenjenih od otvaranja inventure: 1. Šifre kojih nema u inventuri "
                   "zadržavaju svoja stanja.\nupis stanja na lokacije prema bilanci?"));
        QCOMPARE(placeRows(ts, QStringLiteral("000007")), QStringList{u("000002×1")});
        QCOMPARE(placeRows(ts, QStringLiteral("000005")), (QStringList{u("000001×2"), u("000002×2")}));
    }

    documents::NewDocumentFields f = documents::proposeDocument(ts.session(), documents::NewKind::CountByNumber);
    QVERIFY(counts::createCount(ts.session(), counts::CountKind::ByNumber, f).created);
    counts::applyScannerText(ts.session(), QStringLiteral("000005/1\nXYZ/7"));
    ui::CountScreen screen(ts.session(), true);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    const int said = ts.prompter().messages.size();
    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    QTest::mouseClick(buttonWithText(&screen, u("upiši na lokacije stanje po inventuri")), Qt::LeftButton);
    QCOMPARE(ts.prompter().questions.last(), u("upis stanja na lokacije prema inventuri?"));
    QCOMPARE(ts.prompter().messages.size(), said + 1);
    QCOMPARE(ts.prompter().lastMessage(), u("Inventurni brojevi čija šifra ne postoji nisu upisani: XYZ/7."));
    QCOMPARE(ts.db().scalarText(QStringLiteral("SELECT group_concat(broj, ' ') FROM brojevi WHERE deleted = 0")),
             QStringLiteral("000005/1"));
}

// prometinv at 1024×768: a scanned code of no asset and a lower-case "q" record. The code of no
// asset is a line named "*** nepoznato ***" that the write-back places nowhere and says so; the
// "q" record counts its asset.
void TstCountScreens::scannedCodesOfNoAssetAreNotPlaced()
{
    TestSession ts;
    twoRooms(ts);
    openCountByCode(ts);
    ui::CountScreen screen(ts.session(), false);
    screen.resize(1024, 768);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    ui::Grid *grid = screen.grid();

    scanFromKeyboard(&screen, {QStringLiteral("999999Q5"), QStringLiteral("000005q3")});
    QCOMPARE(rows(grid), (QStringList{u("000005|Računalo|2,00|3,00"), u("999999|*** nepoznato ***|0,00|5,00")}));

    ts.prompter().confirmAnswers = {QStringLiteral("Da")};
    QPushButton *counted = buttonWithText(&screen, u("upiši na lokacije stanje po inventuri"));
    enterOn(counted);
    QCOMPARE(ts.prompter().questions.last(), u("upis stanja na lokacije prema inventuri?"));
    QCOMPARE(placeRows(ts, QStringLiteral("000005")), (QStringList{u("000001×3"), u("000002×2")}));
    QCOMPARE(placeRows(ts, QStringLiteral("000001"), true), QStringList{u("000005×3")});
    QCOMPARE(ts.prompter().lastMessage(),
             u("Stavki sa šifrom koja nije osnovno sredstvo nije upisano na lokacije: 1 (999999)."));
}

// A count left with only its second location ticked opens again on that location: the header
// names it, its lines are shown, and a scanned new line goes there.
void TstCountScreens::reopenedCountShowsWhereNewLinesGo()
{
    TestSession ts;
    twoRooms(ts);
    const QString codedok = openCountByCode(ts);
    {
        ui::CountScreen screen(ts.session(), false);
        screen.resize(1024, 768);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ui::Grid *locations = screen.locationGrid();
        toggle(locations, 0, 0);
        QTRY_VERIFY(!ticked(locations, 0, 0));
        toggle(locations, 1, 0);
        QTRY_COMPARE(screen.currentLocationLabel()->text(), u("lokacija: 000002 Knjižnica"));
        screen.closeScreen();
    }
    ts->counts.sifratec = QStringLiteral("000001");

    ui::DocumentRegisterScreen reg(ts.session(), ui::lineScreenOpeners());
    reg.show();
    QVERIFY(QTest::qWaitForWindowActive(&reg));
    bool ran = false;
    QString header;
    QStringList before, after;
    onModalNamed(QStringLiteral("prometinv"), [&](QWidget *s) {
        auto *screen = qobject_cast<ui::CountScreen *>(s);
        QVERIFY(screen);
        ran = true;
        screen->resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        header = screen->currentLocationLabel()->text();
        before = rows(screen->grid());
        scanFromKeyboard(screen, {QStringLiteral("000007")});
        after = rows(screen->grid());
        screen->closeScreen();
    });
    QPushButton *open = buttonWithText(&reg, u("otvori"));
    enterOn(open);
    QTRY_VERIFY(ran);
    QCOMPARE(header, u("lokacija: 000002 Knjižnica"));
    QCOMPARE(before, QStringList{u("000005|Računalo|2,00|2,00")});
    QCOMPARE(after, (QStringList{u("000005|Računalo|2,00|0,00"), u("000007|*** nepoznato ***|0,00|1,00")}));
    QCOMPARE(promet(ts, lineAt(ts, codedok, QStringLiteral("000002")), "sosa"), QStringLiteral("000005"));
    store::Statement st = ts.db().prepare(
        QStringLiteral("SELECT sifratec FROM promet WHERE deleted = 0 AND codedok = ?1 AND sosa = '000007'"));
    st.bind(1, codedok);
    QVERIFY(st.step());
    QCOMPARE(st.text(0), QStringLiteral("000002"));
}

QTEST_MAIN(TstCountScreens)
#include "tst_countscreens.moc"
