/*
 * Drives the print dialog through its own widgets and checks what reaches the session's settings,
 * what a report callback sees when it runs, and how the captions look once drawn. The settings are
 * the state shared by dialog, callback and checks: starting values are stored before the dialog is
 * built, and clicks are read back from the same session. Tests that press keys or grab pixels
 * first show the dialog and wait until its window is active.
 */
#include "common/optiongroup.h"
#include "common/printdialog.h"
#include "fixtures/modal.h"
#include "fixtures/testsession.h"
#include "shell/colours.h"
#include "store/database.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <QTest>

using namespace osa;
using osa::test::buttonWithText;
using osa::test::TestSession;
using osa::ui::PrintDialog;

// Qt Test runs the private slots as test functions; one whose name ends in _data only supplies the
// rows for the slot of the same name. A failed QVERIFY or QCOMPARE returns from the slot, so the
// lines after it may rely on what it checked.
class TestPrintDialog : public QObject
{
    Q_OBJECT
private slots:
    void choicesAreWrittenIntoTheSettingsAtOnce()
    {
        TestSession ts;
        // Stored before the dialog exists, because the test expects the dialog to come up with
        // this choice already checked.
        ts->settings().setInteger(QStringLiteral("korcrte"), 2);
        ts->settings().setInteger(QStringLiteral("korpr_gra"), 1);
        auto dialog = PrintDialog::forCodeList(ts.session(), QStringLiteral("kgra"), QStringLiteral("korpr_gra"), [] {});
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ispis"));
        QCOMPARE(dialog->tableStyle()->value(), 2);
        QVERIFY(dialog->tableStyle()->option(2)->isChecked());
        QCOMPARE(dialog->tableStyle()->option(5)->text(), QStringLiteral("stisnuto"));
        QCOMPARE(dialog->viewer()->option(4)->text(), QStringLiteral("k-meleon"));

        dialog->tableStyle()->option(5)->click();
        QCOMPARE(ts->settings().integer(QStringLiteral("korcrte")), 5);
        dialog->viewer()->option(3)->click();
        QCOMPARE(ts->settings().integer(QStringLiteral("korpr_gra")), 3);
        QCOMPARE(ts->settings().integer(QStringLiteral("korpr_kpl")), 0); // only the family's own setting
    }

    void reportButtonRunsTheReportAndStaysOpen()
    {
        TestSession ts;
        // The callback notes the table style at the moment it runs. Nothing is stored at first, so
        // the first run sees 0; the click on option 4 is written at once, so the second run sees
        // 4.
        QList<int> stylesSeen;
        auto dialog = PrintDialog::forCodeList(ts.session(), QStringLiteral("ktecaj"), QStringLiteral("korpr_tecaj"),
                                               [&] { stylesSeen << ts->settings().integer(QStringLiteral("korcrte")); });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QPushButton *print = buttonWithText(dialog.get(), QStringLiteral("Ispis"));
        QVERIFY(print);
        print->click();
        dialog->tableStyle()->option(4)->click();
        print->click();
        QCOMPARE(stylesSeen, (QList<int>{0, 4}));
        QVERIFY(dialog->isVisible());

        buttonWithText(dialog.get(), QStringLiteral("X"))->click();
        QVERIFY(!dialog->isVisible());
    }

    // Ctrl+P presses "piši" of a print dialog, and its tooltip says so; "Ispis" has no such key.
    void ctrlPPressesPisi()
    {
        TestSession ts;
        // Two counters, so that a key press reaching the wrong button shows up as well as one
        // reaching none.
        int written = 0, listed = 0;
        PrintDialog dialog(ts.session(), QStringLiteral("kpromet"), QStringLiteral("ispis"), QStringLiteral("korpr_prom"));
        QPushButton *write = dialog.addReportButton(QStringLiteral("piši"), [&] { ++written; });
        QPushButton *list = dialog.addReportButton(QStringLiteral("Ispis"), [&] { ++listed; });
        dialog.addCloseButton();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(write->toolTip(), QStringLiteral("piši (Ctrl+P)"));
        QCOMPARE(list->toolTip(), QString());
        // Sent to the dialog and not to the button, so the press can only arrive through the key
        // binding.
        QTest::keyClick(&dialog, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(written, 1);
        QCOMPARE(listed, 0);
        QVERIFY(dialog.isVisible());
    }

    void failingReportIsReportedAndTheDialogStays()
    {
        TestSession ts;
        // The expected message is this text, two more dots and the error's own text; the first of
        // the three dots there is the one that ends this string.
        ts->procedura = QStringLiteral("KPL.ispis.");
        auto dialog = PrintDialog::forCodeList(ts.session(), QStringLiteral("kkpl"), QStringLiteral("korpr_kpl"),
                                               [] { throw store::StoreError(QStringLiteral("datoteka je zaključana")); });
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // The callback throws during this click. The exception has to be caught on the dialog's
        // side, otherwise it would leave click() and the checks below would not be reached.
        buttonWithText(dialog.get(), QStringLiteral("Ispis"))->click();
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("KPL.ispis...datoteka je zaključana"));
        QVERIFY(dialog->isVisible());
    }

