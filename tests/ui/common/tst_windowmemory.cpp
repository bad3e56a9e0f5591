#include "codelists/locationsscreen.h"
#include "common/grid.h"
#include "common/windowmemory.h"
#include "fixtures/testsession.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;
using osa::test::TestSession;

namespace {

struct Left
{
    QSize size;
    int nameWidth = 0;
};

// Opens the locations screen, lets `arrange` size it as the user would, closes it with its close
// box and tells the size and the name column's width it was closed with.
Left openAndClose(TestSession &ts, const std::function<void(ui::LocationsScreen &)> &arrange = {})
{
    ui::LocationsScreen screen(ts.session());
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        return {};
    if (arrange)
        arrange(screen);
    const Left left{screen.size(), screen.grid()->columnWidth(1)};
    screen.close();
    return left;
}

void arrangeSmall(ui::LocationsScreen &screen)
{
    screen.resize(640, 420);
    screen.grid()->setColumnWidth(1, 211);
}

} // namespace

// A screen opens at the size and with the column widths its user left it at; the memory is the
// user's (QSettings), never the working folder's.
class TestWindowMemory : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_user, m_otherUser;

    void beUser(const QTemporaryDir &dir) { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.isValid() && m_otherUser.isValid());
        beUser(m_user);
        ui::setWindowMemory(true);
    }
    void cleanupTestCase() { ui::setWindowMemory(false); }

    void screenOpensAsItsUserLeftIt()
    {
        TestSession ts;
        ts.addLocation(QStringLiteral("000001"), QStringLiteral("Zbornica"));
        const QStringList folderBefore = QDir(ts.folder()).entryList(QDir::Files);
        const Left fresh = openAndClose(ts);
        QCOMPARE(openAndClose(ts, arrangeSmall).size, QSize(640, 420));

        const Left again = openAndClose(ts);
        QCOMPARE(again.size, QSize(640, 420));
        QCOMPARE(again.nameWidth, 211);
        QVERIFY(QFile::exists(m_user.path() + QStringLiteral("/osa/osa.conf")));
        QCOMPARE(QDir(ts.folder()).entryList(QDir::Files), folderBefore);

        // Another user, or the same folder from another account, gets the screen as it comes.
        beUser(m_otherUser);
        const Left other = openAndClose(ts);
        beUser(m_user);
        QCOMPARE(other.size, fresh.size);
        QCOMPARE(other.nameWidth, fresh.nameWidth);
    }

    // Remembered on a larger monitor, the screen still opens wholly on the one it is shown on.
    void rememberedOnALargerScreenStillFits()
    {
        TestSession ts;
        openAndClose(ts, [](ui::LocationsScreen &screen) {
            const QRect area = screen.screen()->availableGeometry();
            screen.setGeometry(area.right() - 100, area.bottom() - 100, area.width() * 2, area.height() * 2);
        });
        ui::LocationsScreen screen(ts.session());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.screen()->availableGeometry().contains(screen.frameGeometry()));
    }
};

QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
