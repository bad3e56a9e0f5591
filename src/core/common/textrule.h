#pragma once

#include <QChar>
#include <QString>

namespace osa {

// A character no line of text holds: a C0 or C1 control (NUL, tab and "\r" included; a reader
// that allows a tab inside a line says so) or U+FFFD, what a decoder leaves for a byte that is no
// character.
inline bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD;
}

// Tells a text file from another kind of file chosen by mistake (a program, an image, a
// spreadsheet, a file saved as UTF-16 without its byte-order mark): a text holds no NUL, and at
// most half of its non-blank lines read. A reader feeds it every non-blank line in order and asks
// fault() at the end; a file that is no text is refused whole, naming its first bad line, so that
// a few lines that happen to read never change the register.
class TextRule
{
public:
    // One non-blank line, 1-based: whether it holds a NUL and whether the reader could read it.
    void line(int number, bool holdsNul, bool readable)
    {
        ++m_lines;
        if (holdsNul && m_firstNul == 0)
            m_firstNul = number;
        if (!readable || holdsNul) {
            ++m_bad;
            if (m_firstBad == 0)
                m_firstBad = number;
        }
    }

    bool holdsNul() const { return m_firstNul != 0; }
    bool isText() const { return m_firstNul == 0 && m_bad * 2 <= m_lines; }

    // Why the file is no text, in Croatian, naming the first bad line; empty for a text.
    // "Datoteka nije tekst: redak 3 sadrži znak NUL (bajt 0)." or
    // "Datoteka nije tekst: ne čita se većina redaka (7 od 10), prvi je redak 2."
    QString fault() const
    {
        if (m_firstNul != 0)
            return QStringLiteral("Datoteka nije tekst: redak %1 sadrži znak NUL (bajt 0).").arg(m_firstNul);
        if (!isText())
            return QStringLiteral("Datoteka nije tekst: ne čita se većina redaka (%1 od %2), prvi je redak %3.")
                .arg(m_bad)
                .arg(m_lines)
                .arg(m_firstBad);
        return {};
    }

private:
    int m_lines = 0;
    int m_bad = 0;
    int m_firstBad = 0;
    int m_firstNul = 0;
};

} // namespace osa
