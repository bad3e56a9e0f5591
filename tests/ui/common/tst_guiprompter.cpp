/*
 * Exercises GuiPrompter's modal dialogs from the inside. Apart from the translation check, every
 * test registers a handler with onNextModal first and only then makes the prompter call, because
 * that call blocks until the dialog has ended. The handler inspects the open dialog, copies what
 * it saw into captured locals, and usually ends the dialog by a click, a key or a close. Once the
 * call returns, the test compares the answer and the copies, without touching the dialog again.
 * Tests with a _data twin run once for each row of it.
 */
#include "common/confirmdialog.h"
#include "common/guiprompter.h"
#include "common/jobrunner.h"
#include "common/textdialog.h"
#include "common/translations.h"
#include "fixtures/modal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace osa;
using osa::ui::ConfirmDialog;
using osa::ui::GuiPrompter;
using osa::test::buttonWithText;
using osa::test::onNextModal;

// Qt Test runs the private slots in declaration order within one process. The class has no members
// and each test makes its own prompter, so only application-wide state, such as the installed
// translators or an override cursor, can carry over from one test to the next.
class TestGuiPrompter : public QObject
{
    Q_OBJECT
private slots:
    // Asked by work on a worker thread, a question and a message are shown on the interface thread,
    // with the arrow in place of the job's wait cursor, and the work gets the answer.
    void askedFromAJobTheDialogsAreTheInterfaceThreads()
    {
        GuiPrompter prompter;
        QThread *shownOn = nullptr;
        // Starts as the value that must not be seen, so the comparison at the end also fails if
        // the handler never ran.
        Qt::CursorShape cursor = Qt::WaitCursor;
        onNextModal([&](QWidget *modal) {
            shownOn = QThread::currentThread();
            // overrideCursor() is null when no override is set. BlankCursor stands for that case,
            // so a missing override fails the comparison with the arrow instead of crashing.
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Obračunati još jednom?"));
            buttonWithText(box, QStringLiteral("Da"))->click();
            // Registered from within the first handler, because the message comes only after the
            // question is answered. The work cannot reach inform() before this handler has
            // returned, so the second one is in place in time.
            onNextModal([](QWidget *next) { qobject_cast<QMessageBox *>(next)->accept(); });
        });
        bool answer = false;
        QThread *workOn = nullptr;
        ui::runJob({QStringLiteral("probaposao"), QStringLiteral("proba"), true, {}}, nullptr, [&] {
            workOn = QThread::currentThread();
            answer = prompter.askYesNo(QStringLiteral("OSA"), QStringLiteral("Obračunati još jednom?"));
            prompter.inform(QStringLiteral("OSA"), QStringLiteral("gotovo"));
        });
        QVERIFY(answer);
        QCOMPARE(shownOn, qApp->thread());
        // Shows that the work really ran on another thread; without this, the check of shownOn
        // would hold trivially.
        QVERIFY(workOn != qApp->thread());
        QCOMPARE(cursor, Qt::ArrowCursor);
        // The arrow and the wait cursor are stacked overrides, so both must have been taken off
        // again. One left behind would stay for the whole application.
        QVERIFY(!QApplication::overrideCursor());
    }

