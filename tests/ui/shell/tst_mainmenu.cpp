/*
 * Drives the main menu as a user would, with clicks, keys and closing, and reads the results from
 * captions, the prompter's messages, the store's selection and the settings file on disk. Each
 * test builds its own session and puts the settings it needs there before constructing the menu.
 * The one thing the tests share is the catcher, which stands in for the desktop's address handling
 * during the whole run and is emptied before each test.
 */
#include "session/session.h"
#include "fixtures/testsession.h"
#include "shell/mainmenu.h"
#include "shell/settingsfiles.h"
#include "store/memfile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace osa;
using test::TestSession;

// Receives the addresses the menu hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestMainMenu : public QObject
{
    Q_OBJECT
private:
    UrlCatcher m_catcher;

    // Creates a one-byte file whose modification time is the given stamp, so that a caption
    // showing that time can be compared with a fixed text. Returns an empty path if the file
    // cannot be created.
    static QString programFile(TestSession &t, const QDateTime &stamp)
    {
        const QString path = t.path(QStringLiteral("osa-program"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("x");
        // The byte must reach the disk before the time is set: left in the buffer, it would be
        // written when the file closes and replace the stamp with the current time.
        f.flush();
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
        return path;
    }

private slots:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "open");
        // Local files are caught as well, so a file address that was let through would show up in
        // the list instead of being opened on the machine running the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "open");
    }
    void cleanupTestCase()
    {
        // The handlers point at a member of this object, so they are taken back before it is
        // destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    // Runs before every data row, not just once per function, so the first address in the list
    // belongs to the row being tested.
    void init() { m_catcher.urls.clear(); }

    void buttonsInBothModes_data()
    {
        QTest::addColumn<QString>("screen");
        // The caption expected with korosk at 1; the next column holds the one for korosk at 2.
        // They differ in three rows, tecaj, osa and inventurneliste; the others must keep their
        // text when the mode changes.
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("books");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("tecaj") << "tecaj" << "lokacije" << "pisci" << true;
        QTest::newRow("kpl") << "kpl" << "računski plan" << "računski plan" << true;
        QTest::newRow("gra") << "gra" << "grupe amortizacije" << "grupe amortizacije" << true;
        QTest::newRow("osa") << "osa" << "osnovna sredstva" << "knjige" << true;
        QTest::newRow("tem") << "tem" << "temeljnice" << "temeljnice" << true;
        QTest::newRow("proomet") << "proomet" << "promet" << "promet" << true;
        QTest::newRow("bilancaracun") << "bilancaracun" << "bilanca po kontu" << "bilanca po kontu" << true;
        QTest::newRow("bilancaispravak") << "bilancaispravak" << "bilanca po kontu amortizacije"
                                         << "bilanca po kontu amortizacije" << true;
        QTest::newRow("bilancaizvor") << "bilancaizvor" << "bilanca po kontu izvora financiranja"
                                      << "bilanca po kontu izvora financiranja" << true;
        QTest::newRow("inventurneliste") << "inventurneliste" << "inventurne liste po lokacijama"
                                         << "inventurne liste po piscima" << true;
        QTest::newRow("inventurneliste2") << "inventurneliste2" << "inventurna lista (sve na jednoj listi)"
                                          << "inventurna lista (sve na jednoj listi)" << true;
        QTest::newRow("inventurneliste3") << "inventurneliste3" << "inventurne liste po kontu"
                                          << "inventurne liste po kontu" << true;
        QTest::newRow("difo") << "difo" << "postavke" << "postavke" << true;
    }
    void buttonsInBothModes()
    {
        QFETCH(QString, screen);
        QFETCH(QString, assets);
        QFETCH(QString, books);
        QFETCH(bool, enabled);
        TestSession t;
        t->settings().setInteger(QStringLiteral("korosk"), 1);
        ui::MainMenu menu(t.session());
        QPushButton *b = menu.button(screen);
        QVERIFY(b);
        QCOMPARE(b->text(), assets);
        QCOMPARE(b->isEnabled(), enabled);
        t->settings().setInteger(QStringLiteral("korosk"), 2);
        // The button fetched before the change is checked again afterwards, so the new caption has
        // to appear on the existing button, without building the menu anew.
        menu.refreshCaptions();
        QCOMPARE(b->text(), books);
        QCOMPARE(b->isEnabled(), enabled);
        QCOMPARE(menu.makerLabel()->text(), QStringLiteral("ORVELANT"));
    }

    // The date is written day first: 5 March 2024 gives 05/03/2024. Without a program file the
    // caption is the bare "OSA" even in mode 2, where "KNJIGE" would otherwise stand.
    void captionShowsModeAndProgramDate_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("caption");
        QTest::newRow("fixed assets") << 1 << true << "OSA 05/03/2024 14:30:15";
        QTest::newRow("books") << 2 << true << "KNJIGE 05/03/2024 14:30:15";
        QTest::newRow("no program file") << 2 << false << "OSA";
    }
    void captionShowsModeAndProgramDate()
    {
        QFETCH(int, mode);
        QFETCH(bool, fileExists);
        QFETCH(QString, caption);
        TestSession t;
        t->settings().setInteger(QStringLiteral("korosk"), mode);
        const QString file = fileExists ? programFile(t, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)))
                                        : t.path(QStringLiteral("nema-programa"));
        ui::MainMenu menu(t.session());
        menu.setProgramFile(file);
        // Until the menu is shown the title is plain, whatever the mode or file; the full caption
        // is expected only after showing, which is why the program file is set first.
        QCOMPARE(menu.windowTitle(), QStringLiteral("OSA"));
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(menu.windowTitle(), caption);
        menu.hide();
    }

    void f11ShowsSelectedTableAndRecord()
    {
        TestSession t;
        t.addLocation(QStringLiteral("1"), QStringLiteral("Ured"));
        t.addLocation(QStringLiteral("2"), QStringLiteral("Zbornica"));
        t.store().select(store::Table::tecaj);
        // Moves to the second of the two locations, so the message must name the selected table
        // and end in 2.
        t->view(store::Table::tecaj).last();
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::keyClick(&menu, Qt::Key_F11);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("tecaj         2"));
        // Esc does not end the program.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
        menu.hide();
    }

    void codeListButtonPreparesAndOpensItsScreen()
    {
        TestSession t;
        // Code 9 is added first and code 1 second, so entry order and code order disagree: the
        // first location by code is record 2.
        t.addLocation(QStringLiteral("9"), QStringLiteral("Spremište"));
        t.addLocation(QStringLiteral("1"), QStringLiteral("Ured"));
        // Another table is selected beforehand, so finding tecaj selected at the end proves that
        // the click changed it.
        t.store().select(store::Table::osa);
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));

        QWidget *opened = nullptr;
        qint64 currentWhileOpen = -1;
        // A modal screen keeps click() from returning until it is closed, so the test has to look
        // at it from a timer running inside that wait. Every 20 ms the timer looks for a modal
        // window other than the menu, notes the current record and closes the window, which lets
        // the click finish.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, &menu, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != &menu && !opened) {
                opened = modal;
                // Read while the screen is still open, because the position it was opened on is
                // what matters here.
                currentWhileOpen = t->view(store::Table::tecaj).current();
                modal->close();
            }
        });
        poll.start();
        menu.button(QStringLiteral("tecaj"))->click();
        poll.stop();
        // The pointer is only tested for null: the screen has been closed by now and may no longer
        // exist.
        QVERIFY(opened);
        QCOMPARE(int(t.store().selected()), int(store::Table::tecaj));
        QCOMPARE(currentWhileOpen, qint64(2)); // "1" comes first in code order
        QVERIFY(menu.isVisible());
        menu.hide();
    }

    void makerLabelOpensOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        // The address expected to reach the desktop; empty means that none may. The https row has
        // blanks around the setting and expects them trimmed. An empty setting does nothing and
        // says nothing, while a local file or plain words open nothing and bring one message.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty: nothing") << "" << "" << false;
        QTest::newRow("https") << " https://primjer.hr/osa " << "https://primjer.hr/osa" << false;
        QTest::newRow("local file refused") << "file:///etc/passwd" << "" << true;
        QTest::newRow("not an address") << "ne znam" << "" << true;
    }
    void makerLabelOpensOnlyAWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QFETCH(bool, refused);
        TestSession t;
        t->settings().setText(QStringLiteral("korweb"), address);
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseDClick(menu.makerLabel(), Qt::LeftButton);
        // Comparing emptiness first ends the test on a mismatch, so first() below is never called
        // on an empty list.
        QCOMPARE(m_catcher.urls.isEmpty(), opened.isEmpty());
        if (!opened.isEmpty())
            QCOMPARE(m_catcher.urls.first(), QUrl(opened));
        QCOMPARE(t.prompter().messages.size(), refused ? 1 : 0);
        menu.hide();
    }

    // The organisation's name is the user's text: markup in it shows as typed, at the label's size.
    void organisationNameShownAsTyped()
    {
        TestSession t;
        const QString name = QStringLiteral("<font color=red size=7>OŠ</font> <i>Ivana</i>");
        t->settings().setText(QStringLiteral("korime1"), name);
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto *label = menu.findChild<QLabel *>(QStringLiteral("organisation"));
        QVERIFY(label);
        // A label returns its text as it was set, whether or not it is drawn as markup, so this
        // check alone is not enough; the size checks below tell the two apart.
        QCOMPARE(label->text(), name);
        // Read as markup, the tags would take no room and size 7 would double the line's height.
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(name));
        QVERIFY(label->sizeHint().height() < 2 * label->fontMetrics().height());
        menu.hide();
    }

    void closingSavesSettingsOnlyForANamedOrganisation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("named") << "Osnovna škola Ivana Gundulića" << true;
        // A name made only of blanks counts as no name.
        QTest::newRow("no name") << "  " << false;
    }
    void closingSavesSettingsOnlyForANamedOrganisation()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        TestSession t;
        t->settings().setText(QStringLiteral("korime1"), name);
        // A recognisable value to look for in the saved file, where the integer 4 is expected back
        // as a decimal.
        t->settings().setInteger(QStringLiteral("korcrte"), 4);
        {
            // The menu lives only in this inner block, so the file is read after the menu has been
            // both closed and destroyed.
            ui::MainMenu menu(t.session());
            menu.show();
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
            QVERIFY(!menu.isVisible());
        }
        const store::MemReadResult file = store::readMemFile(t.path(shell::UserFile));
        // Without a name no file may be found at all, so the entries are examined only in the
        // named row.
        QCOMPARE(file.found, saved);
        if (saved)
            QVERIFY(file.entries.contains(store::MemEntry{QStringLiteral("korcrte"), Decimal::fromInt(4)}));
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
