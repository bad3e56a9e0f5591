#include "counts/countreaders.h"

#include "common/textrule.h"

#include <QStringDecoder>

namespace osa::counts {

namespace {

constexpr int AssetCodeWidth = 20;
constexpr int NumberWidth = 30;

// What became of one line of the text.
enum class LineState { Blank, Text, Unreadable };

struct Line
{
    LineState state = LineState::Blank;
    QString text; // blanks and tabs around it removed
};

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The line without the blanks and tabs around it; Unreadable when a control character is left.
Line classify(QStringView raw)
{
    if (raw.endsWith(QLatin1Char('\r')))
        raw.chop(1);
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && isBlankOrTab(raw.at(from)))
        ++from;
    while (to > from && isBlankOrTab(raw.at(to - 1)))
        --to;
    if (from == to)
        return {};
    const QStringView body = raw.sliced(from, to - from);
    for (QChar c : body)
        if (isControlCharacter(c))
            return {LineState::Unreadable, {}};
    return {LineState::Text, body.toString()};
}

// One line of a file: UTF-8 when it is valid UTF-8, else windows-1250 (whose few unassigned bytes
// become U+FFFD, which classify() refuses).
QString decodeLine(QByteArrayView bytes)
{
    bool ascii = true;
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the line's end an error instead of holding it back for
    // a next call. For example, byte 0xE8 before a plain letter is not valid UTF-8, and
    // windows-1250 reads it as "č".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250.decode(bytes);
}

// Calls `each` with every line of the text and its 1-based number.
template<typename Each>
void forEachLine(QStringView text, Each each)
{
    int number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        ++number;
        each(number, text.sliced(start, end - start));
        if (end == text.size())
            break;
        start = end + 1;
    }
}

// Splitting before decoding works because byte 0x0A is nothing but a line break in both encodings.
// The view given to `each` ends with the decoded line, so a callback must copy what it keeps.
template<typename Each>
void forEachLine(const QByteArray &bytes, Each each)
{
    int number = 0;
    qsizetype start = 0;
    const QByteArrayView all(bytes);
    while (start <= all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        ++number;
        const QString line = decodeLine(all.sliced(start, end - start));
        each(number, QStringView(line));
        if (end == all.size())
            break;
        start = end + 1;
    }
}

// A counted quantity: digits, at most three decimals after "," or ".", below a million; empty or
// zero reads as 1. None for anything else.
std::optional<Decimal> quantityOf(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return Decimal::fromInt(1);
    qsizetype i = 0;
    qint64 whole = 0;
    int wholeDigits = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80) {
        whole = whole * 10 + (text.at(i).unicode() - u'0');
        // Leading zeros may go past six digits: "0000012" is 12, while "1000000" is refused at its
        // seventh digit. This also keeps `whole` from overflowing.
        if (++wholeDigits > 6 && whole > 999999)
            return std::nullopt;
        ++i;
    }
    if (wholeDigits == 0)
        return std::nullopt;
    qint64 fraction = 0;
    int decimals = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char(',') || text.at(i) == QLatin1Char('.'))) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80) {
            if (++decimals > 3)
                return std::nullopt;
            fraction = fraction * 10 + (text.at(i).unicode() - u'0');
            ++i;
        }
        // A separator needs digits on both sides: "5," is refused here and ",5" above.
        if (decimals == 0)
            return std::nullopt;
    }
    // Anything left over refuses the whole quantity. "1.000,5" stops at the comma, while "1.000"
    // reads as 1, because the point is a decimal sign.
    if (i != text.size())
        return std::nullopt;
    while (decimals < Decimal::Scale) {
        fraction *= 10;
        ++decimals;
    }
    const Decimal value = Decimal::fromRaw(whole * Decimal::One + fraction);
    return value.isZero() ? Decimal::fromInt(1) : value;
}

// A code of a record: upper-cased and trimmed, not empty, within its field.
std::optional<QString> codeOf(QStringView text, int width)
{
    // The width is checked after upper-casing, which can lengthen a text ("ß" becomes "SS").
    const QString code = text.trimmed().toString().toUpper();
    if (code.isEmpty() || code.size() > width)
        return std::nullopt;
    return code;
}

// Feeds `rule`, when there is one, every non-blank line of the text and whether it gave a record.
void judge(TextRule *rule, int number, QStringView raw, bool readable)
{
    if (rule)
        rule->line(number, raw.contains(QChar(u'\0')), readable);
}

