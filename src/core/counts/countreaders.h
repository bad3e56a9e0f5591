#pragma once

#include "common/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

namespace osa::counts {

// Pure readers of what a batch scanner delivers and of count files: text in, records out, no
// session and no tables. A line that cannot be read is never guessed at: it is left out of the
// records and its 1-based line number is listed, so that the caller changes nothing for it and
// can say which lines they were. Line numbers count every line of the text, empty ones too; a
// line ends at "\n" (a "\r" before it belongs to the line end). Empty and blank lines are skipped
// without being listed.
//
// A line cannot be read when, after trimming the blanks and tabs around it,
//   - it holds a control character (below U+0020 or U+007F..U+009F, NUL included) or a byte that
//     is neither UTF-8 nor windows-1250 text;
//   - it has no code (nothing before the "Q" or the ";"), or a code longer than the field it
//     goes into (20 characters for an asset code, 30 for an inventory number, whose part before
//     the first "/" is an asset code);
//   - its quantity is not a number: digits with at most three decimals after a "," or ".", at
//     most 999999.999, never negative. An empty quantity, or one that reads as zero, is 1.
//
// A text above MaxCountTextBytes is not read at all: `refusal` says so in Croatian and there are
// no records. Nor is a file that is no text (common/textrule.h: a NUL byte anywhere, or more than
// half of its non-blank lines that cannot be read): `refusal` names its first bad line.

// 16 MiB: a hundred thousand lines of a code and a quantity take about 2 MiB.
inline constexpr qint64 MaxCountTextBytes = 16LL * 1024 * 1024;

// One counted record by asset code.
struct CodeRecord
{
    int line = 0;             // 1-based line of the text
    QString code;             // upper-cased and trimmed
    Decimal quantity;         // above zero, three decimals at most
    bool hasQuantity = false; // the line gave a quantity ("Q" on the scanner, ";" in a file)
    bool operator==(const CodeRecord &) const = default;
};

// One counted inventory number.
struct NumberRecord
{
    int line = 0;   // 1-based line of the text
    QString broj;   // upper-cased and trimmed
    bool operator==(const NumberRecord &) const = default;
};

struct CodeReading
{
    std::vector<CodeRecord> records; // in the order of the text
    QList<int> unreadable;           // 1-based numbers of the lines that cannot be read, ascending
    QString refusal;                 // why nothing was read (a text too large); empty otherwise
};

struct NumberReading
{
    std::vector<NumberRecord> records;
    QList<int> unreadable;
    QString refusal;
};

// The text a batch scanner delivers ("Transmit All Records"): a line holding the letter "Q" or "q"
// is upper-cased and trimmed, its code is the trimmed text before the first "Q" and its quantity
// the number after it; a line without "Q" is a code with quantity 1.
CodeReading readScannerText(QStringView text);

// A count file: a line holding ";" has the code before the first ";" and the quantity after it;
// a line without ";" is a code with quantity 1. Each line is read as UTF-8 when it is valid UTF-8,
// else as windows-1250.
CodeReading readCountFile(const QByteArray &bytes);

// Inventory numbers, one a line, upper-cased and trimmed (the scanner text and the count file of a
// count by inventory number; the file decoded line by line as above).
NumberReading readInventoryNumbers(QStringView text);
NumberReading readInventoryNumbers(const QByteArray &bytes);

// "Datoteka <name> je prevelika (<n> MB); čita se datoteka do 16 MB." for a file of `bytes` bytes.
QString tooLargeMessage(const QString &name, qint64 bytes);

// The Croatian words for lines that cannot be read: "Nije pročitano redaka: 3 (redak 2, 5, 9)."
// naming at most the first 20 line numbers ("…" after them); empty for none.
QString unreadableSummary(const QList<int> &lines);

} // namespace osa::counts
