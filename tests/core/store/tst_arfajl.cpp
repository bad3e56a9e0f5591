/*
 * Checks the fixed, ordered list that arfajl() returns and the lookup of those names in a folder
 * without regard to case. The lookup test fills a temporary folder through touch(), asks
 * findNoCase() for single names, then gives the whole list to existingFiles().
 */
#include "store/arfajl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace osa::store;

namespace {
// A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
void touch(const QString &folder, const QString &name)
{
    QFile f(QDir(folder).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(name.toUtf8());
}
} // namespace

class TestArfajl : public QObject
{
    Q_OBJECT

private slots:
    void listInBackupOrder();
    void filesAreFoundWithoutRegardToCase();
};

void TestArfajl::listInBackupOrder()
{
    QCOMPARE(arfajl(), (QStringList{QStringLiteral("BOJA.MEM"), QStringLiteral("KORISNIK.MEM"),
                                    QStringLiteral("NSL2MJV.MEM"), QStringLiteral("STIL.CSS"),
                                    QStringLiteral("podaci.db")}));
}

void TestArfajl::filesAreFoundWithoutRegardToCase()
{
    QTemporaryDir dir;
    touch(dir.path(), QStringLiteral("stil.css"));
    touch(dir.path(), QStringLiteral("KORISNIK.MEM"));
    // Needs a file system that tells case apart; elsewhere this reopens the file made just above.
    touch(dir.path(), QStringLiteral("korisnik.mem"));
    touch(dir.path(), QStringLiteral("Podaci.DB"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("boja.mem"))); // a folder is not a file to copy

    QCOMPARE(findNoCase(dir.path(), QStringLiteral("STIL.CSS")), QDir(dir.path()).filePath(QStringLiteral("stil.css")));
    // The exact spelling wins over another that differs only in case.
    QCOMPARE(findNoCase(dir.path(), QStringLiteral("korisnik.mem")),
             QDir(dir.path()).filePath(QStringLiteral("korisnik.mem")));
    QVERIFY(findNoCase(dir.path(), QStringLiteral("NSL2MJV.MEM")).isEmpty());
    QVERIFY(findNoCase(dir.path() + QStringLiteral("/nema"), QStringLiteral("STIL.CSS")).isEmpty());

    const QDir d(dir.path());
    // Five names give three paths, in list order but spelled as on disk: BOJA.MEM is a folder here
    // and NSL2MJV.MEM is absent.
    QCOMPARE(existingFiles(dir.path(), arfajl()),
             (QStringList{d.filePath(QStringLiteral("KORISNIK.MEM")), d.filePath(QStringLiteral("stil.css")),
                          d.filePath(QStringLiteral("Podaci.DB"))}));
}

QTEST_APPLESS_MAIN(TestArfajl)
#include "tst_arfajl.moc"
