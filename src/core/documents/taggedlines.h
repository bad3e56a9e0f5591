#pragma once

#include <QByteArray>
#include <QStringView>
#include <functional>

class QIODevice;

namespace osa::documents {

// How the tagged file of acquisition lines is decoded and cut into lines, read from a device in
// pieces so that a file of any size is never held whole.

// The encoding of the text that `in` holds from its current position, by the name QStringDecoder
// takes: UTF-16 or UTF-32 when it starts with their byte-order mark; UTF-8 when all of it is valid
// UTF-8 (a byte-order mark is dropped when decoding); otherwise windows-1250. Reads to the end
// when there is no byte-order mark, then puts the position back. Empty when `in` cannot be read.
QByteArray taggedEncoding(QIODevice &in);

// Calls `each` with every line of the text of `in`, decoded as `encoding`, in order and without
// its break ("\r\n", "\n" or "\r"); a break at the very end ends the last line and starts none,
// and an empty text is one empty line. Stops early when `each` returns false. Reads `chunk` bytes
// at a time. False when `in` could not be read to the end.
bool forEachTaggedLine(QIODevice &in, const QByteArray &encoding, const std::function<bool(QStringView line)> &each,
                       qint64 chunk = 64 * 1024);
// The same over a text already decoded.
void forEachTaggedLine(QStringView text, const std::function<bool(QStringView line)> &each);

} // namespace osa::documents
