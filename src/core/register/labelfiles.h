#pragma once

#include "common/writeresult.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace osa::reg {

// The one way label printing writes a file (barcode pictures, label work tables, PDF files):
// `produce` writes the complete file at the temporary path it is given, beside `target`, and
// returns an empty text or a Croatian message; only a complete file replaces `target`, by rename.
// On any failure the temporary file is removed and `target` is left as it was.
WriteResult writeLabelFile(const QString &target, const std::function<QString(const QString &tempPath)> &produce);

// The same for bytes already in memory.
WriteResult writeLabelFile(const QString &target, const QByteArray &bytes);

} // namespace osa::reg
