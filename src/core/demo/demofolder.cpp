#include "demo/demofolder.h"
#include "store/folderlock.h"

#include "common/checkedfile.h"
#include "register/libusoftexport.h"
#include "session/session.h"
#include "shell/settingsfiles.h"
#include "store/arfajl.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace osa::demo {

namespace {

const QString UniqueNamesFile = QStringLiteral("unikat.dat");
// The build folders, one per run, inside the target folder.
const QString WorkPrefix = QStringLiteral(".demo-");
// Stands in the target folder from the first file moved in until the last: a run that finds it was
// interrupted part-way through its final moves.
const QString MovingMarker = QStringLiteral(".demo-premjestanje");
// Held inside a build folder while its run lives; a folder whose lock nobody holds is a leftover.
const QString WorkLock = QStringLiteral("radim.lock");

// What a demo moves into the target folder, in that order: the database last, so the folder has a
// register only once everything else it needs is there.
QStringList movedFiles()
{
    return {shell::UserFile, UniqueNamesFile, store::databaseFileName()};
}

qint64 reservation(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).trimmed().toLongLong();
}

// A lock on a file that the system lets go of when its holder ends, however it ends: a killed run
// leaves no lock behind, not even a half-written one.
class HeldFile
{
public:
    explicit HeldFile(const QString &path)
    {
#ifdef Q_OS_UNIX
        m_handle = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        m_held = m_handle >= 0 && ::flock(m_handle, LOCK_EX | LOCK_NB) == 0;
#else
        m_lock = std::make_unique<QLockFile>(path);
        m_lock->setStaleLockTime(0);
        m_held = m_lock->tryLock(0);
#endif
    }
    ~HeldFile()
    {
#ifdef Q_OS_UNIX
        if (m_handle >= 0)
            ::close(m_handle);
#endif
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held = false;
#ifdef Q_OS_UNIX
    int m_handle = -1;
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};

DemoFolderResult failed(const QString &message)
{
    DemoFolderResult r;
    r.status = DemoFolderResult::Status::Failed;
    r.message = message;
    return r;
}

// Removes the build folders of earlier runs that were killed or failed: those whose lock no live
// process holds.
void removeLeftovers(const QDir &dir)
{
    const QStringList work = dir.entryList({WorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : work) {
        const QString path = dir.filePath(name);
        bool inUse = false;
        {
            const HeldFile lock(QDir(path).filePath(WorkLock));
            inUse = !lock.held();
        }
        if (!inUse)
            QDir(path).removeRecursively();
    }
    // A marker whose checked write was killed leaves its temporary file.
    const QStringList markers = dir.entryList({QLatin1Char('.') + MovingMarker + QStringLiteral(".*.tmp")},
                                              QDir::Files | QDir::Hidden);
    for (const QString &name : markers)
        QFile::remove(dir.filePath(name));
}

// What in the folder stands in the way of a demo without --prisilno. The files of a demo whose
// final moves were interrupted (the marker tells) are its own, and a later run replaces them.
QStringList blockingEntries(const QDir &dir)
{
    QStringList out = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The folder's lock file holds no data: the demo itself takes it before it looks.
    out.removeAll(store::FolderLock::fileName());
    if (!out.contains(MovingMarker))
        return out;
    QStringList own = movedFiles();
    own << reg::libusoftTemplateName() << MovingMarker << store::databaseFileName() + QStringLiteral("-journal");
    out.removeIf([&](const QString &name) { return own.contains(name); });
    return out;
}

} // namespace

DemoFolderResult createDemoFolder(Session &session, const QString &folder, bool replace, quint64 seed)
{
    const QString target = QDir(folder).absolutePath();
    QDir dir(target);
    if (!dir.exists() && !QDir().mkpath(target))
        return failed(QStringLiteral("Mapa %1 ne može se stvoriti.").arg(QDir::toNativeSeparators(target)));
    removeLeftovers(dir);
    if (!replace && !blockingEntries(dir).isEmpty()) {
        DemoFolderResult r;
        r.status = DemoFolderResult::Status::NotEmpty;
        r.message = QStringLiteral("Mapa %1 nije prazna; demo podaci nisu upisani.").arg(QDir::toNativeSeparators(target));
        return r;
    }

    session.store().close();
    QTemporaryDir work(dir.filePath(WorkPrefix + QStringLiteral("XXXXXX")));
    if (!work.isValid())
        return failed(QStringLiteral("U mapi %1 ne može se stvoriti privremena mapa: %2")
                          .arg(QDir::toNativeSeparators(target), work.errorString()));
    const HeldFile running(QDir(work.path()).filePath(WorkLock));

    // Everything is built in the build folder: the database, the settings, the name reservation.
    DemoFolderResult result;
    try {
        session.store().open(work.path());
        DemoGenerator generator(session, seed);
        result.counts = generator.generate();
        session.store().close();
    } catch (const store::StoreError &e) {
        session.store().close();
        return failed(QStringLiteral("Demo podaci nisu stvoreni: %1").arg(e.message()));
    }
    const store::MemWriteResult saved = store::writeMemFile(QDir(work.path()).filePath(shell::UserFile),
                                                            shell::userSettingsEntries(session.settings()));
    if (!saved.ok)
        return failed(saved.error);
    // Names handed out while building must stay taken in the working folder.
    const QString names = QDir(work.path()).filePath(UniqueNamesFile);
    const qint64 reserved = std::max(reservation(dir.filePath(UniqueNamesFile)), reservation(names));
    if (const WriteResult w = writeFileChecked(names, QByteArray::number(reserved)); !w)
        return failed(w.error);

    // The spreadsheet export works out of the box: a folder without an import template gets ours,
    // moved in with the rest; one the user has is kept.
    QStringList moves = movedFiles();
    if (!QFileInfo(store::findNoCase(target, reg::libusoftTemplateName())).isFile()) {
        QString error;
        if (!reg::installLibusoftTemplate(work.path(), &error))
            return failed(QStringLiteral("Predložak %1 ne može se zapisati: %2")
                              .arg(QDir::toNativeSeparators(dir.filePath(reg::libusoftTemplateName())), error));
        moves.prepend(reg::libusoftTemplateName());
    }

    // The final moves, the last step: each one replaces a file in one rename.
    if (const WriteResult w = writeFileChecked(dir.filePath(MovingMarker), QByteArray()); !w)
        return failed(w.error);
    // A journal left beside an old database would be played back into the new one.
    const QString journal = dir.filePath(store::databaseFileName()) + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        return failed(QStringLiteral("Datoteka %1 ne može se obrisati.").arg(QDir::toNativeSeparators(journal)));
    for (const QString &name : std::as_const(moves)) {
        const WriteResult moved = replaceFile(QDir(work.path()).filePath(name), dir.filePath(name));
        if (!moved)
            return failed(moved.error); // the marker stays: a later run takes these files as its own
    }
    QFile::remove(dir.filePath(MovingMarker));

    try {
        session.store().open(target);
    } catch (const store::StoreError &e) {
        return failed(e.message());
    }
    result.status = DemoFolderResult::Status::Created;
    return result;
}

} // namespace osa::demo
