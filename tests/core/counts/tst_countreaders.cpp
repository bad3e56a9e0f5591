/*
 * Checks the parsers that turn scanner text and files into count records, without a session or a
 * database. Text or bytes go into readScannerText, readCountFile or readInventoryNumbers, and the
 * shown helpers flatten the result into one string that is compared with the expected one. Bad
 * lines are handled on two levels: a single bad line is reported by its number beside the good
 * records, while a file that is not text or is too large is refused whole with a message. Scanner
 * text has the size limit too, but its bad lines do not cause a refusal. The last test covers the
 * sentence that names the unreadable lines.
 */
#include "counts/countreaders.h"

#include <QStringEncoder>
#include <QTest>

using namespace osa;
using namespace osa::counts;

namespace {

// Literals go through UTF-8 explicitly because the rows contain Croatian and Cyrillic letters.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Records as "line:CODE=quantity" (";" marks a record that gave a quantity), unreadable lines as
// their numbers.
QString shown(const CodeReading &r)
{
    QStringList out;
    for (const CodeRecord &c : r.records)
        out << QStringLiteral("%1:%2%3%4").arg(c.line).arg(c.code, c.hasQuantity ? QStringLiteral(";") : QStringLiteral("="),
                                                       c.quantity.toPlain(3));
    QStringList bad;
    for (int l : r.unreadable)
        bad << QString::number(l);
    // The separator is there even when a side is empty, so " | " alone means no record and no
    // unreadable line.
    return out.join(QLatin1Char(' ')) + QStringLiteral(" | ") + bad.join(QLatin1Char(','));
}

QString shown(const NumberReading &r)
{
    QStringList out;
    for (const NumberRecord &n : r.records)
        out << QStringLiteral("%1:%2").arg(n.line).arg(n.broj);
    QStringList bad;
    for (int l : r.unreadable)
        bad << QString::number(l);
    return out.join(QLatin1Char(' ')) + QStringLiteral(" | ") + bad.join(QLatin1Char(','));
}

} // namespace

class TstCountReaders : public QObject
{
    Q_OBJECT
private slots:
    void scanner_data();
    void scanner();
    void countFile_data();
    void countFile();
    void numbers_data();
    void numbers();
    void fileEncodings();
    void notTextIsRefusedWhole_data();
    void notTextIsRefusedWhole();
    void tooLargeIsRefusedWhole();
    void manyLinesOneByOne();
    void summaryNamesTheLines();
};

// Expected strings use the form of shown: the line number, the code, then ";" if a quantity was
// written or "=" if it was left out and taken as one.
void TstCountReaders::scanner_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code Q quantity") << u("100 Q 3\n") << u("1:100;3.000 | ");
    QTest::newRow("code alone is one") << u("  abc12  ") << u("1:ABC12=1.000 | ");
    // A quantity of 0 is read as 1, but the ";" shows that the record still counts as one with a
    // quantity. The matching of lines depends on that difference.
    QTest::newRow("Q0 and an empty Q read as one") << u("100Q0\n100Q") << u("1:100;1.000 2:100;1.000 | ");
    QTest::newRow("decimal comma and point") << u("100Q1,5\n100Q2.25") << u("1:100;1.500 2:100;2.250 | ");
    // The code would be A and the quantity "BQ3", which is no number, so the line is unreadable.
    QTest::newRow("the first Q splits, the rest is the quantity") << u("AQBQ3") << u(" | 1");
    QTest::newRow("a lower-case q separates the quantity like Q")
        << u("aq1\n000001q3\n000001 q 2,5") << u("1:A;1.000 2:000001;3.000 3:000001;2.500 | ");
    QTest::newRow("empty and blank lines are skipped, still counted")
        << u("\n \t\n100\r\n\r\n200Q2\r\n") << u("3:100=1.000 5:200;2.000 | ");
    QTest::newRow("no code") << u("Q3\n100") << u("2:100=1.000 | 1");
    // A sign, a fourth decimal, an exponent or trailing letters make the whole line unreadable;
    // nothing is rounded or cut off.
    QTest::newRow("quantity no number") << u("100Qx\n100Q3a\n100Q-2\n100Q1.2345\n100Q1e3")
                                       << u(" | 1,2,3,4,5");
    QTest::newRow("quantity too large") << u("100Q1000000\n100Q999999.999") << u("2:100;999999.999 | 1");
    // The NUL is added as a QChar because a C string would end there, and the literal is split
    // after \x01 because the digits behind it would join the escape. In scanner text a NUL spoils
    // just its own line, and three bad lines out of four do not refuse the text.
    QTest::newRow("control characters and NUL")
        << (u("10") + QChar(0) + u("0\n1\x01""00\n100\x7f\n200")) << u("4:200=1.000 | 1,2,3");
    // A code of 21 characters is rejected, not shortened; one of 20 is accepted.
    QTest::newRow("a code longer than the field") << u("123456789012345678901\n12345678901234567890")
                                                  << u("2:12345678901234567890=1.000 | 1");
    QTest::newRow("Croatian letters are upper-cased") << u("čšž\n") << u("1:ČŠŽ=1.000 | ");
    QTest::newRow("codes read from QR labels come back as printed")
        << u("ŠK1\nČA Q 2\nЖ1") << u("1:ŠK1=1.000 2:ČA;2.000 3:Ж1=1.000 | ");
    QTest::newRow("empty text") << QString() << u(" | ");
}

