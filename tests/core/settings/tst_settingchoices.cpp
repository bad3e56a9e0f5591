/*
 * Checks which values a named setting accepts and which choices the screens are offered for it.
 * The data rows pair a setting name and a value written as text with a fragment of the expected
 * refusal. The test converts the text into a SettingValue and passes it to settings::refusal,
 * where no message means allowed. A separate test reads the choice lists through settingChoices.
 */
#include "common/decimal.h"
#include "settings/settingchoices.h"

#include <QTest>

using namespace osa;
using osa::store::SettingValue;

class TstSettingChoices : public QObject
{
    Q_OBJECT

private slots:
    void refusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // a number, or "t:" and a text
        QTest::addColumn<QString>("refused"); // part of the message; empty when allowed

        QTest::newRow("mode 2") << "korosk" << "2" << "";
        QTest::newRow("mode 3") << "korosk" << "3" << "1 (osnovna sredstva), 2 (knjige)";
        QTest::newRow("table style 5") << "korcrte" << "5" << "";
        // The value has to equal one of the choices: 2.5 is refused rather than rounded to a
        // neighbouring style.
        QTest::newRow("table style 2,5") << "korcrte" << "2.5" << "5 (stisnuto)";
        QTest::newRow("label stock 10") << "korbro" << "10" << "";
        QTest::newRow("label stock 11") << "korbro" << "11" << "10 (Avery Zweckform No. 6009)";
        QTest::newRow("viewer 5") << "korpr_osa" << "5" << "";
        QTest::newRow("viewer 0") << "korpr_inv3" << "0" << "1 (default browser)";
        QTest::newRow("entry order 0") << "kororderinv" << "0" << "";
        QTest::newRow("a choice given a text") << "korkoli" << "t:1" << "2 (bez količina)";
        QTest::newRow("a tax number of 11") << "koroib" << "t:12345678901" << "";
        QTest::newRow("a tax number of 12") << "koroib" << "t:123456789012" << "najviše 11 znakova";
        QTest::newRow("a setting checked by its type only") << "korponap" << "7" << "";
    }
    void refusal()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, refused);
        // "t:1" becomes the text "1" and not the number 1. A value without the prefix must be a
        // valid decimal, because the parse result is dereferenced directly.
        const SettingValue v = value.startsWith(QStringLiteral("t:")) ? SettingValue(value.mid(2))
                                                                      : SettingValue(*Decimal::parse(value));
        const std::optional<QString> message = settings::refusal(name, v);
        if (refused.isEmpty()) {
            QVERIFY2(!message, qPrintable(message.value_or(QString())));
        } else {
            // Leaves the test when nothing was refused, so the dereference below has a message to
            // read.
            QVERIFY(message);
            QVERIFY2(message->contains(refused), qPrintable(*message));
        }
    }
    void theScreensChoicesComeFromTheTable()
    {
        const QList<settings::SettingChoice> stocks = settings::settingChoices(QStringLiteral("korbro"));
        QCOMPARE(stocks.size(), 10);
        // Index 8 is the ninth choice; the two blanks after the comma belong to the compared
        // caption.
        QCOMPARE(stocks.at(8).caption, QStringLiteral("list A4,  11 redova po 3"));
        QCOMPARE(settings::settingChoices(QStringLiteral("korosk")).size(), 2);
        // A setting without a list of choices gives an empty list, not an error.
        QVERIFY(settings::settingChoices(QStringLiteral("korime1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSettingChoices)
#include "tst_settingchoices.moc"