    // Every caption of the dialog, as drawn, reaches 4.5:1 against the dialog's background under
    // each colour preset: the ink of its text is compared with the background, pixel by pixel.
    void everyCaptionIsReadableOnEveryPreset_data()
    {
        // A row carries just the preset's index; the test looks the colours up again with it.
        QTest::addColumn<int>("preset");
        for (int i = 0; i < int(shell::colourPresets().size()); ++i)
            QTest::newRow(qPrintable(shell::colourPresets()[i].name)) << i;
    }
    void everyCaptionIsReadableOnEveryPreset()
    {
        QFETCH(int, preset);
        TestSession ts;
        // Colours are numbered from 1 in the settings but from 0 in the preset's array, so number
        // 3 is read from index 2. They are stored before the dialog is built.
        for (int i = 1; i <= 4; ++i)
            shell::setColour(ts->settings(), i, shell::colourPresets()[preset].colours[i - 1]);
        const shell::Rgb bg = shell::colourPresets()[preset].colours[2]; // boja3
        auto dialog = PrintDialog::forCodeList(ts.session(), QStringLiteral("kgra"), QStringLiteral("korpr_gra"), [] {});
        dialog->addFlag(QStringLiteral("ispis napomene"), QStringLiteral("kornapo"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        const QImage picture = dialog->grab().toImage();
        // Checks a corner pixel first: the ratios below are measured against bg, which means
        // something only if the dialog really is painted in that colour.
        QCOMPARE(picture.pixelColor(2, 2), QColor(bg.r, bg.g, bg.b));

        int captions = 0;
        for (QAbstractButton *caption : dialog->findChildren<QAbstractButton *>()) {
            if (qobject_cast<QPushButton *>(caption)) // buttons draw their own background
                continue;
            QStyleOptionButton option;
            option.initFrom(caption);
            option.text = caption->text();
            // Radio buttons and check boxes have different content rectangles. Taking the contents
            // leaves the indicator out, so its dark pixels cannot pass for readable text.
            const bool radio = qobject_cast<QRadioButton *>(caption);
            const QRect text = caption->style()
                                   ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                    &option, caption)
                                   .translated(caption->mapTo(dialog.get(), QPoint(0, 0)));
            // 1 is the lowest possible ratio, that of two equal colours, so a caption that draws
            // nothing fails. The maximum is kept because smoothed glyph edges blend into the
            // background and score lower than the full ink.
            double best = 1;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    best = std::max(best, shell::contrastRatio(shell::Rgb{c.red(), c.green(), c.blue()}, bg));
                }
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(caption->text()).arg(best)));
            ++captions;
        }
        // Keeps the loop from passing by finding too little to check; the flag added above is one
        // of the 11.
        QCOMPARE(captions, 11);
    }

    void reportsAddTheirOwnOptions()
    {
        TestSession ts;
        // Starts from a known false, so that a single click must turn the flag to true.
        ts->settings().setFlag(QStringLiteral("kornapo"), false);
        PrintDialog dialog(ts.session(), QStringLiteral("kinv"), QStringLiteral("inventurne liste"),
                           QStringLiteral("korpr_inv"));
        ui::OptionGroup *order = dialog.addOptionGroup(
            QStringLiteral("korredoslijedinv"), {QStringLiteral("redoslijed po šiframa"), QStringLiteral("redoslijed po nazivima")});
        QCheckBox *remark = dialog.addFlag(QStringLiteral("ispis napomene"), QStringLiteral("kornapo"));
        // Options count from 1: this is the second text of the list, and 2 is the value stored.
        order->option(2)->click();
        remark->click();
        QCOMPARE(ts->settings().integer(QStringLiteral("korredoslijedinv")), 2);
        QVERIFY(ts->settings().flag(QStringLiteral("kornapo")));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the class, for its meta-object code to be compiled.
QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
