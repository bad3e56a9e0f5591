#include "workingfolder.h"

#include "session/session.h"
#include "shell/startup.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace osa::cli {

namespace {

// The message of a database written by a newer program, or empty. Read on a read-only connection
// so that the file stays exactly as it is. A file whose version cannot be read at all is not a
// newer database: the ordinary opening reports it.
QString newerDatabaseMessage(const QString &folder)
{
    const QString path = QDir(folder).filePath(store::databaseFileName());
    if (!QFileInfo(path).isFile())
        return {};
    try {
        store::Database db;
        db.open(path, true);
        if (store::databaseKind(db) != store::DatabaseKind::Newer)
            return {};
        return store::refusedDatabaseText(store::DatabaseKind::Newer, path,
                                          db.scalarInt(QStringLiteral("PRAGMA user_version")));
    } catch (const store::StoreError &) {
        return {};
    }
}

} // namespace

OpenedFolder openWorkingFolder(Session &session, const QString &folder, QTextStream &err, bool writer,
                               bool damagedAllowed)
{
    OpenedFolder result;
    if (!QFileInfo(folder).isDir()) {
        err << QStringLiteral("Mapa %1 ne postoji.").arg(QDir::toNativeSeparators(folder)) << Qt::endl;
        result.exitCode = 1;
        return result;
    }
    // A mistyped --folder or a script run in the wrong place must not leave a new, empty register
    // behind nor answer with its zeros.
    if (!shell::holdsRegister(folder)) {
        err << shell::noRegisterText(folder) << Qt::endl
            << QStringLiteral("Novu, praznu evidenciju u njoj stvara: osa-cli --folder MAPA nova-mapa") << Qt::endl;
        result.exitCode = 1;
        return result;
    }
    const QString newer = newerDatabaseMessage(folder);
    if (!newer.isEmpty()) {
        err << newer << Qt::endl;
        result.exitCode = 2;
        return result;
    }

    shell::StartupOptions options;
    options.folder = folder;
    // Several command-line runs may read at once (scripts, tests); the single-copy rule is the
    // desktop program's, and writers meet at the folder's own lock.
    options.instanceName.clear();
    options.writer = writer;
    shell::Startup startup(session, options);
    const shell::StartupResult started = startup.run();
    if (started.end == shell::StartupEnd::PasswordCancelled)
        err << QStringLiteral("Podaci su zaštićeni lozinkom; naredbeni redak ne otvara ih.") << Qt::endl;
    if (!started.proceed() || (!startup.tablesOpened() && !(damagedAllowed && startup.tablesDamaged()))) {
        result.exitCode = 1;
        return result;
    }
    result.report = startup.tablesReport();
    return result;
}

} // namespace osa::cli
