/*
 * Keeps settings in a text file, one name, type letter and value to a line. splitMemText() is the
 * single reader: it classifies the lines and keeps their raw bytes, and parsing, reading from disk
 * and merging build on it. A file is written either afresh from a list of entries or by merging
 * them into the old text, which leaves untouched lines byte for byte as they were. Both ways
 * compare with what is on the disk first and skip the write when nothing would change. When a name
 * stands on several lines, the last one that reads counts.
 */
#include "store/memfile.h"

#include "common/checkedfile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace osa::store {

namespace {

// Begins with "#", so the reader takes it for a comment. Nothing checks for it: a file without it
// reads the same.
const QByteArray Header = QByteArrayLiteral("# osa memory file 1\n");

bool isNameChar(QChar c, bool first)
{
    const char16_t u = c.unicode();
    // ASCII letters only: a name with a letter such as č is refused, on reading and on writing
    // alike.
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_')
        return true;
    return !first && u >= u'0' && u <= u'9';
}

// The same character rule that parseLine() applies, so a name that passes here is also recognised
// when the line is read back.
bool isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (!isNameChar(name.at(i), i == 0))
            return false;
    return true;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Line breaks are escaped because the reader cuts the file at each newline before it looks at
// quotes: a raw one would split the value over two lines. The text a"b is written as "a\"b".
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The quoted text at the start of `rest`; nothing when it is not one well-formed quoted text
// followed only by blanks.
std::optional<QString> unquoted(QStringView rest)
{
    if (rest.isEmpty() || rest.front() != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    qsizetype i = 1;
    for (;; ++i) {
        if (i >= rest.size())
            return std::nullopt; // no closing quote
        const QChar c = rest.at(i);
        if (c == QLatin1Char('"'))
            break;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the line has nothing
        // to escape, and the text is refused.
        if (++i >= rest.size())
            return std::nullopt;
        switch (rest.at(i).unicode()) {
        case u'"': out += QLatin1Char('"'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u't': out += QLatin1Char('\t'); break;
        // An unknown escape refuses the whole text instead of keeping a guess, so the line ends up
        // Unreadable and its bytes survive a merge.
        default: return std::nullopt;
        }
    }
    // i stands on the closing quote, so the check starts one further: "a" followed by blanks is
    // accepted, "a" b is not.
    for (++i; i < rest.size(); ++i)
        if (!isBlank(rest.at(i)))
            return std::nullopt;
    return out;
}

QString numberText(Decimal n)
{
    QString s = n.toPlain(Decimal::Scale);
    // The decimal point is what stops this loop before the zeros of the whole part: 100.00 becomes
    // "100." here and "100" below, while 12.50 becomes 12.5.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

std::optional<SettingValue> parseValue(QChar type, QStringView rest)
{
    // The form is checked before Decimal::parse(), so the file's syntax does not depend on what
    // that function accepts: "12.5" and "-3" pass, "12,5", "+3", ".5" and "1." do not.
    static const QRegularExpression numberForm(QStringLiteral("^-?[0-9]{1,13}(\\.[0-9]{1,5})?$"));
    static const QRegularExpression dateForm(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    switch (type.unicode()) {
    case u'C':
        if (auto s = unquoted(rest))
            return SettingValue(*s);
        return std::nullopt;
    case u'N': {
        const QString s = rest.trimmed().toString();
        if (!numberForm.match(s).hasMatch())
            return std::nullopt;
        if (auto d = Decimal::parse(s))
            return SettingValue(*d);
        return std::nullopt;
    }
    case u'L': {
        const QStringView s = rest.trimmed();
        if (s == QLatin1String("T"))
            return SettingValue(true);
        if (s == QLatin1String("F"))
            return SettingValue(false);
        return std::nullopt;
    }
    case u'D': {
        const QString s = rest.trimmed().toString();
        // No date is a value of its own, a null QDate, and not an error; an empty number or
        // logical value is refused.
        if (s.isEmpty())
            return SettingValue(QDate());
        if (!dateForm.match(s).hasMatch())
            return std::nullopt;
        const QDate d = QDate::fromString(s, Qt::ISODate);
        // The pattern checks only the digits and dashes; this catches days that do not exist, such
        // as 2023-02-30.
        if (!d.isValid())
            return std::nullopt;
        return SettingValue(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<MemEntry> parseLine(QStringView line)
{
    // For "  Rok D 2024-05-01" the name is "rok", the type "D" and the rest "2024-05-01". The scan
    // only moves forward, and i stays within the line's length throughout.
    qsizetype i = 0;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    const qsizetype nameStart = i;
    while (i < line.size() && isNameChar(line.at(i), i == nameStart))
        ++i;
    // A blank must end the name, so "rok=5" is refused, and so is a name alone on its line.
    if (i == nameStart || i >= line.size() || !isBlank(line.at(i)))
        return std::nullopt;
    const QString name = line.mid(nameStart, i - nameStart).toString().toLower();
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    if (i >= line.size())
        return std::nullopt;
    const QChar type = line.at(i++);
    // The type letter stands alone; an empty date may end the line right after it.
    if (i < line.size() && !isBlank(line.at(i)))
        return std::nullopt;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    auto value = parseValue(type, line.mid(i));
    if (!value)
        return std::nullopt;
    return MemEntry{name, *value};
}

// The name a line starts with, in lower case; empty when it starts with none.
QString leadingName(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    const qsizetype start = i;
    while (i < line.size() && isNameChar(line.at(i), i == start))
        ++i;
    // Unlike in parseLine(), a name with nothing after it counts, because the line may have lost
    // its value; "rok=5" still gives no name.
    if (i == start || (i < line.size() && !isBlank(line.at(i))))
        return {};
    return line.mid(start, i - start).toString().toLower();
}

QString formatLine(const MemEntry &e)
{
    // std::visit needs a match for each type a setting can hold, so a new one needs an overload
    // here and its letter in parseValue().
    struct
    {
        QString operator()(const QString &s) const { return QStringLiteral("C ") + quoted(s); }
        QString operator()(const Decimal &d) const { return QStringLiteral("N ") + numberText(d); }
        QString operator()(bool b) const { return b ? QStringLiteral("L T") : QStringLiteral("L F"); }
        QString operator()(const QDate &d) const
        {
            // A date that is not valid is written as the letter alone, which parseLine() reads
            // back as a null date.
            return d.isValid() ? QStringLiteral("D ") + d.toString(Qt::ISODate) : QStringLiteral("D");
        }
    } visitor;
    return e.name + QLatin1Char(' ') + std::visit(visitor, e.value);
}

} // namespace

QByteArray formatMemText(const QList<MemEntry> &entries)
{
    // Entries keep their order, and a name given twice is written twice.
    QByteArray out = Header;
    for (const MemEntry &e : entries) {
        // A name the reader would refuse is never written: the file always reads back whole.
        if (!isValidName(e.name))
            continue;
        out += formatLine(e).toUtf8();
        out += '\n';
    }
    return out;
}

QList<MemLine> splitMemText(const QByteArray &text)
{
    QList<MemLine> out;
    QByteArrayView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        MemLine line;
        // The raw bytes include the line end, so joining raw over all lines gives back the text
        // exactly. mergeMemText() relies on this to copy the lines it does not change.
        line.raw = (end < 0 ? rest : rest.first(end + 1)).toByteArray();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        line.number = int(out.size()) + 1;

        QByteArrayView content(line.raw);
        if (content.endsWith('\n'))
            content.chop(1);
        // The line end is cut from the working copy only; raw keeps it, so the merge can still see
        // which kind the line had.
        if (content.endsWith('\r'))
            content.chop(1);
        // out is empty only for the first line, the one place a byte order mark can stand. Read as
        // windows-1250 it would become three characters in front of the name.
        if (out.isEmpty() && content.startsWith("\xEF\xBB\xBF"))
            content = content.sliced(3);
        // The file is shared with the other programs of the family, and a Windows editor saves it in
        // windows-1250: a line that is not UTF-8 is read in that code page.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The decoder is new for each line, so one file may mix both encodings and a bad line does
        // not spoil its neighbours.
        QString decoded = utf8.decode(content);
        if (utf8.hasError()) {
            QStringDecoder cp1250("windows-1250");
            decoded = cp1250.decode(content);
            // Bytes the code page leaves undefined come back as C1 controls: such a line is neither.
            const bool undefined = std::any_of(decoded.cbegin(), decoded.cend(), [](QChar c) {
                return c.unicode() >= 0x80 && c.unicode() <= 0x9F;
            });
            if (cp1250.hasError() || undefined || decoded.contains(QChar::ReplacementCharacter)) {
                // Goes in without a name, as the text is unknown; the line is kept and counted,
                // but the merge cannot match it to a setting.
                line.kind = MemLine::Kind::Unreadable;
                out << line;
                continue;
            }
        }
        // Trimmed only for this test, so a comment may be indented; parseLine() gets the whole
        // line and skips the blanks itself.
        const QStringView trimmed = QStringView(decoded).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            line.kind = MemLine::Kind::Comment;
        } else if (auto entry = parseLine(decoded)) {
            line.kind = MemLine::Kind::Entry;
            line.entry = *entry;
        } else {
            line.kind = MemLine::Kind::Unreadable;
            // The name tells a reader which setting was lost and tells the merge where to put that
            // setting's new value.
            line.entry.name = leadingName(decoded);
        }
        out << line;
    }
    return out;
}

QList<MemEntry> parseMemText(const QByteArray &text, int *skipped)
{
    QList<MemEntry> out;
    int bad = 0;
    // Repeated names stay in the list in file order. Comments and empty lines do not count as
    // skipped.
    for (const MemLine &line : splitMemText(text)) {
        if (line.kind == MemLine::Kind::Entry)
            out << line.entry;
        else if (line.kind == MemLine::Kind::Unreadable)
            ++bad;
    }
    if (skipped)
        *skipped = bad;
    return out;
}

QByteArray mergeMemText(const QByteArray &old, const QList<MemEntry> &entries)
{
    // With the old lines "a N 1" and "b N 2" and the entries a = 1, b = 3 and c = true, the first
    // line is copied, the second becomes "b N 3" and "c L T" is added at the end. Lines whose
    // names are not among the entries stay.
    const QList<MemLine> lines = splitMemText(old);
    QHash<QString, qsizetype> lastEntry; // the line whose value counts on reading
    QHash<QString, qsizetype> firstUnreadable;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const MemLine &l = lines[i];
        // insert() overwrites, so the last readable line of a name remains here; the test below
        // keeps the first unreadable one instead.
        if (l.kind == MemLine::Kind::Entry)
            lastEntry.insert(l.entry.name, i);
        else if (l.kind == MemLine::Kind::Unreadable && !l.entry.name.isEmpty() && !firstUnreadable.contains(l.entry.name))
            firstUnreadable.insert(l.entry.name, i);
    }
    // New lines take the ending of the first line that has one, and "\n" when the old text has
    // none.
    QByteArray lineEnd = "\n";
    for (const MemLine &l : lines) {
        if (l.raw.endsWith('\n')) {
            lineEnd = l.raw.endsWith("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
            break;
        }
    }

    // Both are keyed by the index of the old line, so placing one entry does not shift the
    // position of another.
    QHash<qsizetype, QByteArray> replaced;
    QHash<qsizetype, QByteArray> before;
    QByteArray appended;
    for (const MemEntry &e : entries) {
        if (!isValidName(e.name))
            continue;
        const QByteArray text = formatLine(e).toUtf8();
        // Names from the file are in lower case, so an entry finds its line only when its own name
        // is too.
        if (const auto it = lastEntry.constFind(e.name); it != lastEntry.constEnd()) {
            const MemLine &l = lines[*it];
            // An equal value leaves the line alone, with its own spacing: "a  N  1" is not
            // rewritten to "a N 1".
            if (!(l.entry.value == e.value)) {
                // formatLine() writes no byte order mark, so replacing the first line would
                // otherwise drop the file's.
                const QByteArray bom = *it == 0 && l.raw.startsWith("\xEF\xBB\xBF") ? l.raw.first(3) : QByteArray();
                // The line keeps its own "\r\n"; a last line without an ending gains one.
                replaced.insert(*it, bom + text + (l.raw.endsWith("\r\n") ? QByteArray("\r\n") : lineEnd));
            }
        } else if (const auto bad = firstUnreadable.constFind(e.name); bad != firstUnreadable.constEnd()) {
            // Before the line that does not read: while it stays unreadable this value counts, and
            // once someone mends that line, theirs (the later one) does.
            before[*bad] += text + lineEnd;
        } else {
            appended += text + lineEnd;
        }
    }

    QByteArray out;
    out.reserve(old.size() + appended.size() + 64);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += before.value(i);
        out += replaced.contains(i) ? replaced.value(i) : lines[i].raw;
    }
    // Without this, the first added line would run on from an old last line that has no newline.
    // An empty file gets no blank line at its start.
    if (!appended.isEmpty() && !out.isEmpty() && !out.endsWith('\n'))
        out += lineEnd;
    out += appended;
    return out;
}

MemReadResult readMemFile(const QString &path)
{
    MemReadResult result;
    QFile file(path);
    // A file that does not exist is not an error: found stays false and error stays empty, which
    // tells it from one that cannot be read.
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Ne mogu pročitati datoteku %1: %2")
                           .arg(QDir::toNativeSeparators(path), fileErrorReason(file));
        return result;
    }
    const QByteArray text = file.readAll();
    // readAll() returns what it got before a failure, so the error is asked for afterwards and a
    // partial text is not parsed.
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Ne mogu pročitati datoteku %1: %2")
                           .arg(QDir::toNativeSeparators(path), fileErrorReason(file));
        return result;
    }
    result.found = true;
    for (const MemLine &line : splitMemText(text)) {
        if (line.kind == MemLine::Kind::Entry) {
            result.entries << line.entry;
        } else if (line.kind == MemLine::Kind::Unreadable) {
            ++result.skipped;
            result.unreadable << MemUnreadable{line.number, line.entry.name};
        }
    }
    return result;
}

MemReadResult restoreMemFile(const QString &path, Settings &settings)
{
    MemReadResult result = readMemFile(path);
    // Set in file order, so the later of two lines with the same name wins. After a failed read
    // the list is empty and the settings stay as they were.
    for (const MemEntry &e : std::as_const(result.entries))
        settings.set(e.name, e.value);
    return result;
}

MemWriteResult writeMemFile(const QString &path, const QList<MemEntry> &entries)
{
    // Replaces the whole file: comments and settings not among the entries are gone, unlike with
    // updateMemFile().
    const QByteArray text = formatMemText(entries);
    QFile current(path);
    // The size is compared first to spare reading a file that must differ. If the file cannot be
    // opened or read, the write goes ahead and reports its own result.
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text)
        return {true, QString()};
    current.close();
    const WriteResult written = writeFileChecked(path, text, FileAccess::OwnerOnly);
    return {written.ok(), written.error};
}

MemWriteResult updateMemFile(const QString &path, const QList<MemEntry> &entries)
{
    QFile file(path);
    if (!file.exists())
        return writeMemFile(path, entries);
    QByteArray old;
    if (file.open(QIODevice::ReadOnly))
        old = file.readAll();
    // One test for both failures: an open that was refused, and a read that broke off with only
    // part of the text in old.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // What could not be read cannot be kept: the file stays as it is.
        return {false, QStringLiteral("Datoteku „%1“ nije moguće pročitati, pa nije ni zapisana.\n%2")
                           .arg(QDir::toNativeSeparators(path), fileErrorReason(file))};
    }
    file.close();
    const QByteArray merged = mergeMemText(old, entries);
    // Counts as success: the file already holds these values, so it is not written.
    if (merged == old)
        return {true, QString()};
    const WriteResult written = writeFileChecked(path, merged, FileAccess::OwnerOnly);
    return {written.ok(), written.error};
}

QList<MemEntry> entriesWithPrefix(const Settings &settings, const QString &prefix)
{
    QList<MemEntry> out;
    const auto values = settings.withPrefix(prefix);
    // Keys go in as they come; formatMemText() and mergeMemText() leave out one that is not a
    // valid name.
    for (auto it = values.begin(); it != values.end(); ++it)
        out << MemEntry{it.key(), it.value()};
    return out;
}

} // namespace osa::store