    void croatianQtStringsAreLoaded()
    {
        QVERIFY(ui::installCroatianQtStrings(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The button text may hold an ampersand marking the shortcut letter, so it is taken out:
        // "&Odustani" compares as "Odustani".
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("U redu"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Odustani"));
    }

    // A message names the user's data (an organisation, an asset): markup in it is shown as typed.
    void messagesShowMarkupAsTyped()
    {
        GuiPrompter prompter;
        const QString text = QStringLiteral("Obrisati <font color=red size=7>Školu</font>?");
        QString shown;
        // AutoText is also what a message box uses when no format is set, and it would render
        // these tags as rich text. A prompter that sets no format therefore fails the check.
        Qt::TextFormat format = Qt::AutoText;
        for (int kind = 0; kind < 2; ++kind) {
            onNextModal([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                shown = box->text();
                format = box->textFormat();
                // Ends the box without pressing a button; the answer to the question does not
                // matter here.
                box->done(0);
            });
            if (kind == 0)
                prompter.inform(QStringLiteral("OSA"), text);
            else
                prompter.askYesNo(QStringLiteral("OSA"), text, false);
            QCOMPARE(shown, text);
            // The text alone proves little, since text() returns the source string with its tags
            // whatever the format. The format decides whether they are drawn as typed.
            QCOMPARE(format, Qt::PlainText);
        }
    }

    void confirmationAnswersWithTheButtonPressed_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Da") << "Da" << "Da";
        QTest::newRow("X") << "X" << "X";
        // "esc" and "enter" are key words for the handler; any other value of the column is the
        // caption of the button to click.
        QTest::newRow("Esc") << "esc" << "X";
        QTest::newRow("Enter goes to X") << "enter" << "X";
    }
    void confirmationAnswersWithTheButtonPressed()
    {
        QFETCH(QString, press);
        QFETCH(QString, answer);
        GuiPrompter prompter;
        const QString question = QStringLiteral("Zaista želite poništiti lokaciju ZBORNICA ?");
        // A failed check inside the handler returns only from the handler. This flag is set after
        // the last of them, so it stays false if one failed or the handler never ran.
        bool checked = false;
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<ConfirmDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("?"));
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            auto *field = dialog->findChild<QLineEdit *>();
            QVERIFY(field);
            QCOMPARE(field->text(), question);
            QVERIFY(field->isReadOnly());
            QCOMPARE(field->focusPolicy(), Qt::NoFocus);
            // The alignment also carries vertical bits, so it is masked before the comparison.
            QCOMPARE(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            checked = true;
            if (press == QLatin1String("esc"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (press == QLatin1String("enter"))
                QTest::keyClick(dialog, Qt::Key_Return);
            else
                buttonWithText(dialog, press)->click();
        });
        QCOMPARE(prompter.confirm(question), answer);
        QVERIFY(checked);
    }

    // `stopu` and the password dialog have no close box under any window manager: they have no
    // window frame at all (a frame of their own instead). Closed in another way (Alt+F4) they
    // answer as their cancel button does: "X", or no password.
    void dialogsWithoutACloseBox_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("stopu") << false;
        QTest::newRow("pwd") << true;
    }
    void dialogsWithoutACloseBox()
    {
        QFETCH(bool, password);
        GuiPrompter prompter;
        Qt::WindowFlags flags;
        QString caption;
        onNextModal([&](QWidget *modal) {
            flags = modal->windowFlags();
            // Read before the close, since closing hides the label too. A label that exists but is
            // hidden counts as no caption, so the later comparison passes only if the user could
            // see it.
            if (auto *label = modal->findChild<QLabel *>(QStringLiteral("caption")))
                caption = label->isVisible() ? label->text() : QString();
            modal->close();
        });
        if (password) {
            // The result is an optional: no value means cancelled, which is different from an
            // empty text that was confirmed.
            QVERIFY(!prompter.askText(QStringLiteral("upišite lozinku"), QString(), false));
            QCOMPARE(caption, QStringLiteral("upišite lozinku")); // the caption shows inside
        } else {
            QCOMPARE(prompter.confirm(QStringLiteral("Zaista želite poništiti račun 02211 ?")), QStringLiteral("X"));
        }
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
        // The window type is a field of several bits, and Qt::Dialog shares one with other types.
        // It is therefore masked and compared whole instead of tested as a flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    }

    void messageClosesByItself_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("1 s") << 1000;
        // Catches a time cut or rounded to whole seconds: 1500 accepts 1450 to 1999 ms, so a box
        // open for 1 s or for 2 s fails.
        QTest::newRow("1,5 s") << 1500;
    }
    void messageClosesByItself()
    {
        QFETCH(int, ms);
        GuiPrompter prompter;
        // Should the box stay, the helper closes it late and the elapsed time shows the fault.
        QMessageBox *seen = nullptr;
        // Only notes that a message box came up and leaves it open, so that it has to close by
        // itself. Afterwards the pointer is tested for null and never dereferenced.
        onNextModal([&](QWidget *modal) { seen = qobject_cast<QMessageBox *>(modal); });
        QElapsedTimer clock;
        clock.start();
        prompter.inform(QStringLiteral("OSA"), QStringLiteral("nema pronađenih."), MessageIcon::Information, ms);
        const qint64 took = clock.elapsed();
        QVERIFY(seen);
        // The margin is for a loaded machine; a box open for twice its time is well outside it.
        QVERIFY2(took >= ms - 50 && took < ms + 500, qPrintable(QString::number(took)));
    }

    void messageWithoutTimeWaitsAndShowsTheIcon()
    {
        GuiPrompter prompter;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            icon = box->icon();
            text = box->text();
            // The key comes 300 ms late to show that the box waits for it. With the box as context
            // object, the timer does not fire if the box is destroyed first.
            QTimer::singleShot(300, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        });
        QElapsedTimer clock;
        clock.start();
        prompter.inform(QStringLiteral("usluge"), QStringLiteral("Šifra već postoji."), MessageIcon::Stop);
        // The 50 ms below the delay allow for a timer that fires slightly early; a box that did
        // not wait would return well before 250 ms.
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(text, QStringLiteral("Šifra već postoji."));
    }

