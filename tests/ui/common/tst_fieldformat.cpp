/*
 * Checks how FieldFormat turns stored values into the text shown and the text edited, and typed
 * text back into a value or an error message, for numbers, codes of digits and dates. Two smaller
 * checks sit beside it: the keypad decimal key in a line edit, and screen colours read from the
 * settings. Most tests are table driven: a slot ending in _data fills the rows, and the slot of
 * the same name builds a format from a text column and runs once for each row. No session or shown
 * window is needed, and each test makes the formats it uses.
 */
#include "common/colours.h"
#include "common/fieldformat.h"
#include "shell/colours.h"
#include "store/settings.h"

#include <QLineEdit>
#include <QTest>

using namespace osa;
using osa::ui::FieldFormat;

class TestFieldFormat : public QObject
{
    Q_OBJECT
private slots:
    // The two text columns differ on purpose. The display groups thousands with dots, while the
    // editor starts from text without them, so 1234.5 under the grouped mask shows as 1.234,500
    // and is edited as 1234,500.
    void numbersShowWithTheDecimalComma_data()
    {
        QTest::addColumn<QString>("mask"); // a mask, or "amount", "amount5", "quantity"
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        QTest::newRow("rate") << "999.999" << "25" << "25,000" << "25,000";
        // More decimals than the mask holds are rounded in both texts, not cut: 12.3456 gives
        // 12,346.
        QTest::newRow("rate rounded") << "999.999" << "12.3456" << "12,346" << "12,346";
        QTest::newRow("grouped quantity") << "999,999.999" << "1234.5" << "1.234,500" << "1234,500";
        QTest::newRow("grouped negative") << "999,999,999.99999" << "-1234567.25" << "-1.234.567,25000"
                                          << "-1234567,25000";
        // The display rounds an amount to two decimals, but the editor keeps the third, so opening
        // a cell and leaving it does not lose the stored 5 of 1234567.255.
        QTest::newRow("amount") << "amount" << "1234567.255" << "1.234.567,26" << "1234567,255";
        QTest::newRow("amount whole") << "amount" << "10" << "10,00" << "10,00";
        // The opposite case: the display pads to five decimals, the editor to just two.
        QTest::newRow("amount5") << "amount5" << "0.5" << "0,50000" << "0,50";
        QTest::newRow("quantity drops ,000") << "quantity" << "3" << "3" << "3";
    }
    void numbersShowWithTheDecimalComma()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        // A text that is none of the three names is itself taken as the mask.
        const FieldFormat f = mask == QLatin1String("amount")     ? FieldFormat::amount()
                              : mask == QLatin1String("amount5")  ? FieldFormat::amount5()
                              : mask == QLatin1String("quantity") ? FieldFormat::quantity()
                                                                  : FieldFormat::mask(mask);
        // The value column is in plain form with a decimal point and the parsed result is
        // dereferenced at once, so a new row must hold a number that parses.
        const QVariant v = QVariant::fromValue(*Decimal::parse(value));
        QCOMPARE(f.display(v), shown);
        QCOMPARE(f.editText(v), edited);
        // What the editor starts from reads back as the same value.
        const auto back = f.parse(f.editText(v));
        QVERIFY2(back.ok(), qPrintable(back.error));
        // The value is rounded to the format's decimals before comparing, as the editor text may
        // carry fewer than the stored value: 12.3456 under 999.999 reads back as 12.346.
        QCOMPARE(back.value.value<Decimal>(), v.value<Decimal>().roundTo(f.decimals()));
    }

    // Empty text is accepted for codes and dates, so a field may be left blank; whether a value is
    // required is not the format's question.
    void typedTextIsCheckedByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // part of the message; empty when accepted
        QTest::newRow("six digits") << "digits" << "000123" << "";
        // One digit over the limit of digits(6) is refused with a message that names the limit,
        // not shortened to fit.
        QTest::newRow("seven digits") << "digits" << "1234567" << "najviše 6 znamenki";
        QTest::newRow("letters in a code") << "digits" << "12a" << "samo brojke";
        QTest::newRow("empty code") << "digits" << "" << "";
        QTest::newRow("date") << "date" << "31/12/2024" << "";
        QTest::newRow("two-digit year") << "date" << "1/4/25" << "";
        QTest::newRow("impossible date") << "date" << "31/02/2024" << "Neispravan datum";
        QTest::newRow("empty date") << "date" << "" << "";
        QTest::newRow("number with grouping") << "number" << "1.234,56" << "";
        QTest::newRow("number garbage") << "number" << "1,2,3" << "Neispravan broj";
    }
    void typedTextIsCheckedByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        const FieldFormat f = kind == QLatin1String("digits") ? FieldFormat::digits(6)
                              : kind == QLatin1String("date") ? FieldFormat::date()
                                                              : FieldFormat::amount();
        const FieldFormat::Parsed p = f.parse(typed);
        // An empty error column means the text must be accepted. For the other rows the contains()
        // check is enough, because an accepted text has no message to match.
        if (error.isEmpty())
            QVERIFY2(p.ok(), qPrintable(p.error));
        else
            QVERIFY2(p.error.contains(error), qPrintable(p.error));
    }

    // A dot is read as a thousands separator when exactly three digits follow it, and the comma
    // starts the decimals. Other uses of the dot are refused with a hint, not guessed at: 1.500 is
    // fifteen hundred, 1.5 is an error.
    void typedNumbersReadTheCroatianWay_data()
    {
        QTest::addColumn<QString>("format"); // "amount", "quantity" or a mask
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // plain value; empty when refused
        QTest::addColumn<QString>("error");  // part of the message when refused
        const QString comma = QStringLiteral("Decimale se pišu iza zareza: 1,5");
        QTest::newRow("thousands dot") << "amount" << "1.500" << "1500.00000" << "";
        // A mask that has decimals of its own does not change the reading: 2.500 is still 2500
        // here, not two and a half.
        QTest::newRow("thousands dot in a masked price") << "999,999,999.99999" << "2.500" << "2500.00000" << "";
        QTest::newRow("thousands dot and decimals") << "amount" << "1.500,25" << "1500.25000" << "";
        QTest::newRow("comma after a short group") << "amount" << "1.000,5" << "1000.50000" << "";
        QTest::newRow("millions") << "amount" << "-1.234.567,5" << "-1234567.50000" << "";
        QTest::newRow("decimal comma") << "quantity" << "1,5" << "1.50000" << "";
        QTest::newRow("quantity in thousands") << "999,999.999" << "12.000" << "12000.00000" << "";
        QTest::newRow("dot as a decimal point") << "amount" << "1.5" << "" << comma;
        QTest::newRow("dot before four digits") << "amount" << "1.5000" << "" << comma;
        QTest::newRow("dot before two digits") << "quantity" << "12.50" << "" << comma;
        QTest::newRow("dot in a rate") << "999.999" << "12.5" << "" << comma;
        QTest::newRow("leading dot") << "amount" << ".5" << "" << comma;
        QTest::newRow("group of four") << "amount" << "1.2345,00" << "" << comma;
        // Grouping with a comma and a decimal dot is refused as a whole; reading just the part up
        // to the dot would give 1,5 for fifteen hundred.
        QTest::newRow("dot after the comma") << "amount" << "1,500.25" << "" << comma;
        QTest::newRow("two commas") << "amount" << "1,2,3" << "" << "Neispravan broj";
    }
    void typedNumbersReadTheCroatianWay()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        const FieldFormat f = format == QLatin1String("amount")     ? FieldFormat::amount()
                              : format == QLatin1String("quantity") ? FieldFormat::quantity()
                                                                    : FieldFormat::mask(format);
        const FieldFormat::Parsed p = f.parse(typed);
        // An empty stored column selects the refusal branch, so a row fills either stored or
        // error.
        if (stored.isEmpty()) {
            QVERIFY(!p.ok());
            QVERIFY2(p.error.contains(error), qPrintable(p.error));
        } else {
            QVERIFY2(p.ok(), qPrintable(p.error));
            // toPlain() without an argument is compared with five decimals whatever the format,
            // which is why 1,5 as a quantity is listed as 1.50000.
            QCOMPARE(p.value.value<Decimal>().toPlain(), stored);
        }
    }

    void keypadDecimalKeyTypesTheCommaInNumbers()
    {
        QLineEdit amount;
        FieldFormat::amount().applyTo(&amount);
        QLineEdit name;
        FieldFormat::text(20).applyTo(&name);
        // The same three keys go straight to both line edits, which need not be shown for that.
        // What differs between them is the format given to applyTo().
        for (QLineEdit *e : {&amount, &name}) {
            QTest::keyClick(e, Qt::Key_1, Qt::KeypadModifier);
            QTest::keyClick(e, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClick(e, Qt::Key_5, Qt::KeypadModifier);
        }
        QCOMPARE(amount.text(), QStringLiteral("1,5"));
        QCOMPARE(FieldFormat::amount().parse(amount.text()).value.value<Decimal>().toPlain(2), QStringLiteral("1.50"));
        // Only number fields: elsewhere the key types what the layout gives.
        QCOMPARE(name.text(), QStringLiteral("1.5"));
    }

    // The day comes first in both directions, so 1/4/25 is 1 April, and the two-digit year 25 is
    // read as 2025. A null date shows as empty text, not as a message or a placeholder.
    void datesShowAsDayMonthYear()
    {
        const FieldFormat f = FieldFormat::date();
        QCOMPARE(f.display(QDate(2024, 1, 5)), QStringLiteral("05/01/2024"));
        QCOMPARE(f.display(QDate()), QString());
        QCOMPARE(f.parse(QStringLiteral("1/4/25")).value.toDate(), QDate(2025, 4, 1));
    }

    void screenColoursComeFromTheSettings()
    {
        store::Settings s;
        // The uneven blanks are deliberate: the list of red, green and blue must be read with or
        // without a space after the comma.
        s.setText(QStringLiteral("boja2"), QStringLiteral("255, 128,0"));
        QCOMPARE(ui::screenColour(s, ui::Shade::Boja2), QColor(255, 128, 0));
        // A colour the settings do not hold is its default.
        const shell::Rgb d = shell::defaultColour(3);
        // Another colour has been set above, so this also shows that the default is chosen for
        // each colour on its own, not just when the settings are empty.
        QCOMPARE(ui::screenColour(s, ui::Shade::Boja3), QColor(d.r, d.g, d.b));
    }
};

// Supplies main() and the QApplication that the line edits need. The moc file has to be included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFieldFormat)
#include "tst_fieldformat.moc"
