/*
 * Checks the dialog that prints the asset list and register at a cut-off date, and the entry
 * points that print asset cards without it. Each test starts from one asset with one document
 * line, then presses a button and looks for the file written in the session's folder. The cut-off
 * date is shared between the dialog's field and the session's datdo, so the tests compare both
 * after the date is typed or refused. Opening a finished file is recorded by the session's
 * platform object, where the launches are counted.
 */
#include "common/optiongroup.h"
#include "fixtures/files.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "register/assetlistprintdialog.h"
#include "register/assetprint.h"
#include "register/libusoftexport.h"
#include "store/store.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::buttonWithText;
using osa::test::d;
using osa::test::TestSession;
using osa::ui::AssetListPrintDialog;

namespace {

void oneAsset(TestSession &t)
{
    t->settings().setText(QStringLiteral("korime1"), QStringLiteral("Škola"));
    t->settings().setInteger(QStringLiteral("korpr_osa"), 1);
    t.addAsset(QStringLiteral("0001"), QStringLiteral("Ormar"), QStringLiteral("02211"));
    // The line is dated 1 March 2025, after the starting cut-off of 31 December 2024 set below.
    // The date typed in the first test, 30 June 2025, takes it in.
    t.addLine(t.addDocument(QStringLiteral("pr"), QDate(2025, 3, 1)), QStringLiteral("0001"), QDate(2025, 3, 1),
              d("1"), d("10"));
    t->datdo = QDate(2024, 12, 31);
}

} // namespace

class TestAssetPrintDialog : public QObject
{
    Q_OBJECT
private slots:
    // The typed date is the cut-off of the list; the dialog stays open for the next output.
    void typedDateIsTheCutOff()
    {
        TestSession t;
        oneAsset(t);
        AssetListPrintDialog dialog(t.session());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ispis"));
        QCOMPARE(dialog.objectName(), QStringLiteral("kosa"));
        QCOMPARE(dialog.viewer()->settingName(), QStringLiteral("korpr_osa"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.dateField()->text(), QStringLiteral("31/12/2024"));

        dialog.dateField()->setFocus();
        dialog.dateField()->selectAll();
        QTest::keyClicks(dialog.dateField(), QStringLiteral("30/06/2025"));
        // Leaving the field is what hands the typed date to the session.
        QTest::keyClick(dialog.dateField(), Qt::Key_Tab);
        QCOMPARE(t->datdo, QDate(2025, 6, 30));
        dialog.listButton()->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(test::fileBytes(t.path(QStringLiteral("osnovna_sredstva.html"))).contains("Ormar"));
        QCOMPARE(t.platform().launches.size(), 1);

        dialog.registerButton()->click();
        QVERIFY(test::fileBytes(t.path(QStringLiteral("KKI.html"))).contains("na dan: 30/06/2025"));
        QVERIFY(dialog.isVisible());

        // The export is made at today's date, which the field then shows.
        QString error;
        // The export fills a template, so that has to be in the session's folder before the button
        // is pressed.
        QVERIFY(reg::installLibusoftTemplate(t.folder(), &error));
        dialog.exportButton()->click();
        // The expected day is a constant, so the check holds only while the session's idea of
        // today is this day and not the computer's clock.
        QCOMPARE(dialog.dateField()->text(), QStringLiteral("22/12/2026"));
        // The file name comes from the "korime1" setting: "Škola" turns into SKOLA, in capitals
        // and without the accent.
        QVERIFY(QFileInfo::exists(t.path(QStringLiteral("osa_SKOLA.xlsx"))));

        buttonWithText(&dialog, QStringLiteral("X"))->click();
        QVERIFY(!dialog.isVisible());
    }

    void aDateThatIsNoDateWritesNothing()
    {
        TestSession t;
        oneAsset(t);
        AssetListPrintDialog dialog(t.session());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // February has no 31st day. The text is set directly and no key leaves the field, so the
        // button itself has to catch the bad date.
        dialog.dateField()->setText(QStringLiteral("31/02/2025"));
        dialog.listButton()->click();
        QVERIFY(!QFileInfo::exists(t.path(QStringLiteral("osnovna_sredstva.html"))));
        QVERIFY2(t.prompter().lastMessage().startsWith(QStringLiteral("Neispravan datum")),
                 qPrintable(t.prompter().lastMessage()));
        // A refused date changes nothing: the session keeps its old cut-off, and the field goes
        // back to showing it.
        QCOMPARE(t->datdo, QDate(2024, 12, 31));
        QCOMPARE(dialog.dateField()->text(), QStringLiteral("31/12/2024"));
    }

    void keyboardOnAFocusedButtonWrites()
    {
        TestSession t;
        oneAsset(t);
        AssetListPrintDialog dialog(t.session());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.registerButton()->setFocus();
        // Space presses a focused button in Qt, so this reaches the same output as a click.
        QTest::keyClick(dialog.registerButton(), Qt::Key_Space);
        QVERIFY(QFileInfo::exists(t.path(QStringLiteral("KKI.html"))));
        QVERIFY(dialog.isVisible());
    }

    void cardEntryPoints()
    {
        TestSession t;
        oneAsset(t);
        // Ticks the asset, since openMarkedCards works from the marks; openAssetCard takes its
        // asset by code and was given 0001 directly.
        t.store().update(Table::osa, 1, {{QStringLiteral("dali"), true}});
        ui::openAssetCard(t.session(), QStringLiteral("0001"), nullptr);
        QVERIFY(QFileInfo::exists(t.path(QStringLiteral("0001.html"))));
        ui::openMarkedCards(t.session(), nullptr);
        QVERIFY(test::fileBytes(t.path(QStringLiteral("kartice.html"))).contains("0001 Ormar"));
        // One launch for the single card and one for the file of marked cards.
        QCOMPARE(t.platform().launches.size(), 2);
    }
};

QTEST_MAIN(TestAssetPrintDialog)
#include "tst_assetprintdialog.moc"