void TstCountReaders::scanner()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown(readScannerText(text)), expected);
}

// Rows for files, where ";" takes the place of Q. Files also have a rule that most of their lines
// must not be unreadable, so rows with bad lines carry enough good ones to stay within it.
void TstCountReaders::countFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code;quantity") << QByteArray("100;3\r\n200 ; 2,5\r\n") << u("1:100;3.000 2:200;2.500 | ");
    QTest::newRow("code alone") << QByteArray("100\n") << u("1:100=1.000 | ");
    QTest::newRow("zero or empty after ; is one") << QByteArray("100;0\n100;") << u("1:100;1.000 2:100;1.000 | ");
    QTest::newRow("a Q is part of the code in a file") << QByteArray("10Q3") << u("1:10Q3=1.000 | ");
    QTest::newRow("second ; makes no number") << QByteArray("100;1;2\n;4\n200\n300\n") << u("3:200=1.000 4:300=1.000 | 1,2");
    QTest::newRow("stray controls among readable lines") << QByteArray("100;1\n\x1b[2J\n300") << u("1:100;1.000 3:300=1.000 | 2");
    // One bad line of two is the boundary: a file is refused when more than half are bad, not at
    // half.
    QTest::newRow("half the lines unreadable is still text") << QByteArray("100\n\x01\n") << u("1:100=1.000 | 2");
    QTest::newRow("only empty lines") << QByteArray("\n\n\r\n") << u(" | ");
    QTest::newRow("empty file") << QByteArray() << u(" | ");
    QTest::newRow("codes of QR labels in UTF-8") << u("ŠK1;2\nЖ1\n").toUtf8() << u("1:ŠK1;2.000 2:Ж1=1.000 | ");
}

void TstCountReaders::countFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(shown(readCountFile(bytes)), expected);
}

void TstCountReaders::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("numbers upper-cased and trimmed") << u(" 100/1 \n100/a\n") << u("1:100/1 2:100/A | ");
    QTest::newRow("an asset code is read as it stands") << u("100") << u("1:100 | ");
    QTest::newRow("numbers of QR labels come back as printed") << u("ŠK1-1\nЖ1-2") << u("1:ŠK1-1 2:Ж1-2 | ");
    // The 31 characters of the first line are too many. The three good lines matter because the
    // test also reads the row as a file, where two bad lines out of two would refuse everything.
    QTest::newRow("too long, control character")
        << u("1234567890123456789012345678901\n100/\x02""1\n100/2\n100/3\n100/4") << u("3:100/2 4:100/3 5:100/4 | 1,2");
    // The part before "/" becomes the line's asset code, which holds 20 characters.
    QTest::newRow("an asset code too long for its field")
        << u("123456789012345678901/1\n123456789012345678901\n12345678901234567890/1\n100/3\n100/4")
        << u("3:12345678901234567890/1 4:100/3 5:100/4 | 1,2");
}

// Runs a row through both overloads, the one for text and the one for the bytes of a file, which
// must give the same records.
void TstCountReaders::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown(readInventoryNumbers(QStringView(text))), expected);
    QCOMPARE(shown(readInventoryNumbers(text.toUtf8())), expected);
}

// The encoding is chosen line by line: a windows-1250 line and a UTF-8 line in one file both come
// out right.
void TstCountReaders::fileEncodings()
{
    QStringEncoder cp1250("windows-1250");
    // In windows-1250 the letter š is the single byte 0x9A, which cannot start a UTF-8 character,
    // so this line has to be read the other way.
    QByteArray bytes = cp1250(u("šifra;2\n"));
    bytes += u("žaba;1\n").toUtf8();
    bytes += QByteArray("\x98x\n"); // 0x98 is no character of windows-1250 and no UTF-8
    const CodeReading r = readCountFile(bytes);
    QCOMPARE(shown(r), u("1:ŠIFRA;2.000 2:ŽABA;1.000 | 3"));
}

