/*
 * Checks where a program looks for its shipped data folder and which file names it accepts inside
 * it. The first tests build folder trees in a temporary directory and pass the program's folder to
 * shippedDataFolder() explicitly, so they do not depend on where the test runs. The last one calls
 * it without an argument and needs the staged build tree, because it looks up real files through
 * shippedDataFile().
 */
#include "common/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;

namespace {

// Makes missing parent folders too. A failing QVERIFY2 returns from this helper only: the failure
// is recorded, but the calling test goes on.
void makeFolder(const QString &path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

} // namespace

class TstDataFiles : public QObject
{
    Q_OBJECT

private slots:
    // Where a program finds its data folder: `folders` are made below a scratch root, the program
    // runs in `program`; `found` is the data folder it must take (empty: none).
    void dataFolderOfEachLayout_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("found");
        QTest::newRow("installed, unpacked anywhere")
            << QStringList{QStringLiteral("root/usr/bin"), QStringLiteral("root/usr/share/osa")}
            << QStringLiteral("root/usr/bin") << QStringLiteral("root/usr/share/osa");
        // From build/src/cli the search climbs past build/src to build, where share/osa lies; this
        // is the farthest level still searched.
        QTest::newRow("build folder, two levels above the program")
            << QStringList{QStringLiteral("build/src/cli"), QStringLiteral("build/share/osa")}
            << QStringLiteral("build/src/cli") << QStringLiteral("build/share/osa");
        QTest::newRow("carried beside the program")
            << QStringList{QStringLiteral("stick/osa/share/osa")} << QStringLiteral("stick/osa")
            << QStringLiteral("stick/osa/share/osa");
        QTest::newRow("the nearest wins")
            << QStringList{QStringLiteral("x/bin/share/osa"), QStringLiteral("x/share/osa")} << QStringLiteral("x/bin")
            << QStringLiteral("x/bin/share/osa");
        // The folder a is three steps above a/b/c/bin, so its share/osa must stay unfound.
        QTest::newRow("three levels up is too far")
            << QStringList{QStringLiteral("a/b/c/bin"), QStringLiteral("a/share/osa")} << QStringLiteral("a/b/c/bin")
            << QString();
        QTest::newRow("a file of that name is no folder")
            << QStringList{QStringLiteral("p/bin"), QStringLiteral("p/share")} << QStringLiteral("p/bin") << QString();
    }
    void dataFolderOfEachLayout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, program);
        QFETCH(QString, found);
        QTemporaryDir root;
        QDir dir(root.path());
        for (const QString &f : folders)
            makeFolder(dir.filePath(f));
        // The text must equal the row's name. If they differ, the file is not made and the row
        // passes merely because nothing is there.
        if (qstrcmp(QTest::currentDataTag(), "a file of that name is no folder") == 0) {
            QFile file(dir.filePath(QStringLiteral("p/share/osa")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // An empty `found` is compared as it is, because dir.filePath() of an empty name gives the
        // scratch root's path, not an empty string.
        QCOMPARE(shippedDataFolder(dir.filePath(program)), found.isEmpty() ? QString() : dir.filePath(found));
    }

    // A program that does not know its folder yet looks nowhere, not in the current folder.
    void noProgramFolderLooksNowhere()
    {
        QTemporaryDir root;
        makeFolder(QDir(root.path()).filePath(QStringLiteral("share/osa")));
        const QString before = QDir::currentPath();
        // The current folder now holds a share/osa, so an empty program path treated as relative
        // would find it.
        QVERIFY(QDir::setCurrent(root.path()));
        const QString found = shippedDataFolder(QString());
        // The old folder is restored before the result is compared: a failed QCOMPARE returns at
        // once and would leave later tests in a removed folder.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(found, QString());
        QVERIFY(shippedDataFolders(QString()).isEmpty());
    }

    // The running test program is in build/tests: the build's data folder is its own, with every
    // layout and the template; a name that climbs out of it finds nothing.
    void shippedFilesOfThisBuild_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("a label layout") << QStringLiteral("labels/ptouch8.nlj") << true;
        QTest::newRow("the spreadsheet template") << QStringLiteral("libusoft_osa.xlsx") << true;
        QTest::newRow("no such file") << QStringLiteral("labels/nema.nlj") << false;
        QTest::newRow("a folder") << QStringLiteral("labels") << false;
        // This path leads back to an existing layout, so it must be refused for its form, not for
        // a missing file. The next two rows work the same way.
        QTest::newRow("out of the folder") << QStringLiteral("../osa/labels/ptouch8.nlj") << false;
        QTest::newRow("out of the folder, through a subfolder")
            << QStringLiteral("labels/../../osa/labels/ptouch8.nlj") << false;
        QTest::newRow("absolute") << QDir(shippedDataFolder()).filePath(QStringLiteral("labels/ptouch8.nlj")) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void shippedFilesOfThisBuild()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const QString folder = shippedDataFolder();
        QVERIFY2(!folder.isEmpty(), "the build stages build/share/osa");
        const QString path = shippedDataFile(name);
        // An empty path is the answer for a name that is not found.
        QCOMPARE(!path.isEmpty(), found);
        if (found) {
            QCOMPARE(path, QDir(folder).filePath(name));
            QVERIFY(QFileInfo(path).size() > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstDataFiles)
#include "tst_datafiles.moc"
