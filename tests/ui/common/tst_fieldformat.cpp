#include "common/colours.h"
#include "common/fieldformat.h"
#include "common/recordinfo.h"
#include "fixtures/testsession.h"

#include <QTest>

using namespace osa;
using osa::store::Table;
using osa::test::TestSession;
using osa::ui::FieldFormat;

class TestFieldFormat : public QObject
{
    Q_OBJECT
private slots:
    void numbersShowWithTheDecimalComma_data()
    {
        QTest::addColumn<QString>("mask"); // a mask, or "amount", "amount5", "quantity"
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        QTest::newRow("rate") << "999.999" << "25" << "25,000" << "25,000";
        QTest::newRow("rate rounded") << "999.999" << "12.3456" << "12,346" << "12,346";
        QTest::newRow("grouped quantity") << "999,999.999" << "1234.5" << "1.234,500" << "1234,500";
        QTest::newRow("grouped negative") << "999,999,999.99999" << "-1234567.25" << "-1.234.567,25000"
                                          << "-1234567,25000";
        QTest::newRow("amount") << "amount" << "1234567.255" << "1.234.567,26" << "1234567,255";
        QTest::newRow("amount whole") << "amount" << "10" << "10,00" << "10,00";
        QTest::newRow("amount5") << "amount5" << "0.5" << "0,50000" << "0,50";
        QTest::newRow("quantity drops ,000") << "quantity" << "3" << "3" << "3";
    }
    void numbersShowWithTheDecimalComma()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        const FieldFormat f = mask == QLatin1String("amount")     ? FieldFormat::amount()
                              : mask == QLatin1String("amount5")  ? FieldFormat::amount5()
                              : mask == QLatin1String("quantity") ? FieldFormat::quantity()
                                                                  : FieldFormat::mask(mask);
        const QVariant v = QVariant::fromValue(*Decimal::parse(value));
        QCOMPARE(f.display(v), shown);
        QCOMPARE(f.editText(v), edited);
        // What the editor starts from reads back as the same value.
        const auto back = f.parse(f.editText(v));
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.value.value<Decimal>(), v.value<Decimal>().roundTo(f.decimals()));
    }

    void typedTextIsCheckedByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // part of the message; empty when accepted
        QTest::newRow("six digits") << "digits" << "000123" << "";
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
        if (error.isEmpty())
            QVERIFY2(p.ok(), qPrintable(p.error));
        else
            QVERIFY2(p.error.contains(error), qPrintable(p.error));
    }

    void datesShowAsDayMonthYear()
    {
        const FieldFormat f = FieldFormat::date();
        QCOMPARE(f.display(QDate(2024, 1, 5)), QStringLiteral("05/01/2024"));
        QCOMPARE(f.display(QDate()), QString());
        QCOMPARE(f.parse(QStringLiteral("1/4/25")).value.toDate(), QDate(2025, 4, 1));
    }

    void screenColoursAreRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QColor>("colour"); // invalid: no colour
        QTest::newRow("text") << QVariant(QStringLiteral("255, 128,0")) << QColor(255, 128, 0);
        QTest::newRow("packed number") << QVariant::fromValue(Decimal::fromInt(0 + 192 * 256 + 128 * 65536))
                                       << QColor(0, 192, 128);
        QTest::newRow("out of range") << QVariant(QStringLiteral("256,0,0")) << QColor();
        QTest::newRow("two parts") << QVariant(QStringLiteral("1,2")) << QColor();
        QTest::newRow("missing") << QVariant() << QColor();
    }
    void screenColoursAreRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(QColor, colour);
        store::Settings s;
        if (stored.metaType() == QMetaType::fromType<QString>())
            s.setText(QStringLiteral("boja2"), stored.toString());
        else if (stored.isValid())
            s.setNumber(QStringLiteral("boja2"), stored.value<Decimal>());
        const auto got = ui::screenColour(s, ui::Shade::Boja2);
        QCOMPARE(got.has_value(), colour.isValid());
        if (got)
            QCOMPARE(*got, colour);
    }

    void recordInfoShowsTheSelectedTableAndRecord()
    {
        TestSession ts;
        ts.addGroup(QStringLiteral("G1"), QStringLiteral("oprema"), {});
        const qint64 second = ts.addGroup(QStringLiteral("G2"), QStringLiteral("vozila"), {});
        ts.store().select(Table::gra);
        ts->view(Table::gra).setCurrent(second);
        QCOMPARE(ui::recordInfoText(ts.session()), QStringLiteral("gra         2"));
        ui::showRecordInfo(ts.session());
        QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("gra         2"));
    }
};

QTEST_MAIN(TestFieldFormat)
#include "tst_fieldformat.moc"
