/*
 * Reads the session's database into memory for a backup, and writes backup files with owner-only
 * access. The snapshot has two paths: with the store closed it takes the bytes of the file itself,
 * and with the store open it has SQLite copy the database into a temporary file and reads that.
 * With the store closed, a missing file is no failure: `exists` stays false and `error` empty.
 */
#include "settings/backupfiles.h"

#include "common/checkedfile.h"

#include "session/session.h"
#include "store/arfajl.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace osa::settings {

WriteResult writeBackupFile(const QString &path, const QByteArray &data)
{
    return writeFileChecked(path, data, FileAccess::OwnerOnly);
}

namespace {

QString readFailure(const QString &path)
{
    return QStringLiteral("Ne mogu pročitati bazu podataka %1.").arg(QDir::toNativeSeparators(path));
}

} // namespace

DatabaseSnapshot snapshotDatabase(Session &session)
{
    DatabaseSnapshot out;
    const QString path = store::findNoCase(session.folder(), store::databaseFileName());
    if (!session.store().isOpen()) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return out;
        out.exists = true;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.error = readFailure(path);
            return out;
        }
        out.data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            out.error = readFailure(path);
        return out;
    }

    out.exists = true;
    // The folder goes when the function returns, so the copy has to be read into memory before
    // that.
    const QTemporaryDir dir;
    const QString copy = dir.filePath(store::databaseFileName());
    sqlite3 *target = nullptr;
    int rc = dir.isValid() ? sqlite3_open_v2(copy.toUtf8().constData(), &target,
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                           : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", session.db().handle(), "main");
        if (backup) {
            // One step over all pages: no other write can come between.
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            // SQLITE_DONE means that every page was copied. Another code, such as SQLITE_BUSY, is
            // kept and leads to the error below.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            // A failed sqlite3_backup_init leaves its error code in the destination connection.
            rc = sqlite3_errcode(target);
        }
    }
    // SQLite wants a handle closed even when opening it failed, and accepts null.
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        out.error = readFailure(session.db().path());
        return out;
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = readFailure(session.db().path());
        return out;
    }
    out.data = file.readAll();
    return out;
}

} // namespace osa::settings
