#pragma once

#include <QString>

namespace osa::store {

// A code or text as the store keeps it: trailing blanks never count.
inline QString rightTrimmed(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

} // namespace osa::store
