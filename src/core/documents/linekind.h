#pragma once

#include <QString>
#include <QStringView>

namespace osa::documents {

// The kind of a document and of its lines: always the last two characters of `codedok`.
enum class LineKind { pr, ra, am, in, io, other };

LineKind lineKind(QStringView codedok);
// The same rule on the UTF-8 bytes of a stored code (the kinds are ASCII, so the last two bytes
// are the last two characters whenever they can spell a kind).
LineKind lineKind(const char *utf8, qsizetype bytes);

// Whether a disposal line lowers a stock quantity: every one with `korrasjeot` on, otherwise only
// those with a write-off date (`otpisano`).
inline bool disposalCountsInQuantity(bool korrasjeot, bool hasWriteOffDate)
{
    return korrasjeot || hasWriteOffDate;
}

} // namespace osa::documents
