// The system's credential store through QtKeychain where no store answers, as in the tests and on
// CI (no D-Bus session): every call answers at once that there is none, and nothing is kept.
#include "common/credentialstore.h"

#include <QTest>
#include <QUuid>

using namespace osa;

class TestCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifndef Q_OS_LINUX
        QSKIP("Only Linux can be kept from its credential store here.");
#endif
        // Whatever the computer running the tests has, no keyring is reached.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/osa-test-bus");
    }

    // An answer from the store's absence, not the time running out: the fallback takes no wait.
    void noStoreAnswersAtOnce()
    {
        CredentialStore store(QStringLiteral("osa-test-") + QUuid::createUuid().toString(QUuid::Id128), 600000);
        const QString key = QStringLiteral("korazplozinka /tmp/mapa");
        QCOMPARE(store.read(key).status, SecretAnswer::Status::NoStore);
        QVERIFY(!store.keep(key, QStringLiteral("Tajna")));
        store.forget(key);
        QCOMPARE(store.read(key).status, SecretAnswer::Status::NoStore);
    }
};

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "tst_credentialstore.moc"
