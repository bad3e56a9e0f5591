/*
 * Checks the contrast calculation between two colours and the choice of text colour that rests on
 * it. The first test compares ratios with known figures. The second collects the preset and
 * default colours and requires the chosen text colour to be readable on each of them.
 */
#include "shell/colours.h"

#include <QTest>

using namespace osa;
using osa::shell::Rgb;

class TstColours : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<double>("againstBlack");
        // Black and white are the extremes of the ratio: (1 + 0.05) / (0 + 0.05) = 21, while a
        // colour against itself gives 1.
        QTest::newRow("white") << 255 << 255 << 255 << 21.0;
        QTest::newRow("black") << 0 << 0 << 0 << 1.0;
        QTest::newRow("mid grey") << 119 << 119 << 119 << 4.69;
        QTest::newRow("dark brown of the print dialog") << 127 << 67 << 27 << 2.73;
    }
    void contrastRatio()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(double, againstBlack);
        const Rgb c{r, g, b};
        // The expected figures are rounded to two decimals, hence the tolerance of 0.01.
        QVERIFY2(qAbs(shell::contrastRatio(c, Rgb{0, 0, 0}) - againstBlack) < 0.01,
                 qPrintable(QString::number(shell::contrastRatio(c, Rgb{0, 0, 0}))));
        // The ratio must not depend on which of the two colours is named first.
        QCOMPARE(shell::contrastRatio(Rgb{0, 0, 0}, c), shell::contrastRatio(c, Rgb{0, 0, 0}));
    }

    // Text on each colour of each preset (and the defaults) reaches 4.5:1; the dark brown gets
    // light text.
    void textIsReadableOnEveryPresetColour()
    {
        QList<Rgb> colours;
        for (const shell::ColourPreset &p : shell::colourPresets())
            for (const Rgb &c : p.colours)
                colours << c;
        // Default colours are numbered from 1 to 4, not from 0.
        for (int i = 1; i <= 4; ++i)
            colours << shell::defaultColour(i);
        QCOMPARE(shell::colourPresets().size(), 6);
        for (const Rgb &c : colours) {
            const double ratio = shell::contrastRatio(shell::textColourOn(c), c);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(shell::rgbText(c)).arg(ratio)));
        }
        // This brown reaches only 2.73 against black, below 4.5. Against white it reaches 21 /
        // 2.73, about 7.7, so white is the readable choice.
        QCOMPARE(shell::textColourOn(Rgb{127, 67, 27}), (Rgb{255, 255, 255}));
        QCOMPARE(shell::textColourOn(Rgb{255, 217, 179}), (Rgb{0, 0, 0}));
    }
};

QTEST_APPLESS_MAIN(TstColours)
#include "tst_colours.moc"
