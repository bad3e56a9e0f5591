/*
 * Builds sheet rows as UTF-8 XML in one growing string, ready for a filler to compress. A row
 * starts by storing its number as digits; each filled cell joins those digits to the letters of
 * the current column to form its reference, then appends its value. An empty cell writes nothing
 * and just moves the column on, which is why filled cells carry a reference. Texts take a direct
 * encoding path and fall back on sheetText() when a character may need escaping.
 */
#include "register/sheetrows.h"

#include <charconv>

namespace osa::reg {

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A number as the sheet stores it: plain, decimal point, no trailing zeros.
void appendNumberText(std::string &out, Decimal n)
{
    const qint64 r = n.raw();
    // Adding 1 before the negation keeps the lowest qint64 from overflowing; the 1 is put back in
    // unsigned arithmetic.
    const quint64 magnitude = r < 0 ? quint64(-(r + 1)) + 1 : quint64(r);
    const quint64 whole = magnitude / quint64(Decimal::One);
    quint64 frac = magnitude % quint64(Decimal::One);
    char text[40];
    char *end = text;
    if (r < 0)
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    if (frac != 0) {
        // Trailing zeros go first, then the remaining digits are written from the right so that
        // leading zeros survive. If Scale were 4, a raw 500 would be cut to 5 with two digits left
        // and come out as 0.05.
        int digits = Decimal::Scale;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        *end++ = '.';
        for (int i = digits - 1; i >= 0; --i) {
            end[i] = char('0' + frac % 10);
            frac /= 10;
        }
        end += digits;
    }
    out.append(text, size_t(end - text));
}

// sheetText() of `text` appended as UTF-8; a text with nothing to escape (the usual) is encoded
// directly, without a string between.
void appendSheetText(std::string &out, QStringView text)
{
    const size_t start = out.size();
    // Three bytes are the most one UTF-16 unit needs here, since surrogates leave by the slower
    // path; the string is cut to its real length at the end.
    out.resize(start + size_t(text.size()) * 3);
    char *p = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = u < 0x80 ? u >= 0x20 && u != u'&' && u != u'<' && u != u'>' && u != u'_'
                                    : !QChar::isSurrogate(u) && u != 0xFFFE && u != 0xFFFF;
        if (!plain) {
            // What was written of this text so far is dropped and the whole text is encoded anew,
            // so nothing appears twice.
            out.resize(start);
            const QByteArray escaped = sheetText(text.toString()).toUtf8();
            out.append(escaped.constData(), size_t(escaped.size()));
            return;
        }
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    out.resize(size_t(p - out.data()));
}

void append(std::string &out, const QByteArray &bytes)
{
    out.append(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// A text cell from after its reference to its end. Blanks around a text are kept only when the
// element says so.
void appendTextCell(std::string &xml, const SheetMarkup &markup, QStringView text)
{
    const bool blanks = text.front().isSpace() || text.back().isSpace();
    append(xml, blanks ? markup.textOpenKeepingBlanks : markup.textOpen);
    appendSheetText(xml, text);
    append(xml, markup.textClose);
}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // The letters have no zero digit, so 1 is taken off before each division: 28 gives
        // remainder 1 (B) and carries 1 (A), hence AB. Zero or less gives an empty name.
        const int rem = (column - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

QString sheetText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&lt;"); continue;
        case u'>': out += QStringLiteral("&gt;"); continue;
        default: break;
        }
        const bool xmlChar = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF);
        // A surrogate without its partner has no UTF-8 form, so it is escaped by its own code; a
        // proper pair passes unchanged.
        const bool lonely = c.isHighSurrogate() ? !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                            : c.isLowSurrogate() ? !(i > 0 && text.at(i - 1).isHighSurrogate())
                                                 : false;
        // "_x0041_" in a text would be read back as "A": its underscore is escaped itself.
        const bool looksEscaped = u == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && isHex(text.at(i + 2))
                                  && isHex(text.at(i + 3)) && isHex(text.at(i + 4)) && isHex(text.at(i + 5))
                                  && text.at(i + 6) == u'_';
        if (!xmlChar || lonely || looksEscaped)
            out += QStringLiteral("_x") + QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                   + QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

SheetRows::SheetRows(const SheetMarkup &markup) : m_markup(markup)
{
}

void SheetRows::clear()
{
    m_bytes.clear();
    m_rows = 0;
    m_firstRow = 0;
}

void SheetRows::beginRow(int row)
{
    if (m_rows == 0)
        m_firstRow = row;
    m_column = 0;
    m_rowNumberSize = int(std::to_chars(m_rowNumber, m_rowNumber + sizeof m_rowNumber, row).ptr - m_rowNumber);
    append(m_bytes, m_markup.rowOpen);
    m_bytes.append(m_rowNumber, size_t(m_rowNumberSize));
    m_bytes.append("\">", 2);
}

void SheetRows::cellStart()
{
    // Letters are made once per column and kept across rows and clear(); several names may be due
    // at once after empty cells.
    while (m_columnNames.size() <= m_column)
        m_columnNames.append(columnName(int(m_columnNames.size()) + 1).toLatin1());
    append(m_bytes, m_markup.cellOpen);
    append(m_bytes, m_columnNames.at(m_column));
    m_bytes.append(m_rowNumber, size_t(m_rowNumberSize));
    m_bytes.push_back('"');
}

void SheetRows::addNumber(Decimal n)
{
    cellStart();
    append(m_bytes, m_markup.valueOpen);
    appendNumberText(m_bytes, n);
    append(m_bytes, m_markup.valueClose);
    ++m_column;
}

void SheetRows::addText(QStringView text)
{
    if (!text.isEmpty()) {
        cellStart();
        appendTextCell(m_bytes, m_markup, text);
    }
    ++m_column;
}

void SheetRows::addTextCell(const QByteArray &prepared)
{
    if (!prepared.isEmpty()) {
        cellStart();
        // The prepared bytes hold no reference, so one text can be repeated in many cells.
        append(m_bytes, prepared);
    }
    ++m_column;
}

void SheetRows::addFormula(QStringView formula, Decimal cached)
{
    cellStart();
    append(m_bytes, m_markup.formulaOpen);
    appendSheetText(m_bytes, formula);
    append(m_bytes, m_markup.formulaClose);
    // formulaClose also opens the value element, so the cached result follows directly and
    // valueClose ends the cell.
    appendNumberText(m_bytes, cached);
    append(m_bytes, m_markup.valueClose);
    ++m_column;
}

void SheetRows::endRow()
{
    append(m_bytes, m_markup.rowClose);
    ++m_rows;
}

} // namespace osa::reg
