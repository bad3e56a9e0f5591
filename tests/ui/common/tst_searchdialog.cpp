/*
 * Checks two dialogs that collect typed texts and differ in who decides about closing.
 * SearchDialog writes its two texts back to the session's variables and closes before it calls the
 * search; its cancel button leaves both steps out. EntryDialog asks its accept handler on OK and
 * stays open as long as that returns false.
 */
#include "common/entrydialog.h"
#include "common/searchdialog.h"
#include "fixtures/testsession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace osa;
using osa::test::TestSession;
using osa::ui::EntryDialog;
using osa::ui::FieldFormat;
using osa::ui::SearchDialog;

class TestSearchDialog : public QObject
{
    Q_OBJECT
private slots:
    void okKeepsTheTextsClosesAndSearches()
    {
        TestSession ts;
        ts->trazi01 = QStringLiteral("01");
        ts->trazi02 = QStringLiteral("staro");
        QStringList searched;
        // Starts as true, so the check for false proves that the search ran with the dialog
        // already hidden.
        bool openDuringSearch = true;
        SearchDialog dialog(ts.session(), QStringLiteral("šifra:"), QStringLiteral("usluga:"), ts->trazi01,
                            ts->trazi02, [&](const QString &code, const QString &name) {
                                searched << code << name;
                                openDuringSearch = dialog.isVisible();
                            });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("upišite što želite pronaći"));
        QVERIFY(dialog.codeField()->hasFocus());
        QTRY_COMPARE(dialog.codeField()->selectedText(), QStringLiteral("01"));
        QTest::keyClicks(dialog.codeField(), QStringLiteral("02")); // replaces the selected text
        QTest::keyClick(dialog.codeField(), Qt::Key_Tab);
        // Tab selects the next field's content as well, so "ured" replaces "staro".
        QTRY_COMPARE(dialog.nameField()->selectedText(), QStringLiteral("staro"));
        QTest::keyClicks(dialog.nameField(), QStringLiteral("ured"));
        // Return in the name field works as OK.
        QTest::keyClick(dialog.nameField(), Qt::Key_Return);

        QCOMPARE(searched, (QStringList{QStringLiteral("02"), QStringLiteral("ured")}));
        QVERIFY(!openDuringSearch);
        QCOMPARE(ts->trazi01, QStringLiteral("02"));
        QCOMPARE(ts->trazi02, QStringLiteral("ured"));
    }

    // The field is edited before closing, so the unchanged `trazi01` shows that the text is not
    // written back on the way out.
    void xClosesWithoutSearching()
    {
        TestSession ts;
        ts->trazi01 = QStringLiteral("01");
        int searches = 0;
        SearchDialog dialog(ts.session(), QStringLiteral("račun:"), QStringLiteral("naziv:"), ts->trazi01,
                            ts->trazi02, [&](const QString &, const QString &) { ++searches; });
        dialog.setMaxLength(40, 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.codeField()->setText(QStringLiteral("99"));
        dialog.cancelButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(searches, 0);
        QCOMPARE(ts->trazi01, QStringLiteral("01"));
        QCOMPARE(dialog.codeField()->maxLength(), 40);
    }

    // OK is pressed three times: with an empty code, with a rate that does not fit, and with valid
    // entries. Only the last closes the dialog.
    void entryDialogClosesOnlyWhenItsHandlerSaysSo()
    {
        TestSession ts;
        EntryDialog dialog(ts.session(), QStringLiteral("novigra"), QStringLiteral("nova grupa"));
        QLineEdit *code = dialog.addField(QStringLiteral("šifra:"), QString(), FieldFormat::text(10));
        QLineEdit *rate = dialog.addField(QStringLiteral("stopa:"), QVariant::fromValue(Decimal()),
                                          FieldFormat::mask(QStringLiteral("999.999")));
        // The mask has three decimals and the field shows a decimal comma, so zero appears as
        // "0,000".
        QCOMPARE(rate->text(), QStringLiteral("0,000"));
        QCOMPARE(code->maxLength(), 10);
        QList<Decimal> accepted;
        dialog.onAccept([&] {
            if (dialog.text(code).trimmed().isEmpty())
                return false;
            // An empty result means the text was refused and the user already told, so the handler
            // adds no message and just keeps the dialog open.
            const auto r = dialog.value(rate);
            if (!r)
                return false;
            accepted << r->value<Decimal>();
            return true;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        dialog.okButton()->click(); // empty code: nothing happens
        QVERIFY(dialog.isVisible());
        code->setText(QStringLiteral("G7"));
        // Four digits before the decimal point, where the mask 999.999 has room for three.
        rate->setText(QStringLiteral("1000"));
        dialog.okButton()->click(); // refused with its message
        QVERIFY(dialog.isVisible());
        QVERIFY(ts.prompter().lastMessage().contains(QStringLiteral("prevelik")));
        QCOMPARE(ts.prompter().messages.last().title, QStringLiteral("nova grupa"));
        rate->setText(QStringLiteral("12,5"));
        dialog.okButton()->click();
        QVERIFY(!dialog.isVisible());
        // A single value: the two refused attempts returned before anything was appended.
        QCOMPARE(accepted, QList<Decimal>{TestSession::d("12.5")});
    }
};

QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
