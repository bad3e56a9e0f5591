#include "fixtures/files.h"
#include "fixtures/testsession.h"
#include "shell/helppage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace osa;
using osa::test::TestSession;

// The help page F1 opens: the working folder's own, else the shipped page written for the user.
class TestHelpPage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_data;

    QString shippedPath() const { return m_data.path() + QStringLiteral("/osa/pomoc.html"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    }
    void init() { QFile::remove(shippedPath()); }

    // The shipped page is Croatian, names the keys and opens in the desktop's program for HTML.
    void shippedPageOpensWithTheDefaultViewer()
    {
        TestSession t;
        t->settings().setInteger(QStringLiteral("korpr_tecaj"), 3);
        shell::openHelp(t.session());
        QCOMPARE(t.platform().launches.size(), 1);
        QCOMPARE(t.platform().launches.first().program, QString());
        QCOMPARE(QDir::cleanPath(t.platform().launches.first().arguments.value(0)), shippedPath());
        const QString page = QString::fromUtf8(test::fileBytes(shippedPath()));
        QVERIFY(page.contains(QStringLiteral("<html lang=\"hr\">")));
        for (const char *key : {"F1", "Ctrl+P", "Ctrl+F", "Ctrl+Z", "Esc"})
            QVERIFY2(page.contains(QString::fromLatin1(key)), key);
        QVERIFY(page.contains(QStringLiteral("poništava")));
        // The working folder gets nothing.
        QVERIFY(!QFile::exists(t.path(QStringLiteral("pomoc.html"))));
        QVERIFY(t.prompter().messages.isEmpty());
    }

    // A page of the folder, whatever the case of its name, takes precedence; nothing is written.
    void folderPageTakesPrecedence()
    {
        TestSession t;
        QFile own(t.path(QStringLiteral("POMOC.html")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<p>naša pomoć</p>");
        own.close();
        const shell::HelpPage page = shell::helpPage(t.session());
        QCOMPARE(QFileInfo(page.path).fileName(), QStringLiteral("POMOC.html"));
        QVERIFY(!QFile::exists(shippedPath()));
    }

    // Where the user's data folder cannot be written the user is told why, and nothing opens.
    void unwritableDataFolderIsSaid()
    {
        TestSession t;
        QTemporaryDir blocked;
        // A file where the folder "osa" would be: no folder can be made there.
        QFile file(blocked.path() + QStringLiteral("/osa"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocked.path()));
        shell::openHelp(t.session());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        QVERIFY(t.platform().launches.isEmpty());
        QCOMPARE(t.prompter().messages.size(), 1);
        QCOMPARE(t.prompter().messages.first().title, QStringLiteral("pomoć"));
        QVERIFY(t.prompter().lastMessage().startsWith(QStringLiteral("Mapu ")));
    }
};

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
