#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>

namespace osa {

// Text merged into a report page: & < > " become entities, so a value can never open a tag or end
// an attribute, and a character HTML does not allow in a page (NUL and the other controls but tab,
// line feed, form feed and carriage return, noncharacters, half a surrogate pair) becomes U+FFFD.
// Nothing else changes.
QString htmlEscape(QStringView text);

// Appends `text` to `out` in the windows-1250 code page. A character the code page cannot hold is
// written as a decimal character reference ("&#257;"), never dropped or replaced; a surrogate pair
// becomes one reference for the whole code point. Markup must already be escaped: the references
// are the only thing this adds.
void appendWindows1250(QStringView text, QByteArray &out);

// The most bytes writeWindows1250() writes per UTF-16 unit ("&#65533;").
inline constexpr qsizetype Windows1250MaxBytes = 8;
// appendWindows1250() into a buffer of at least Windows1250MaxBytes × text.size() bytes; returns
// the end of what was written.
char *writeWindows1250(QStringView text, char *dest);

// The most bytes writePlainUtf8Windows1250() writes per byte of UTF-8 ("&#2047;" for two bytes).
inline constexpr qsizetype Utf8Windows1250MaxBytes = 4;
// UTF-8 text that needs no escaping, written in windows-1250 as writeWindows1250() writes the same
// text decoded: text of printable ASCII other than & < > " and of the characters U+00A0–U+D7FF.
// Any other text (one that htmlEscape() would change, a line feed, ill-formed UTF-8) gives nullptr,
// with part of it written: it must take the QString path. `dest` has room for
// Utf8Windows1250MaxBytes × utf8.size() bytes.
char *writePlainUtf8Windows1250(std::string_view utf8, char *dest);

} // namespace osa
