#include "store/memfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace osa::store {

namespace {

const QByteArray Header = QByteArrayLiteral("# osa memory file 1\n");

bool isNameChar(QChar c, bool first)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_')
        return true;
    return !first && u >= u'0' && u <= u'9';
}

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
        if (++i >= rest.size())
            return std::nullopt;
        switch (rest.at(i).unicode()) {
        case u'"': out += QLatin1Char('"'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u't': out += QLatin1Char('\t'); break;
        default: return std::nullopt;
        }
    }
    for (++i; i < rest.size(); ++i)
        if (!isBlank(rest.at(i)))
            return std::nullopt;
    return out;
}

QString numberText(Decimal n)
{
    QString s = n.toPlain(Decimal::Scale);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

std::optional<SettingValue> parseValue(QChar type, QStringView rest)
{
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
        if (s.isEmpty())
            return SettingValue(QDate());
        if (!dateForm.match(s).hasMatch())
            return std::nullopt;
        const QDate d = QDate::fromString(s, Qt::ISODate);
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
    qsizetype i = 0;
    while (i < line.size() && isBlank(line.at(i)))
        ++i;
    const qsizetype nameStart = i;
    while (i < line.size() && isNameChar(line.at(i), i == nameStart))
        ++i;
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

QString formatLine(const MemEntry &e)
{
    struct
    {
        QString operator()(const QString &s) const { return QStringLiteral("C ") + quoted(s); }
        QString operator()(const Decimal &d) const { return QStringLiteral("N ") + numberText(d); }
        QString operator()(bool b) const { return b ? QStringLiteral("L T") : QStringLiteral("L F"); }
        QString operator()(const QDate &d) const
        {
            return d.isValid() ? QStringLiteral("D ") + d.toString(Qt::ISODate) : QStringLiteral("D");
        }
    } visitor;
    return e.name + QLatin1Char(' ') + std::visit(visitor, e.value);
}

} // namespace

QByteArray formatMemText(const QList<MemEntry> &entries)
{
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

QList<MemEntry> parseMemText(const QByteArray &text, int *skipped)
{
    QList<MemEntry> out;
    int bad = 0;
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(raw);
        if (decoder.hasError()) {
            ++bad;
            continue;
        }
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (auto entry = parseLine(line))
            out << *entry;
        else
            ++bad;
    }
    if (skipped)
        *skipped = bad;
    return out;
}

MemReadResult readMemFile(const QString &path)
{
    MemReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Ne mogu pročitati datoteku %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Ne mogu pročitati datoteku %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    result.found = true;
    result.entries = parseMemText(text, &result.skipped);
    return result;
}

MemReadResult restoreMemFile(const QString &path, Settings &settings)
{
    MemReadResult result = readMemFile(path);
    for (const MemEntry &e : std::as_const(result.entries))
        settings.set(e.name, e.value);
    return result;
}

MemWriteResult writeMemFile(const QString &path, const QList<MemEntry> &entries)
{
    MemWriteResult result;
    QSaveFile file(path);
    const QByteArray text = formatMemText(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        result.error = QStringLiteral("Ne mogu zapisati datoteku %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return result;
    }
    result.ok = true;
    return result;
}

QList<MemEntry> entriesWithPrefix(const Settings &settings, const QString &prefix)
{
    QList<MemEntry> out;
    const auto values = settings.withPrefix(prefix);
    for (auto it = values.begin(); it != values.end(); ++it)
        out << MemEntry{it.key(), it.value()};
    return out;
}

} // namespace osa::store
