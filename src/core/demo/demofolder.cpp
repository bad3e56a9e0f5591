#include "demo/demofolder.h"

#include "register/libusoftexport.h"
#include "session/session.h"
#include "shell/settingsfiles.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace osa::demo {

namespace {

const QString UniqueNamesFile = QStringLiteral("unikat.dat");

qint64 reservation(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).trimmed().toLongLong();
}

// Replaces `to` by `from` in one step (rename over an existing file).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec) {
        *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    return true;
}

DemoFolderResult failed(const QString &message)
{
    DemoFolderResult r;
    r.status = DemoFolderResult::Status::Failed;
    r.message = message;
    return r;
}

} // namespace

DemoFolderResult createDemoFolder(Session &session, const QString &folder, bool replace, quint64 seed)
{
    const QString target = QDir(folder).absolutePath();
    QDir dir(target);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        && !replace) {
        DemoFolderResult r;
        r.status = DemoFolderResult::Status::NotEmpty;
        r.message = QStringLiteral("Mapa %1 nije prazna; demo podaci nisu upisani.").arg(QDir::toNativeSeparators(target));
        return r;
    }
    if (!dir.exists() && !QDir().mkpath(target))
        return failed(QStringLiteral("Mapa %1 ne može se stvoriti.").arg(QDir::toNativeSeparators(target)));

    session.store().close();
    QTemporaryDir work(dir.filePath(QStringLiteral(".demo-XXXXXX")));
    if (!work.isValid())
        return failed(QStringLiteral("U mapi %1 ne može se stvoriti privremena mapa: %2")
                          .arg(QDir::toNativeSeparators(target), work.errorString()));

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

    // A journal left beside an old database would be played back into the new one.
    const QString database = dir.filePath(store::databaseFileName());
    const QString journal = database + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        return failed(QStringLiteral("Datoteka %1 ne može se obrisati.").arg(QDir::toNativeSeparators(journal)));
    QString error;
    if (!replaceFile(QDir(work.path()).filePath(store::databaseFileName()), database, &error))
        return failed(QStringLiteral("Baza %1 ne može se zamijeniti: %2").arg(QDir::toNativeSeparators(database), error));

    // Names handed out while building must stay taken in the working folder.
    const QString names = dir.filePath(UniqueNamesFile);
    const qint64 reserved = std::max(reservation(names), reservation(QDir(work.path()).filePath(UniqueNamesFile)));
    QSaveFile namesFile(names);
    if (namesFile.open(QIODevice::WriteOnly)) {
        namesFile.write(QByteArray::number(reserved));
        namesFile.commit();
    }

    try {
        session.store().open(target);
    } catch (const store::StoreError &e) {
        return failed(e.message());
    }
    const store::MemWriteResult saved = shell::saveUserSettings(session, shell::UserFile);
    if (!saved.ok)
        return failed(saved.error);
    // The spreadsheet export works out of the box: a folder without an import template gets ours.
    if (!reg::installLibusoftTemplate(target, &error))
        return failed(QStringLiteral("Predložak %1 ne može se zapisati: %2")
                          .arg(QDir::toNativeSeparators(dir.filePath(reg::libusoftTemplateName())), error));
    result.status = DemoFolderResult::Status::Created;
    return result;
}

} // namespace osa::demo
