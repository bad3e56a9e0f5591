/*
 * Checks the balance report dialog in its three kinds, alone and as opened from the main menu.
 * Each test builds a fresh TestSession, fills it through twoAssets and then works the dialog's
 * fields and buttons. A valid typed date goes from the field into the session's datdo, and the
 * report is written to a file under the session's path, where the test reads it back. Messages and
 * launches are recorded by the session's prompter and platform and checked there.
 */
#include "common/buttonenterkey.h"
#include "common/optiongroup.h"
#include "fixtures/files.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "reports/balancedialog.h"
#include "shell/mainmenu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace osa;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::TestSession;
using osa::ui::BalanceDialog;

namespace {

// Sets up two assets on account 02211 whose lines lie a year apart, 1/3/2024 for Ormar and
// 1/3/2025 for Stol. A balance dated between them therefore holds just the first, and the two
// dates are also the period expected from the main menu. The korpr_ settings are the viewer
// settings of the three dialogs.
void twoAssets(TestSession &t)
{
    t.addAccount(QStringLiteral("02211"), QStringLiteral("Uredska oprema"), QStringLiteral("02921"));
    t.addAccount(QStringLiteral("91"), QStringLiteral("Vlastiti izvori"));
    t.addAsset(QStringLiteral("1"), QStringLiteral("Ormar"), QStringLiteral("02211"));
    t.addAsset(QStringLiteral("2"), QStringLiteral("Stol"), QStringLiteral("02211"));
    const QString pr = t.addDocument(QStringLiteral("pr"), QDate(2024, 3, 1));
    t.addLine(pr, QStringLiteral("1"), QDate(2024, 3, 1), d("1"), d("10"));
    t.addLine(pr, QStringLiteral("2"), QDate(2025, 3, 1), d("1"), d("20"));
    t->settings().setInteger(QStringLiteral("korpr_bilr"), 1);
    t->settings().setInteger(QStringLiteral("korpr_bili"), 1);
    t->settings().setInteger(QStringLiteral("korpr_biliz"), 1);
}

} // namespace

class TestBalanceDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ui::installButtonEnterKey(*qApp); }

    // Each dialog's name, caption, viewer and check box setting; the check box is shared between
    // the balance by account and by funding source.
    void dialogsAndTheirSettings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("ownPages");
        QTest::addColumn<bool>("twoDates");
        // The kind travels as int and is cast back in the test. Qt Test runs that function once
        // per row, each time with a new session, so the korbilracstr flag set by the first row
        // cannot make the third one pass.
        QTest::newRow("by account") << int(BalanceDialog::Kind::ByAccount) << QStringLiteral("bilancaracun")
                                    << QStringLiteral("korpr_bilr") << QStringLiteral("korbilracstr") << false;
        QTest::newRow("by depreciation") << int(BalanceDialog::Kind::ByDepreciationAccount)
                                         << QStringLiteral("bilancaispravak") << QStringLiteral("korpr_bili")
                                         << QStringLiteral("korbilamstr") << false;
        QTest::newRow("by source") << int(BalanceDialog::Kind::BySource) << QStringLiteral("bilancaizvor")
                                   << QStringLiteral("korpr_biliz") << QStringLiteral("korbilracstr") << true;
    }
    void dialogsAndTheirSettings()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, viewer);
        QFETCH(QString, ownPages);
        QFETCH(bool, twoDates);
        TestSession t;
        twoAssets(t);
        BalanceDialog dialog(t.session(), BalanceDialog::Kind(kind));
        QCOMPARE(dialog.objectName(), name);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ispis"));
        QCOMPARE(dialog.viewer()->settingName(), viewer);
        // Both accessors return null where the dialog lacks the widget: the from date exists just
        // for BySource, the text button just for ByAccount.
        QCOMPARE(dialog.fromField() != nullptr, twoDates);
        QCOMPARE(dialog.textButton() != nullptr, kind == int(BalanceDialog::Kind::ByAccount));
        QCOMPARE(dialog.ownPagesBox()->text(), QStringLiteral("svaki konto na posebnu stranicu"));
        QCOMPARE(dialog.progressLabel()->text(), QStringLiteral(" "));
        // One click is enough to store the flag; the dialog need not be closed or printed first.
        dialog.ownPagesBox()->click();
        QVERIFY(t->settings().flag(ownPages));
    }

    // The date is selected on entry and typing replaces it; "piši" writes the page at that date,
    // opens it, says "gotovo" and leaves the dialog open with the label cleared and the bar full.
    void typedDateWritesThePage()
    {
        TestSession t;
        twoAssets(t);
        t->datdo = QDate(2025, 12, 31);
        BalanceDialog dialog(t.session(), BalanceDialog::Kind::ByAccount);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.toField()->text(), QStringLiteral("31/12/2025"));
        QVERIFY(dialog.toField()->hasFocus());
        QCOMPARE(dialog.toField()->selectedText(), QStringLiteral("31/12/2025"));
        // No clearing is needed, since typing overwrites the selection. The Tab leaves the field,
        // and datdo has to hold the new date after that, before anything is written.
        QTest::keyClicks(dialog.toField(), QStringLiteral("31/12/2024"));
        QTest::keyClick(dialog.toField(), Qt::Key_Tab);
        QCOMPARE(t->datdo, QDate(2024, 12, 31));
        dialog.writeButton()->setFocus();
        QTest::keyClick(dialog.writeButton(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        const QByteArray page = test::fileBytes(t.path(QStringLiteral("bilanca_po_kontu.html")));
        // Ormar's line is older than 31/12/2024, Stol's is later. On failure the output includes
        // the last message the prompter received.
        QVERIFY2(page.contains("Ormar"), qPrintable(t.prompter().lastMessage()));
        QVERIFY(!page.contains("Stol"));
        QCOMPARE(t.platform().launches.size(), 1);
        QCOMPARE(t.prompter().lastMessage(), QStringLiteral("gotovo"));
        QCOMPARE(dialog.progressLabel()->text(), QStringLiteral(" "));

        dialog.textButton()->click();
        // The text version is written without being opened, so the launch count stays at 1. The
        // file starts with an empty line, followed by the account code.
        QVERIFY(test::fileBytes(t.path(QStringLiteral("bilanca.txt"))).startsWith("\r\n02211"));
        QCOMPARE(t.platform().launches.size(), 1);
        buttonWithText(&dialog, QStringLiteral("X"))->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(t->datdo, QDate(2024, 12, 31));
    }

    // A date that is no date is refused with a message: nothing is written.
    void aDateThatIsNoDateWritesNothing()
    {
        TestSession t;
        twoAssets(t);
        BalanceDialog dialog(t.session(), BalanceDialog::Kind::BySource);
        dialog.fromField()->setText(QStringLiteral("45/45/2024"));
        // setText clears the modified flag, so it is set by hand to make the text look typed.
        dialog.fromField()->setModified(true);
        dialog.writeButton()->click();
        QVERIFY(!QFileInfo::exists(t.path(QStringLiteral("bilanca_po_izvoru.html"))));
        QCOMPARE(t.prompter().messages.size(), 1);
        QCOMPARE(t.prompter().messages.first().icon, MessageIcon::Stop);
    }

    // The main menu's three buttons open their dialogs with the period of the lines.
    void mainMenuOpensTheDialogs()
    {
        TestSession t;
        twoAssets(t);
        ui::MainMenu menu(t.session());
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        for (const char *name : {"bilancaracun", "bilancaispravak", "bilancaizvor"}) {
            QString seen;
            QString dates;
            // Armed anew in each round, before the click that opens the dialog. The values are
            // copied out and compared after it closes; a dialog without a datdo field leaves
            // `dates` empty and fails there.
            test::onNextModal([&](QWidget *modal) {
                seen = modal->objectName();
                auto *to = modal->findChild<QLineEdit *>(QStringLiteral("datdo"));
                dates = to ? to->text() : QString();
                modal->close();
            });
            QPushButton *b = menu.button(QString::fromLatin1(name));
            // click() on a disabled button does nothing, so this check reports the real cause
            // instead of an empty name further down.
            QVERIFY(b && b->isEnabled());
            b->click();
            QCOMPARE(seen, QString::fromLatin1(name));
            QCOMPARE(dates, QStringLiteral("01/03/2025"));
            QCOMPARE(t->datod, QDate(2024, 3, 1));
        }
    }
};

QTEST_MAIN(TestBalanceDialog)
#include "tst_balancedialog.moc"
