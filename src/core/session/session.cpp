/*
 * Wires one session together and guards its writes. The constructor connects the store's journal
 * to the clock and the progress marker; requireWriteAccess checks the store, takes the folder lock
 * and turns a refusal into a StoreError. Damage found on the way is reported to both the store and
 * the lock before the error is thrown.
 */
#include "session/session.h"

#include "store/failure.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>

namespace osa {

Session::Session(Clock &clock, Prompter &prompter, Platform &platform)
    : m_clock(clock), m_prompter(prompter), m_platform(platform)
{
    store::JournalContext &journal = m_store.db().journalContext();
    // Both callbacks hold the session's own pointer and read the clock and the marker when they
    // are called, so the session must stay at its address while the store can use them.
    journal.now = [this] { return m_clock.now(); };
    journal.place = [this] { return journalPlace.isEmpty() ? procedura : journalPlace; };
}

bool Session::booksMode() const
{
    return m_settings.integer(QStringLiteral("korosk")) == 2;
}

QString Session::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

UniqueNames &Session::uniqueNames()
{
    // A change of folder replaces the object, so a reference obtained for the previous folder is
    // no longer valid.
    if (!m_uniqueNames || m_uniqueFolder != folder()) {
        m_uniqueFolder = folder();
        m_uniqueNames = std::make_unique<UniqueNames>(m_clock, filePath(QStringLiteral("unikat.dat")));
    }
    return *m_uniqueNames;
}

void Session::requireWriteAccess()
{
    if (!m_store.isOpen())
        throw store::StoreError(QStringLiteral("Radna mapa nije otvorena."));
    const QString database = filePath(store::databaseFileName());
    if (!m_store.damage().isEmpty())
        throw store::StoreError(m_store.damage());
    if (m_store.isReadOnly())
        throw store::StoreError(store::FailureKind::ReadOnly, database, {});
    const QString marker = procedura;
    // Read before acquire, which would make it true: a session already holding this folder's lock
    // skips the whole-database check below on its later writes.
    const bool held = m_folderLock.isHeld() && m_folderLock.folder() == QDir(folder()).absolutePath();
    const auto outcome = m_folderLock.acquire(folder(), lockWait, [this] {
        procedura = QStringLiteral("čekam da drugi program oslobodi radnu mapu...");
    });
    procedura = marker;
    if (outcome == store::FolderLock::Outcome::Busy)
        throw store::StoreError(store::FolderLock::busyText(folder()));
    if (outcome == store::FolderLock::Outcome::ReadOnly)
        throw store::StoreError(store::FailureKind::ReadOnly, database, {});
    // Opened as a reader, this session meets the marker of a writer that did not close cleanly only
    // now: the database is checked whole before its first write.
    if (!held && m_folderLock.leftOpen()) {
        const QString found = store::integrityProblem(m_store.db());
        if (!found.isEmpty()) {
            databaseFoundDamaged(found);
            throw store::StoreError(m_store.damage());
        }
    }
}

void Session::databaseFoundDamaged(const QString &found)
{
    m_store.refuseWrites(found);
    m_folderLock.keepMarker();
}

} // namespace osa