    void yesNoDefaultsToNo_data()
    {
        QTest::addColumn<bool>("defaultYes");
        QTest::newRow("default No") << false;
        QTest::newRow("default Yes when asked") << true;
    }
    void yesNoDefaultsToNo()
    {
        QFETCH(bool, defaultYes);
        GuiPrompter prompter;
        QStringList captions;
        onNextModal([&](QWidget *modal) {
            for (QPushButton *b : modal->findChildren<QPushButton *>())
                captions << b->text();
            // Enter presses the default button, so the answer shows which one that was: No for
            // false, Yes for true.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        const bool yes = prompter.askYesNo(QStringLiteral("lokacije"),
                                           QStringLiteral("Želite li stvarno promijeniti šifru 1 u 2?"), defaultYes);
        QCOMPARE(yes, defaultYes);
        // findChildren gives no promise about the order on screen, so the captions are sorted; the
        // comparison then demands exactly these two.
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Da"), QStringLiteral("Ne")}));
    }

    // A question of several buttons answers with the one pressed, by click, by Tab and Enter, or
    // Enter on the first (the default); closed without one it answers -1.
    void choiceAnswersWithTheButtonPressed_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        // The answer is the zero-based position in the list given to choose(), so the second
        // caption gives 1 and the third gives 2.
        QTest::newRow("click the second") << "odaberi drugu mapu" << 1;
        QTest::newRow("click the last") << "završi" << 2;
        QTest::newRow("Enter on the default") << "enter" << 0;
        QTest::newRow("Tab to the next, Enter") << "tab" << 1;
        QTest::newRow("closed") << "reject" << -1;
    }
    void choiceAnswersWithTheButtonPressed()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        GuiPrompter prompter;
        const QString text = QStringLiteral("U mapi /home/tajnica nema podataka (podaci.db).");
        QStringList captions;
        QString shown;
        onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            shown = box->text();
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            if (press == QLatin1String("enter")) {
                QTest::keyClick(modal, Qt::Key_Return);
            } else if (press == QLatin1String("tab")) {
                // The default button has the focus when the box opens.
                QCOMPARE(QApplication::focusWidget(), box->buttons().first());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                // The focus widget is asked for again because Tab has moved it: from button 0 to
                // button 1, which Enter then presses.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else if (press == QLatin1String("reject")) {
                box->reject();
            } else {
                buttonWithText(modal, press)->click();
            }
        });
        const int chosen = prompter.choose(QStringLiteral("OSA"), text,
                                           {QStringLiteral("napravi novu evidenciju ovdje"), QStringLiteral("odaberi drugu mapu"),
                                            QStringLiteral("završi")});
        QCOMPARE(chosen, answer);
        QCOMPARE(shown, text);
        QCOMPARE(captions, (QStringList{QStringLiteral("napravi novu evidenciju ovdje"), QStringLiteral("odaberi drugu mapu"),
                                        QStringLiteral("završi")}));
    }

    void passwordDialogHandsOverTheTypedText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("hasValue");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("potvrdi") << "potvrdi" << true;
        QTest::newRow("odustani") << "odustani" << false;
        QTest::newRow("Esc") << "esc" << false;
    }
    void passwordDialogHandsOverTheTypedText()
    {
        QFETCH(QString, how);
        QFETCH(bool, hasValue);
        GuiPrompter prompter;
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<ui::TextDialog *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("upišite lozinku"));
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(dialog->field()->echoMode(), QLineEdit::Password);
            // Typed before every way of ending the dialog, so the "odustani" and Esc rows prove
            // that text already entered is dropped on cancel.
            QTest::keyClicks(dialog->field(), QStringLiteral("Tajna"));
            if (how == QLatin1String("enter"))
                QTest::keyClick(dialog->field(), Qt::Key_Return);
            else if (how == QLatin1String("esc"))
                QTest::keyClick(dialog->field(), Qt::Key_Escape);
            else
                buttonWithText(dialog, how)->click();
        });
        const auto typed = prompter.askText(QStringLiteral("upišite lozinku"), QString(), false);
        QCOMPARE(typed.has_value(), hasValue);
        // The optional is dereferenced only in rows that expect a value, and the comparison above
        // has already ended the test if there is none.
        if (hasValue)
            QCOMPARE(*typed, QStringLiteral("Tajna"));
    }
};

// Supplies main() with the application object the widgets need. The class is defined in this .cpp,
// so its moc output has to be included after it.
QTEST_MAIN(TestGuiPrompter)
#include "tst_guiprompter.moc"
