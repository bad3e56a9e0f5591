#pragma once

#include <QString>

namespace osa {

// One cell of a report table. The text is data: the page writer escapes it, and a line feed in it
// becomes a line break of the page ("datum\nnabavke" is a heading on two lines). Options chain:
//     Cell(zarez(v)).right().bold()
class Cell
{
public:
    enum class Align { Left, Right, Center };

    Cell() = default;
    Cell(QString text) : m_text(std::move(text)) {} // implicit: a plain text is a left-aligned cell
    static Cell number(qint64 n) { return Cell(QString::number(n)); }
    // An amount of a total row: right-aligned and bold.
    static Cell total(QString text) { return Cell(std::move(text)).right().bold(); }

    [[nodiscard]] Cell left() const { return with(&Cell::m_align, Align::Left); }
    [[nodiscard]] Cell right() const { return with(&Cell::m_align, Align::Right); }
    [[nodiscard]] Cell center() const { return with(&Cell::m_align, Align::Center); }
    [[nodiscard]] Cell bold(bool on = true) const { return with(&Cell::m_bold, on); }
    [[nodiscard]] Cell italic(bool on = true) const { return with(&Cell::m_italic, on); }
    // Joins this cell with the next n − 1 cells of the row.
    [[nodiscard]] Cell span(int columns) const { return with(&Cell::m_span, columns); }
    // Background colour, "#ffffff"; empty for none.
    [[nodiscard]] Cell background(QString colour) const { return with(&Cell::m_background, std::move(colour)); }
    // HTML font size 1–7 of the text; 0 keeps the page's size.
    [[nodiscard]] Cell size(int fontSize) const { return with(&Cell::m_size, fontSize); }

    const QString &text() const { return m_text; }
    Align align() const { return m_align; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    int columns() const { return m_span; }
    const QString &backgroundColour() const { return m_background; }
    int fontSize() const { return m_size; }

private:
    template<typename T, typename V>
    Cell with(T Cell::*member, V &&value) const
    {
        Cell c = *this;
        c.*member = std::forward<V>(value);
        return c;
    }

    QString m_text;
    Align m_align = Align::Left;
    bool m_bold = false;
    bool m_italic = false;
    int m_span = 1;
    QString m_background;
    int m_size = 0;
};

} // namespace osa
