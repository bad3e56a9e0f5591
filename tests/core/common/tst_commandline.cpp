/*
 * Checks how typed words are split into options and positional arguments, and how a command words
 * its refusal of what it does not take. Two table-driven tests build a CommandLine from one line
 * of text: one flattens the result into a single string, the other compares the message of
 * refusal(). A third test uses CommandLine::leading(), which ends at the first word that is
 * neither an option nor an option's value and keeps the remainder in rest().
 */
#include "common/commandline.h"

#include <QTest>

using osa::CommandLine;

namespace {

// Splits at blanks and drops empty pieces, so a row cannot hold an empty word or a value
// containing a blank.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TstCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // What a line reads as: the options as "name=value" in name order, then "|" and the arguments.
    void reading_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("read");
        const QStringList none;
        QTest::newRow("value after the option") << "--datum 1/1/2024 --opis x" << none << "datum=1/1/2024 opis=x |";
        QTest::newRow("value after =") << "--datum=1/1/2024" << none << "datum=1/1/2024 |";
        QTest::newRow("empty value after =") << "--opis=" << none << "opis= |";
        QTest::newRow("alone at the end") << "5 --ponovo" << none << "ponovo= | 5";
        // The word after --sve starts with -- and so is not taken as its value: sve stays empty
        // while pdf takes a.pdf.
        QTest::newRow("alone before another option") << "--sve --pdf a.pdf" << none << "pdf=a.pdf sve= |";
        QTest::newRow("arguments around options") << "osa --pdf a.pdf lokacija" << none << "pdf=a.pdf | osa lokacija";
        // Outside the flag list an option takes the following plain word, so 5 would become the
        // value of prisilno.
        QTest::newRow("a flag never takes the next word") << "--prisilno 5" << QStringList{QStringLiteral("prisilno")}
                                                          << "prisilno= | 5";
        QTest::newRow("a single dash is an argument") << "-5" << none << "| -5";
    }
    void reading()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, flags);
        QFETCH(QString, read);
        const CommandLine c(words(line.toUtf8().constData()), flags);
        QStringList shown;
        // Keep these names in alphabetical order and add any option a new row uses, since an
        // unlisted one would be missing from the text.
        for (const char *option : {"datum", "opis", "pdf", "ponovo", "prisilno", "sve"})
            if (const QString name = QString::fromLatin1(option); c.has(name))
                shown << name + QLatin1Char('=') + c.value(name);
        shown << QStringLiteral("|") << c.positional();
        QCOMPARE(shown.join(QLatin1Char(' ')), read);
    }

    // The program's options stop at the verb; the verb and all after it stay as typed, even what
    // looks like the program's own option.
    void leadingStopsAtTheVerb()
    {
        // Naming version as a flag keeps it from swallowing amortizacija. The second --folder
        // comes after the verb, so it must not replace /tmp/a.
        const CommandLine c = CommandLine::leading(words("--folder /tmp/a --version amortizacija --folder x --opis y"),
                                                   {QStringLiteral("help"), QStringLiteral("version")});
        QCOMPARE(c.value(QStringLiteral("folder")), QStringLiteral("/tmp/a"));
        QVERIFY(c.has(QStringLiteral("version")));
        QVERIFY(c.positional().isEmpty());
        QCOMPARE(c.rest(), words("amortizacija --folder x --opis y"));

        const CommandLine help = CommandLine::leading(words("--help demo"), {QStringLiteral("help")});
        QVERIFY(help.has(QStringLiteral("help")));
        QCOMPARE(help.value(QStringLiteral("help")), QString());
        QCOMPARE(help.rest(), words("demo"));

        const CommandLine missing = CommandLine::leading(words("--folder"), {});
        QVERIFY(missing.has(QStringLiteral("folder")));
        QVERIFY(missing.value(QStringLiteral("folder")).isEmpty());
        QVERIFY(missing.rest().isEmpty());
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("arguments");
        QTest::addColumn<QString>("refused");
        QTest::newRow("fits") << "--datum 1/1/2024" << 0 << QString();
        QTest::newRow("unknown option") << "--datun 1/1/2024" << 0 << "Naredba x ne poznaje opciju --datun.";
        // The argument 7 is one too many and comes first, yet the message names --datun: unknown
        // options are reported before surplus arguments.
        QTest::newRow("the unknown option before the argument") << "7 --datun" << 0
                                                                << "Naredba x ne poznaje opciju --datun.";
        QTest::newRow("an argument too many") << "7" << 0 << "Naredba x ne prima argument 7.";
        QTest::newRow("the first one too many") << "7 8 9" << 2 << "Naredba x ne prima argument 9.";
        // A limit of -1 lifts the count check, while 2 in the row above lets 7 and 8 pass and
        // refuses 9.
        QTest::newRow("any number") << "7 8 9" << -1 << QString();
    }
    void refusal()
    {
        QFETCH(QString, line);
        QFETCH(int, arguments);
        QFETCH(QString, refused);
        const CommandLine c(words(line.toUtf8().constData()));
        QCOMPARE(c.refusal(QStringLiteral("Naredba x"), {QStringLiteral("datum")}, arguments), refused);
    }
};

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