template<typename Source>
CodeReading readCodes(const Source &source, QChar separator, TextRule *rule = nullptr)
{
    CodeReading out;
    forEachLine(source, [&](int number, QStringView raw) {
        const Line line = classify(raw);
        if (line.state == LineState::Blank)
            return;
        if (line.state == LineState::Unreadable) {
            judge(rule, number, raw, false);
            out.unreadable.append(number);
            return;
        }
        // A lower-case "q" separates the quantity as "Q" does: the line is upper-cased before it
        // is read, and a scanner set to lower case delivers "000001q3".
        const qsizetype at = line.text.indexOf(separator, 0, Qt::CaseInsensitive);
        CodeRecord record;
        record.line = number;
        std::optional<QString> code;
        if (at < 0) {
            code = codeOf(line.text, AssetCodeWidth);
            record.quantity = Decimal::fromInt(1);
        } else {
            code = codeOf(QStringView(line.text).left(at), AssetCodeWidth);
            const std::optional<Decimal> quantity = quantityOf(QStringView(line.text).sliced(at + 1));
            if (!quantity)
                code.reset();
            else
                record.quantity = *quantity;
            record.hasQuantity = true;
        }
        judge(rule, number, raw, code.has_value());
        if (!code) {
            out.unreadable.append(number);
            return;
        }
        record.code = *code;
        out.records.push_back(std::move(record));
    });
    return out;
}

template<typename Source>
NumberReading readNumbers(const Source &source, TextRule *rule = nullptr)
{
    NumberReading out;
    forEachLine(source, [&](int number, QStringView raw) {
        const Line line = classify(raw);
        if (line.state == LineState::Blank)
            return;
        std::optional<QString> broj =
            line.state == LineState::Text ? codeOf(line.text, NumberWidth) : std::optional<QString>();
        // The part before the first "/" (the whole number without one) is the asset code of the
        // line it goes to or makes.
        if (broj && broj->section(QLatin1Char('/'), 0, 0).size() > AssetCodeWidth)
            broj.reset();
        judge(rule, number, raw, broj.has_value());
        if (!broj) {
            out.unreadable.append(number);
            return;
        }
        out.records.push_back({number, *broj});
    });
    return out;
}

// A file that is no text (TextRule) reads as nothing: no record of it changes the count.
template<typename Reading>
Reading unlessText(Reading reading, const TextRule &rule)
{
    if (rule.isText())
        return reading;
    Reading refused;
    refused.refusal = rule.fault() + QStringLiteral(" Ništa nije promijenjeno.");
    return refused;
}

QString tooLargeText(qint64 size)
{
    // Rounded up, so a text just over 16 MiB shows as 17 MB and not as the limit itself.
    return QStringLiteral("Tekst čitača je prevelik (%1 MB); čita se do %2 MB.")
        .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(MaxCountTextBytes / (1024 * 1024));
}

} // namespace

CodeReading readScannerText(QStringView text)
{
    if (text.size() > MaxCountTextBytes) {
        CodeReading out;
        out.refusal = tooLargeText(text.size());
        return out;
    }
    return readCodes(text, QLatin1Char('Q'));
}

CodeReading readCountFile(const QByteArray &bytes)
{
    if (bytes.size() > MaxCountTextBytes) {
        CodeReading out;
        out.refusal = tooLargeMessage(QString(), bytes.size());
        return out;
    }
    TextRule rule;
    CodeReading reading = readCodes(bytes, QLatin1Char(';'), &rule);
    return unlessText(std::move(reading), rule);
}

NumberReading readInventoryNumbers(QStringView text)
{
    if (text.size() > MaxCountTextBytes) {
        NumberReading out;
        out.refusal = tooLargeText(text.size());
        return out;
    }
    return readNumbers(text);
}

NumberReading readInventoryNumbers(const QByteArray &bytes)
{
    if (bytes.size() > MaxCountTextBytes) {
        NumberReading out;
        out.refusal = tooLargeMessage(QString(), bytes.size());
        return out;
    }
    TextRule rule;
    NumberReading reading = readNumbers(bytes, &rule);
    return unlessText(std::move(reading), rule);
}

QString tooLargeMessage(const QString &name, qint64 bytes)
{
    const QString size = QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
    const QString limit = QString::number(MaxCountTextBytes / (1024 * 1024));
    if (name.isEmpty())
        return QStringLiteral("Datoteka je prevelika (%1 MB); čitaju se datoteke do %2 MB.").arg(size, limit);
    // One arg() call fills all three places, so a "%2" inside a file name stays as it is.
    return QStringLiteral("Datoteka %1 je prevelika (%2 MB); čitaju se datoteke do %3 MB.").arg(name, size, limit);
}

QString unreadableSummary(const QList<int> &lines)
{
    if (lines.isEmpty())
        return {};
    // For 25 lines the text gives the total 25, the first 20 numbers and "…"; for exactly 20 there
    // is no "…".
    constexpr int Shown = 20;
    QStringList numbers;
    for (qsizetype i = 0; i < lines.size() && i < Shown; ++i)
        numbers << QString::number(lines.at(i));
    QString list = numbers.join(QStringLiteral(", "));
    if (lines.size() > Shown)
        list += QStringLiteral(", …");
    return QStringLiteral("Nepročitanih redaka: %1 (redci: %2).").arg(lines.size()).arg(list);
}

} // namespace osa::counts
