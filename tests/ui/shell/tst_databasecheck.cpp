/*
 * Stores 3000 assets, closes the store, overwrites an index page in the damaged row only, then
 * reopens the store and starts the background check behind a visible main menu. Both rows share
 * that path and part after the check starts: the whole register must stay silent and writable, the
 * damaged one must give a single Stop message and a read-only store. The file's bytes are taken
 * before the reopening and compared after the last close.
 */
#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "shell/databasecheck.h"
#include "shell/mainmenu.h"
#include "store/store.h"

#include <QDir>
#include <QTest>

using namespace osa;
using test::TestSession;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

// The desktop program checks its register whole once per start, on a worker after the main menu is
// shown: a damage it finds is told at once and every later write is refused; a whole register is
// not mentioned.
class TestDatabaseCheck : public QObject
{
    Q_OBJECT
private slots:
    void damageFoundAfterTheMenuIsShownIsToldAndStopsWrites_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("whole register") << false;
        QTest::newRow("an index page overwritten") << true;
    }

    void damageFoundAfterTheMenuIsShownIsToldAndStopsWrites()
    {
        QFETCH(bool, damaged);
        TestSession ts;
        {
            store::Transaction tx(ts.db());
            for (int i = 0; i < 3000; ++i)
                ts.addAsset(QString::number(i), S("Računalo broj %1 u učionici").arg(i));
            tx.commit();
        }
        const QString path = ts.path(store::databaseFileName());
        // The page is overwritten and the bytes are read while the store is closed, so neither
        // step competes with an open database.
        ts.store().close();
        if (damaged)
            QVERIFY(test::overwriteIndexPage(path, QStringLiteral("osa_imeosa")));
        const QByteArray before = test::fileBytes(path);
        ts.store().open(ts.folder());
        // Opening alone does not notice the damage, so in both rows a later read-only state can
        // only come from the check.
        QVERIFY(!ts.store().isReadOnly());

        ui::MainMenu menu(ts.session());
        ui::BackgroundDatabaseCheck check(ts.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        check.start();
        if (!damaged) {
            // Silence gives no event to wait for, so the worker gets half a second with the event
            // loop running before the messages are looked at.
            QTest::qWait(500);
            QVERIFY(ts.prompter().messages.isEmpty());
            QVERIFY(!ts.store().isReadOnly());
            ts->requireWriteAccess();
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(ts.prompter().messages.size(), 1, 20000);
        const QString told = S("Baza podataka %1 nije ispravna").arg(QDir::toNativeSeparators(path));
        QVERIFY2(ts.prompter().lastMessage().startsWith(told), qPrintable(ts.prompter().lastMessage()));
        QCOMPARE(ts.prompter().messages.last().icon, MessageIcon::Stop);
        QVERIFY(ts.store().isReadOnly());
        // Stays empty if nothing is thrown, and the prefix test below then fails, so a write that
        // is let through fails the test too.
        QString refused;
        try {
            ts->requireWriteAccess();
        } catch (const store::StoreError &e) {
            refused = e.message();
        }
        QVERIFY2(refused.startsWith(told), qPrintable(refused));
        menu.hide();
        ts.store().close();
        // Compared after the close, so that anything written while closing would show as well.
        QCOMPARE(test::fileBytes(path), before);
    }
};

QTEST_MAIN(TestDatabaseCheck)
#include "tst_databasecheck.moc"
