#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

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

} // namespace osa
