#pragma once

#include "common/writeresult.h"

#include <QByteArray>
#include <QString>

namespace osa {
class Session;
}

namespace osa::settings {

// Writes `data` to `path` through a temporary file beside it that replaces the old file only when
// it is complete: a failure leaves the old file (or no file) as it was. Every backup archive, the
// server listing and every restored file is written here, readable by its owner alone.
WriteResult writeBackupFile(const QString &path, const QByteArray &data);

// The database of the session's working folder as one consistent copy (SQLite's online backup of
// the open connection, so a copy is never taken of a file that is being written). When the tables
// are not open (a damaged database) the file is read as it lies: nothing writes it then. An empty
// value and `error` set when it cannot be read; no value and no error when there is no database.
struct DatabaseSnapshot
{
    QByteArray data;
    bool exists = false;
    QString error;
};
DatabaseSnapshot snapshotDatabase(Session &session);

} // namespace osa::settings
