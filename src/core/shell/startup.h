#pragma once

#include "session/obaze.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace osa {
class Session;
class SingleInstance;
}

namespace osa::shell {

// How start-up ended: the program goes on to the main menu, or it quits (the user has already
// been told why, except after "odustani" in the password dialog).
enum class StartupEnd {
    Continue,
    AlreadyRunning,    // another copy holds the single-instance lock
    FolderBusy,        // another program keeps the working folder (its one-writer lock)
    PasswordCancelled, // "odustani" in the password dialog
    WrongPassword,
    NoRegister,        // the folder holds no register and the user chose not to make one
};

struct StartupResult
{
    StartupEnd end = StartupEnd::Continue;
    bool proceed() const { return end == StartupEnd::Continue; }
};

struct StartupOptions
{
    // The working folder; empty means the folder of the session's open store, else the current folder.
    QString folder;
    // Name of the lock a second running copy finds taken; empty: no single-copy rule (osa-cli).
    QString instanceName = QStringLiteral("navirosa.EVENT");
    // Hold the working folder's one-writer lock from before the settings are read (the desktop
    // program and a writing command); a folder that cannot be written is opened read-only instead.
    bool writer = true;
    // The whole-database check. A writer opens the database with the cheap checks only and checks it
    // whole at the opening when the writer before did not close cleanly (the folder lock's marker).
    // The desktop program instead checks it whole once per start, on a worker after its main menu is
    // shown (Store::checkInBackground), so that it opens at once at any size of register.
    bool checkInBackground = false;
    // Look for the viewer programs in the Windows program folders rather than on the PATH.
#ifdef Q_OS_WIN
    bool windowsViewerSearch = true;
#else
    bool windowsViewerSearch = false;
#endif
    // Ask, before anything is written, when the folder holds no register (no "podaci.db"): make one
    // there, choose another folder, or end (the desktop program). Without it a missing database is
    // created.
    bool askBeforeCreating = false;
    // Offers the backup upload; called after the tables are open when `korpokretazp` is true.
    std::function<void(Session &)> offerBackup;
};

// A copy of a settings file that cannot be read, kept beside it as "NAME.neispravno" (with the date
// and time after it when that name holds other bytes already); none is made when one with the same
// bytes is there. `path` is the copy, or `error` says why none could be written.
struct KeptCopy
{
    QString path;
    QString error;
};
KeptCopy keepUnreadableCopy(const QString &path, const QDateTime &now);

// Whether `folder` holds a register (its database file "podaci.db", or a restore left to finish that
// brings it), and what is said when it does not.
bool holdsRegister(const QString &folder);
QString noRegisterText(const QString &folder);

// The program's start-up, without windows: every question and message goes through the session's
// prompter, every call to the system through its platform. Keep the object alive while the program
// runs: it holds the single-instance lock.
class Startup
{
public:
    explicit Startup(Session &session, StartupOptions options = {});
    ~Startup();

    StartupResult run();

    // The working folder: the one asked for, or the one chosen instead of a folder without a register.
    QString folder() const { return m_folder; }

    // The viewer programs (`korputtp`, `korputtk`, `korputfirefox`, `korputchrome`): a setting that
    // names no existing file is replaced by the program found for it; when none is found on the
    // PATH the setting stays, in the Windows search the last candidate stays.
    void findViewers();

    // What the opening of the tables repaired (the records are not counted); `tablesOpened()` is
    // false when the tables could not be opened (the guard has shown why).
    const store::ObazeReport &tablesReport() const { return m_tablesReport; }
    bool tablesOpened() const { return m_tablesOpened; }
    // The tables could not be opened because the database file is damaged (it was left untouched).
    bool tablesDamaged() const { return m_tablesDamaged; }

private:
    StartupEnd chooseRegisterFolder();
    void createBarcodeFolder();
    bool restore(const QString &path);
    void applyBookkeepingIdentity();
    void applyUserSettings();
    StartupEnd askPassword();
    void openTables();

    Session &m_session;
    StartupOptions m_options;
    QString m_folder;
    std::unique_ptr<SingleInstance> m_instance;
    store::ObazeReport m_tablesReport;
    bool m_tablesOpened = false;
    bool m_tablesDamaged = false;
    bool m_readOnly = false; // the folder or its database cannot be written
};

} // namespace osa::shell
