#include "common/buttonenterkey.h"
#include "common/entrydialog.h"
#include "common/printdialog.h"
#include "common/screen.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "shell/mainmenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace osa;
using osa::test::buttonWithText;
using osa::test::onNextModal;
using osa::test::TestSession;

namespace {

// Gives `button` the focus as Tab would and presses Enter on it.
void enterOn(QPushButton *button)
{
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
}

} // namespace

// Enter on a focused push button presses it in every kind of window: the main menu, a screen, the
// print dialog and the small dialogs, where it used to press the default button instead.
class TestButtonEnterKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ui::installButtonEnterKey(*qApp);
        ui::installButtonEnterKey(*qApp); // once is enough, twice presses nothing twice
    }

    void mainMenuButtonOpensItsScreen()
    {
        TestSession ts;
        ui::MainMenu menu(ts.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QString opened;
        onNextModal([&](QWidget *modal) {
            opened = modal->objectName();
            modal->close();
        });
        enterOn(menu.button(QStringLiteral("kpl")));
        QCOMPARE(opened, QStringLiteral("kpl"));
        menu.hide();
    }

    void screenButtonRunsItsActionOnce()
    {
        TestSession ts;
        ui::Screen screen(ts.session(), QStringLiteral("gra"), QStringLiteral("grupe"));
        int ran = 0;
        QPushButton *novi = screen.addButton(QStringLiteral("novi (F5)"), [&] { ++ran; }, Qt::Key_F5);
        screen.addCloseButton();
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        enterOn(novi);
        QCOMPARE(ran, 1);
        QVERIFY(screen.isVisible());
    }

    void printDialogButtons()
    {
        TestSession ts;
        int printed = 0;
        auto dialog = ui::PrintDialog::forCodeList(ts.session(), QStringLiteral("kgra"), QStringLiteral("korpr_gra"),
                                                   [&] { ++printed; });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        enterOn(buttonWithText(dialog.get(), QStringLiteral("Ispis")));
        QCOMPARE(printed, 1);
        QVERIFY(dialog->isVisible());
        enterOn(buttonWithText(dialog.get(), QStringLiteral("X")));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(printed, 1);
    }

    // On "X" Enter closes without the "OK" of the default button; in a field it still means "OK".
    void entryDialogXIsNotOk()
    {
        TestSession ts;
        int accepted = 0;
        ui::EntryDialog dialog(ts.session(), QStringLiteral("novikpl"), QStringLiteral("novi račun"));
        QLineEdit *number = dialog.addField(QStringLiteral("račun:"), QString());
        dialog.onAccept([&] { return ++accepted, true; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        enterOn(dialog.cancelButton());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(accepted, 0);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        number->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), number);
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(accepted, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestButtonEnterKey)
#include "tst_buttonenterkey.moc"