void TstCountReaders::notTextIsRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    const QString nothing = u(" Ništa nije promijenjeno.");
    QTest::newRow("a NUL in the last line of a good file")
        << QByteArray("100;1\n200\n\n300\0", 15) << u("Datoteka nije tekst: redak 4 sadrži znak NUL (bajt 0).") + nothing;
    QStringEncoder utf16(QStringEncoder::Utf16LE); // no byte-order mark: every other byte is NUL
    QTest::newRow("UTF-16 without its mark") << QByteArray(utf16(u("100;1\n200;2\n")))
                                            << u("Datoteka nije tekst: redak 1 sadrži znak NUL (bajt 0).") + nothing;
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)
                               << u("Datoteka nije tekst: redak 3 sadrži znak NUL (bajt 0).") + nothing;
    // Without a NUL: short lines of a binary that read as codes are outnumbered by those that do not.
    QTest::newRow("mostly unreadable lines")
        << QByteArray("ELF\n\x01\x02\x03\n\x1b\x1b\nabc\n\x7f\x10\n\x05\n")
        << u("Datoteka nije tekst: ne čita se većina redaka (4 od 6), prvi je redak 2.") + nothing;
}

// A file that is no text gives no record, however many of its lines happen to read: the whole
// file is refused and the first bad line named.
void TstCountReaders::notTextIsRefusedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const CodeReading codes = readCountFile(bytes);
    QCOMPARE(codes.refusal, refusal);
    // Neither records nor unreadable lines are handed out with a refusal, though some rows contain
    // lines that read well.
    QCOMPARE(shown(codes), u(" | "));
    const NumberReading numbers = readInventoryNumbers(bytes);
    QCOMPARE(numbers.refusal, refusal);
    QCOMPARE(shown(numbers), u(" | "));
}

// Size alone decides here: the content is valid, so one byte over the limit is the sole reason for
// a refusal.
void TstCountReaders::tooLargeIsRefusedWhole()
{
    // A line feed after ten letters keeps the codes below the field length of 20.
    QByteArray big(MaxCountTextBytes + 1, 'A');
    for (qsizetype i = 10; i < big.size(); i += 11)
        big[i] = '\n';
    const CodeReading r = readCountFile(big);
    QVERIFY(r.records.empty());
    QVERIFY(r.unreadable.isEmpty());
    QVERIFY2(r.refusal.contains(u("prevelika")), qPrintable(r.refusal));
    QVERIFY(!readInventoryNumbers(big).refusal.isEmpty());
    QVERIFY(!readScannerText(QString::fromLatin1(big)).refusal.isEmpty());
    // Just at the limit it is read.
    big.chop(1);
    // One byte less is exactly MaxCountTextBytes, so the limit itself is allowed.
    QVERIFY(readCountFile(big).refusal.isEmpty());
}

void TstCountReaders::manyLinesOneByOne()
{
    // A file of megabytes: every line is read and numbered, the bad ones among them named.
    QByteArray bytes;
    for (int i = 1; i <= 200000; ++i)
        bytes += i % 1000 == 0 ? QByteArray("X;bad\n") : QByteArray::number(i) + ";1\n";
    const CodeReading r = readCountFile(bytes);
    QCOMPARE(int(r.records.size()), 199800);
    QCOMPARE(r.unreadable.size(), 200);
    QCOMPARE(r.unreadable.first(), 1000);
    QCOMPARE(r.unreadable.last(), 200000);
    QCOMPARE(r.records.back().line, 199999);
}

void TstCountReaders::summaryNamesTheLines()
{
    QCOMPARE(unreadableSummary({}), QString());
    QCOMPARE(unreadableSummary({2, 5, 9}), u("Nepročitanih redaka: 3 (redci: 2, 5, 9)."));
    QList<int> many;
    for (int i = 1; i <= 25; ++i)
        many << i;
    // The count in the sentence is the full 25, but the list stops after the first 20 numbers and
    // ends with an ellipsis.
    const QString text = unreadableSummary(many);
    QVERIFY(text.startsWith(u("Nepročitanih redaka: 25 (redci: 1, 2,")));
    QVERIFY(text.endsWith(u("19, 20, …).")));
}

QTEST_GUILESS_MAIN(TstCountReaders)
#include "tst_countreaders.moc"
