/*
 * Works through the settings screen page by page: edits in the fields reach the session's settings
 * at once, while the path pickers and colour choices also write settings files, which savedIn
 * reads back for comparison. Each test has its own TestSession and so starts from an empty folder
 * of its own. A click that opens a modal dialog returns only when the dialog closes, so whenModal
 * has to be started before the click and acts from a timer meanwhile. The last tests cover the
 * tools, the keyboard and the menu's state without tables.
 */
#include "common/buttonenterkey.h"
#include "common/optiongroup.h"
#include "fixtures/registerrows.h"
#include "fixtures/testsession.h"
#include "settings/settingsscreen.h"
#include "shell/colours.h"
#include "shell/mainmenu.h"
#include "shell/settingsfiles.h"
#include "store/memfile.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace osa;
using namespace osa::test;

namespace {

// Runs `fn` on the first modal widget that `match` accepts once it is open; true through the flag
// when it ran. Gives up after five seconds so a failing test ends.
std::shared_ptr<bool> whenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> fn)
{
    // Shared between the caller and the timer's callback, so it stays valid for whichever of them
    // lasts longer.
    auto ran = std::make_shared<bool>(false);
    // Has no parent; it deletes itself below, after a match as well as after giving up.
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && match(modal);
        // A match skips the count. Otherwise 250 ticks of 20 ms make the five seconds, and the
        // tick after them gives up.
        if (found || ++*ticks > 250) {
            // Stopped before fn runs, since fn may handle events and a further tick would then run
            // it a second time.
            timer->stop();
            timer->deleteLater();
            if (found) {
                *ran = true;
                // The flag is already set at this point, so true means that fn was started.
                fn(modal);
            }
        }
    });
    timer->start(20);
    return ran;
}

store::Settings savedIn(const QString &folder, const QString &file)
{
    // Starts from fresh settings, so what is compared comes from the file and not from the
    // session's memory.
    store::Settings s;
    store::restoreMemFile(shell::settingsFilePath(folder, file), s);
    return s;
}

} // namespace

class TstSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    // Installed on the application once, before any screen exists, and in force for all the tests.
    void initTestCase() { ui::installButtonEnterKey(*qApp); }

    void pagesInOrder()
    {
        TestSession ts;
        ui::SettingsScreen screen(ts.session(), true);
        QCOMPARE(screen.windowTitle(), QStringLiteral("postavke"));
        QStringList tabs;
        for (int i = 0; i < screen.pages()->count(); ++i)
            tabs << screen.pages()->tabText(i);
        // The order matters to the keyboard test as well, which reaches "alati" by counting steps
        // from the first page.
        QCOMPARE(tabs, list({"opcije", "veze", "sigurnost", "alati", "boje"}));
    }

    void fieldsWriteTheirSettingsAtOnce()
    {
        TestSession ts;
        ui::SettingsScreen screen(ts.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QLineEdit *name = screen.field(QStringLiteral("korime1"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("O"));
        // A Croatian letter as a keyboard layout types it.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Š"));
        // keyClicks converts every character to Latin-1, which has no Š, so this key event is
        // built and sent by hand.
        QApplication::sendEvent(name, &letter);
        QTest::keyClicks(name, QStringLiteral(" Vis"));
        // The setting is complete while the focus is still in the field; no leaving or saving is
        // needed.
        QCOMPARE(ts->settings().text(QStringLiteral("korime1")), QStringLiteral("OŠ Vis"));
        // The tax number takes no more than its eleven characters.
        QLineEdit *oib = screen.field(QStringLiteral("koroib"));
        QTest::keyClicks(oib, QStringLiteral("1234567890123"));
        // Thirteen digits were typed; the first eleven stay and the last two are dropped.
        QCOMPARE(ts->settings().text(QStringLiteral("koroib")), QStringLiteral("12345678901"));
        QCOMPARE(screen.field(QStringLiteral("korkontoizvor"))->maxLength(), 10);

        // The label stocks are the ten of the table, by value.
        QComboBox *stock = screen.labelStock();
        QCOMPARE(stock->count(), 10);
        stock->setFocus();
        // End jumps to the last entry, whose stored value is 10, the same as its place in the
        // list.
        QTest::keyClick(stock, Qt::Key_End);
        QCOMPARE(ts->settings().integer(QStringLiteral("korbro")), 10);

        // The mode names the first tool at once.
        QCOMPARE(screen.toolButton(0)->text(), QStringLiteral("provjera stanja po lokacijama"));
        QRadioButton *books = screen.mode()->option(2);
        // A radio button reacts only on its indicator and text. The click goes near the left edge,
        // because the middle of a stretched button could miss both.
        QTest::mouseClick(books, Qt::LeftButton, {}, QPoint(6, books->height() / 2));
        QCOMPARE(ts->settings().integer(QStringLiteral("korosk")), 2);
        // The caption follows the mode in the open screen, without it being built again.
        QCOMPARE(screen.toolButton(0)->text(), QStringLiteral("provjera stanja po piscima"));
    }

    void pickerSavesAllSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("answer"); // empty: the picker was cancelled
        QTest::newRow("folder cancelled") << "korputtrv" << "";
        QTest::newRow("folder chosen") << "korputtrv" << "/srv/knjizenje";
        QTest::newRow("program cancelled") << "korputtp" << "";
        QTest::newRow("program chosen") << "korputfirefox" << "/usr/bin/firefox";
    }
    void pickerSavesAllSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, answer);
        TestSession ts;
        // Set before the screen is built, so that the field starts with the old path.
        ts->settings().setText(setting, QStringLiteral("/staro"));
        ui::SettingsScreen screen(ts.session(), true);
        // An edit that has nothing to do with the path; finding it in the file shows that the
        // picker saves all the settings.
        QTest::keyClicks(screen.field(QStringLiteral("korime2")), QStringLiteral("Ulica 1"));
        // With no answer queued, the prompter acts as a cancelled picker.
        if (!answer.isEmpty())
            ts.prompter().fileAnswers << answer;
        screen.browseButton(setting)->click();
        // The chosen path is kept with the platform's own separators, so on Windows the expected
        // text has backslashes.
        const QString expected = answer.isEmpty() ? QStringLiteral("/staro") : QDir::toNativeSeparators(answer);
        QCOMPARE(ts->settings().text(setting), expected);
        QCOMPARE(screen.field(setting)->text(), expected);
        // Read back after a cancelled picker too: the file is written in both cases, then with the
        // old path in it.
        const store::Settings saved = savedIn(ts.folder(), shell::UserFile);
        QCOMPARE(saved.text(setting), expected);
        QCOMPARE(saved.text(QStringLiteral("korime2")), QStringLiteral("Ulica 1"));
    }

    void presetSetsAndSavesAllFourColours()
    {
        TestSession ts;
        ui::SettingsScreen screen(ts.session(), true);
        auto *rosie = screen.findChild<QPushButton *>(QStringLiteral("rosie"));
        QVERIFY(rosie);
        rosie->click();
        // The preset is taken by position, and the check of its name catches a change in the order
        // of the table.
        const shell::ColourPreset &preset = shell::colourPresets().at(3);
        QCOMPARE(preset.name, QStringLiteral("rosie"));
        const store::Settings saved = savedIn(ts.folder(), shell::ColoursFile);
        // Colours are numbered from 1 but stored from 0, so colour 4 is compared with colours[3].
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(shell::colour(ts->settings(), i), preset.colours[i - 1]);
            QCOMPARE(shell::colour(saved, i), preset.colours[i - 1]);
        }
        // The swatch on the screen takes the new colour as well, not only the settings and the
        // file.
        QVERIFY(screen.swatch(1)->styleSheet().contains(QStringLiteral("rgb(242, 77, 135)")));
    }

    void swatchOpensTheColourPicker_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("a colour chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void swatchOpensTheColourPicker()
    {
        QFETCH(bool, accept);
        TestSession ts;
        // Kept from before the click, both as the colour the dialog must offer and as the one that
        // must survive a cancel.
        const shell::Rgb before = shell::colour(ts->settings(), 2);
        ui::SettingsScreen screen(ts.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QColor offered;
        // Started ahead of the click further down, which does not return while the dialog is open.
        const auto ran = whenModal([](QWidget *w) { return qobject_cast<QColorDialog *>(w) != nullptr; },
                                   [&](QWidget *w) {
                                       auto *dialog = static_cast<QColorDialog *>(w);
                                       // Read before the next line replaces it, so this is the
                                       // colour the dialog was opened with.
                                       offered = dialog->currentColor();
                                       // Set in both rows, so the cancelled one shows that a
                                       // colour tried out in the dialog is dropped.
                                       dialog->setCurrentColor(QColor(10, 20, 30));
                                       accept ? dialog->accept() : dialog->reject();
                                   });
        screen.swatch(2)->click();
        QVERIFY(*ran);
        QCOMPARE(offered, QColor(before.r, before.g, before.b));
        const shell::Rgb expected = accept ? shell::Rgb{10, 20, 30} : before;
        QCOMPARE(shell::colour(ts->settings(), 2), expected);
        // The new session has no colours file yet: choosing a colour creates it and cancelling
        // does not.
        QCOMPARE(QFile::exists(shell::settingsFilePath(ts.folder(), shell::ColoursFile)), accept);
        if (accept) {
            QCOMPARE(shell::colour(savedIn(ts.folder(), shell::ColoursFile), 2), expected);
            QVERIFY(screen.swatch(2)->styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
        }
    }

    // The backup server's settings are on the "sigurnost" page, the passwords never shown; the
    // restore button runs the restore, which says so when no server address is set.
    void securityPageHoldsTheServerSettings()
    {
        TestSession ts;
        ui::SettingsScreen screen(ts.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        for (const char *secret : {"korazplozinka", "korziplozinka"})
            QCOMPARE(screen.field(QString::fromLatin1(secret))->echoMode(), QLineEdit::Password);
        QLineEdit *address = screen.field(QStringLiteral("korazpurl"));
        QVERIFY(address);
        QTest::keyClicks(address, QStringLiteral("https://127.0.0.1:1/"));
        QCOMPARE(ts->settings().text(QStringLiteral("korazpurl")), QStringLiteral("https://127.0.0.1:1/"));
        // clear() emits textChanged but not textEdited. The setting is therefore emptied directly
        // too, and the restore finds no address whichever signal the field follows.
        address->clear();
        ts->settings().setText(QStringLiteral("korazpurl"), QString());
        screen.restoreButton()->click();
        // The message names the setting that has to be filled in.
        QVERIFY2(ts.prompter().lastMessage().contains(QStringLiteral("korazpurl")), qPrintable(ts.prompter().lastMessage()));
    }

    void toolsRunFromTheirButtons()
    {
        TestSession ts;
        assetWithStock(ts, QStringLiteral("A1"), "2");
        // The place holds 3 while the stock is 2, a difference for the first tool to settle.
        placeRow(ts, QStringLiteral("A1"), QStringLiteral("000001"), "3");
        ui::SettingsScreen screen(ts.session(), true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.restoreButton()->isEnabled());
        screen.toolButton(0)->click();
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Gotovo."));
        // The row at the place was brought from 3 down to the stock of 2.
        QCOMPARE(placeRows(ts, QStringLiteral("A1")), list({"000001×2"}));
        // The first tool leaves the caption empty; the second sets it again, with a capital letter
        // unlike the one the screen opens with.
        QCOMPARE(screen.windowTitle(), QString());

        screen.toolButton(1)->click();
        QCOMPARE(screen.windowTitle(), QStringLiteral("Postavke"));
        // Two number rows for a stock of 2.
        QCOMPARE(numberRows(ts, QStringLiteral("A1")).size(), 2);

        // The conversion from a kuna folder shows its log.
        TestSession kuna;
        // This second session serves only as the source: its folder is what the folder question
        // gets as its answer.
        assetWithStock(kuna, QStringLiteral("K1"), "1");
        ts.prompter().fileAnswers << kuna.folder();
        screen.toolButton(3)->click();
        QVERIFY(screen.log()->toPlainText().startsWith(QStringLiteral("prebačene grupe amortizacije.\n")));
        QVERIFY(screen.log()->toPlainText().endsWith(QStringLiteral("prebačeno stanje 1/1/2023.")));
        // The caption ends with the same text as the log, its last step.
        QVERIFY(screen.windowTitle().endsWith(QStringLiteral("prebačeno stanje 1/1/2023.")));
    }

    void worksFromTheKeyboard()
    {
        TestSession ts;
        assetWithStock(ts, QStringLiteral("A1"), "1");
        ui::SettingsScreen screen(ts.session(), true);
        screen.show();
        // Without an active window there is no focus widget to send the keys to.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Ctrl+Tab walks the pages; Enter on a focused tool runs it.
        screen.pages()->setFocus();
        // Three steps lead from "opcije" over "veze" and "sigurnost" to "alati". The focus widget
        // is asked for anew each time, because changing the page can move the focus.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(screen.pages()->tabText(screen.pages()->currentIndex()), QStringLiteral("alati"));
        screen.toolButton(2)->setFocus();
        QTest::keyClick(screen.toolButton(2), Qt::Key_Return);
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Gotovo."));
        // Enter ran the tool and did not close the screen as well.
        QVERIFY(screen.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Retried for a while, since the closing may need further turns of the event loop.
        QTRY_VERIFY(!screen.isVisible());
    }

    void withoutTablesOnlyTheToolsAreDisabled()
    {
        TestSession ts;
        ui::MainMenu menu(ts.session());
        // Set on the menu, which has to pass it on to the settings screen it opens.
        menu.setTablesAvailable(false);
        QPushButton *settingsButton = menu.button(QStringLiteral("difo"));
        QVERIFY(settingsButton->isEnabled());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QList<bool> toolsEnabled;
        // Starts as false, so the check below cannot pass if the callback never ran.
        bool pathEnabled = false;
        const auto ran = whenModal([](QWidget *w) { return w->objectName() == QLatin1String("difo"); },
                                   [&](QWidget *w) {
                                       // The cast relies on the match by object name, which only
                                       // the settings screen is expected to carry.
                                       auto *screen = static_cast<ui::SettingsScreen *>(w);
                                       for (int i = 0; i < 4; ++i)
                                           toolsEnabled << screen->toolButton(i)->isEnabled();
                                       // Both kinds of input stay usable, the path picker and a
                                       // plain field, so the folder can still be set right.
                                       pathEnabled = screen->browseButton(QStringLiteral("korputtrv"))->isEnabled()
                                                     && screen->field(QStringLiteral("korime1"))->isEnabled();
                                       // Ends the modal screen; only then does the click on the
                                       // menu button return.
                                       screen->close();
                                   });
        settingsButton->click();
        QVERIFY(*ran);
        QCOMPARE(toolsEnabled, (QList<bool>{false, false, false, false}));
        QVERIFY(pathEnabled);
        menu.hide();
    }
};

QTEST_MAIN(TstSettingsScreen)
#include "tst_settingsscreen.moc"
