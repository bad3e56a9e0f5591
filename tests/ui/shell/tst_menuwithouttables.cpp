#include "fixtures/testsession.h"
#include "shell/mainmenu.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace osa;
using test::TestSession;

// A working folder whose database could not be opened (a damaged file): the menu opens without the
// tables, and nothing that needs them can be started.
class TestMenuWithoutTables : public QObject
{
    Q_OBJECT
private slots:
    void buttonsThatNeedTablesAreDisabled()
    {
        TestSession ts;
        ui::MainMenu menu(ts.session());
        menu.setTablesAvailable(false);
        for (const char *screen : {"tecaj", "kpl", "gra", "osa", "tem"}) {
            QPushButton *b = menu.button(QString::fromLatin1(screen));
            QVERIFY2(b && !b->isEnabled(), screen);
        }
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_F11);
        QVERIFY(ts.prompter().messages.isEmpty());

        menu.setTablesAvailable(true);
        for (const char *screen : {"tecaj", "kpl", "gra"})
            QVERIFY2(menu.button(QString::fromLatin1(screen))->isEnabled(), screen);
        menu.hide();
    }
};

QTEST_MAIN(TestMenuWithoutTables)
#include "tst_menuwithouttables.moc"
