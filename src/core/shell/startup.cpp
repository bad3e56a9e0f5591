#include "shell/startup.h"

#include "session/guard.h"
#include "common/platform.h"
#include "session/session.h"
#include "shell/colours.h"
#include "shell/defaults.h"
#include "shell/password.h"
#include "settings/backuparchive.h"
#include "shell/settingsfiles.h"
#include "common/checkedfile.h"
#include "common/clock.h"
#include "store/arfajl.h"
#include "store/memfile.h"
#include "session/obaze.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace osa::shell {

namespace {

const QString ProgramTitle = QStringLiteral("OSA");

bool isEmptyText(const store::Settings &s, const QString &name)
{
    return s.text(name).trimmed().isEmpty();
}

bool namesFile(const QString &path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path).isFile();
}

// The Office installations a Windows computer may have, oldest first, each ending in `exe`.
QStringList officeCandidates(const QString &programFiles, const QString &exe)
{
    static const char16_t *const folders[] = {
        u"Microsoft Office/Office10",
        u"Microsoft Office/Office11",
        u"Microsoft Office/Office12",
        u"Microsoft Office/Office14",
        u"Microsoft Office 14/ClientX64/Root/Office14",
        u"Microsoft Office/Office15",
        u"Microsoft Office 15/ClientX64/Root/Office15",
        u"Microsoft Office/Office16",
        u"Microsoft Office 16/ClientX64/Root/Office16",
        u"Microsoft Office/Office17",
        u"Microsoft Office 17/ClientX64/Root/Office17",
        u"Microsoft Office/Office18",
        u"Microsoft Office 18/ClientX64/Root/Office18",
    };
    QStringList out;
    for (const char16_t *folder : folders)
        out << QDir::toNativeSeparators(QDir(programFiles).filePath(QString::fromUtf16(folder) + QLatin1Char('/') + exe));
    return out;
}

} // namespace

KeptCopy keepUnreadableCopy(const QString &path, const QDateTime &now)
{
    KeptCopy out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = fileErrorReason(file);
        return out;
    }
    const QByteArray bytes = file.readAll();
    // One copy of the same bytes is enough, however often the program starts on the file.
    const QString plain = path + QStringLiteral(".neispravno");
    const QFileInfo info(path);
    for (const QString &name : QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".neispravno*")},
                                                                   QDir::Files | QDir::Hidden)) {
        QFile existing(QDir(info.absolutePath()).filePath(name));
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
            out.path = existing.fileName();
            return out;
        }
    }
    const QString target = QFileInfo::exists(plain)
                               ? plain + QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"))
                               : plain;
    if (const WriteResult w = writeFileChecked(target, bytes); !w)
        out.error = w.error;
    else
        out.path = target;
    return out;
}

bool holdsRegister(const QString &folder)
{
    // A restore killed between putting the old database aside and the new one in place leaves no
    // podaci.db; the opening finishes that restore, so such a folder is a register all the same.
    return QFileInfo::exists(QDir(folder).filePath(store::databaseFileName())) || settings::restoreLeftToFinish(folder);
}

QString noRegisterText(const QString &folder)
{
    return QStringLiteral("U mapi %1 nema podataka (%2).").arg(QDir::toNativeSeparators(folder), store::databaseFileName());
}

Startup::Startup(Session &session, StartupOptions options) : m_session(session), m_options(std::move(options))
{
    m_folder = m_options.folder;
    if (m_folder.isEmpty())
        m_folder = m_session.store().isOpen() ? m_session.folder() : QDir::currentPath();
    m_folder = QDir(m_folder).absolutePath();
}

Startup::~Startup() = default;

StartupResult Startup::run()
{
    store::Settings &s = m_session.settings();

    if (!m_options.instanceName.isEmpty()) {
        m_instance = std::make_unique<SingleInstance>(m_options.instanceName);
        if (!m_instance->acquire()) {
            m_instance.reset();
            m_session.prompter().inform(QStringLiteral("navirosa"), QStringLiteral("program je već otvoren."),
                                        MessageIcon::Information);
            return {StartupEnd::AlreadyRunning};
        }
    }
    // Nothing is written into a folder before it is known to be the working folder.
    if (m_options.askBeforeCreating) {
        if (const StartupEnd chosen = chooseRegisterFolder(); chosen != StartupEnd::Continue)
            return {chosen};
    }

    // The label work tables are database files of their own name; no folder can stand in their
    // way, so only the picture folder needs preparing.
    createBarcodeFolder();

    // One writer per working folder: the settings read below are written back at closing, so the
    // lock is held from here on. A folder nobody can write needs no lock.
    m_readOnly = !store::Store::canWrite(m_folder);
    if (m_options.writer && !m_readOnly) {
        m_session.procedura = QStringLiteral("ulazim u program...");
        const auto outcome = m_session.folderLock().acquire(m_folder, m_session.lockWait, [this] {
            m_session.procedura = QStringLiteral("čekam da drugi program oslobodi radnu mapu...");
        });
        if (outcome == store::FolderLock::Outcome::Busy) {
            m_session.prompter().inform(ProgramTitle, store::FolderLock::busyText(m_folder), MessageIcon::Stop);
            return {StartupEnd::FolderBusy};
        }
        m_readOnly = outcome == store::FolderLock::Outcome::ReadOnly;
        // A restore cut short (the program killed while it replaced the files) is finished before
        // the settings or the database are read.
        if (!m_readOnly) {
            const QString unfinished = settings::finishInterruptedRestore(m_folder);
            if (!unfinished.isEmpty())
                m_session.prompter().inform(ProgramTitle, unfinished, MessageIcon::Warning);
        }
    }

    applyDefaults(s, firstDefaults());
    s.setText(QStringLiteral("korputbaze"), QDir::toNativeSeparators(m_folder));
    // Without a network adapter the address stays empty; the program does not need one to run.
    s.setText(QStringLiteral("mojjmac"), m_session.platform().macAddress());
    m_session.procedura = QStringLiteral("ulazim u program...");

    m_session.argra.clear();
    m_session.artec.clear();
    m_session.arosa.clear();
    m_session.arkpl = {PickRow{QStringLiteral("nema pronađenih"), QString(), {}}};

    restore(settingsFilePath(m_folder, DeliveredFile));

    applyDefaults(s, secondDefaults());
    restore(settingsFilePath(m_folder, ColoursFile));
    fixThirdColour(s);

    for (const char16_t *name : {u"koroibtrv", u"korputtp", u"korputtk", u"korputfirefox", u"korputchrome",
                                 u"kormjesto", u"korime2", u"korime2b"})
        s.setText(QString::fromUtf16(name), QString());

    applyBookkeepingIdentity();
    applyUserSettings();
    findViewers();

    const StartupEnd password = askPassword();
    if (password != StartupEnd::Continue)
        return {password};

    openTables();
    if (s.flag(QStringLiteral("korpokretazp")) && m_options.offerBackup)
        m_options.offerBackup(m_session);
    return {};
}

StartupEnd Startup::chooseRegisterFolder()
{
    while (!holdsRegister(m_folder)) {
        const int choice = m_session.prompter().choose(
            ProgramTitle, noRegisterText(m_folder) + QStringLiteral("\nŽelite li u njoj napraviti novu evidenciju?"),
            {QStringLiteral("napravi novu evidenciju ovdje"), QStringLiteral("odaberi drugu mapu"), QStringLiteral("završi")});
        if (choice == 0)
            break;
        if (choice != 1)
            return StartupEnd::NoRegister;
        // A cancelled folder dialog asks again about the same folder.
        const QString other = m_session.prompter().pickFolder(QStringLiteral("Odaberite radnu mapu"), m_folder);
        if (!other.isEmpty())
            m_folder = QDir(other).absolutePath();
    }
    return StartupEnd::Continue;
}

void Startup::createBarcodeFolder()
{
    const QString path = store::findNoCase(m_folder, QStringLiteral("barcode"));
    if (!QFileInfo(path).isDir())
        QDir(m_folder).mkdir(QStringLiteral("barcode"));
}

bool Startup::restore(const QString &path)
{
    const store::MemReadResult r = store::restoreMemFile(path, m_session.settings());
    if (!r.error.isEmpty())
        m_session.prompter().inform(ProgramTitle, r.error, MessageIcon::Stop);
    if (r.found && r.entries.isEmpty() && !r.unreadable.isEmpty()) {
        // Not one line reads as a setting: the file is damaged or was overwritten. The defaults
        // stay, the file stays as it is (its lines are kept when settings are saved into it), and
        // a copy of it is kept beside it under a name that says so.
        const bool ours = QFileInfo(path).absolutePath() == m_folder;
        const KeptCopy kept = ours && !m_readOnly ? keepUnreadableCopy(path, m_session.clock().now()) : KeptCopy{};
        QString text = QStringLiteral("Datoteku postavki %1 nije moguće pročitati: nijedan njezin redak nije postavka. "
                                      "Program radi sa zadanim postavkama.")
                           .arg(QDir::toNativeSeparators(path));
        if (!kept.path.isEmpty())
            text += QStringLiteral(" Datoteka je sačuvana kao %1.").arg(QDir::toNativeSeparators(kept.path));
        else if (!kept.error.isEmpty())
            text += QStringLiteral(" Njezinu kopiju nije bilo moguće spremiti: %1").arg(kept.error);
        m_session.prompter().inform(ProgramTitle, text, MessageIcon::Warning);
        return r.error.isEmpty();
    }
    // A line of a setting the program uses that does not read leaves that setting at its default:
    // say so once, naming it. The line itself stays in the file as it is.
    QStringList needed;
    for (const store::MemUnreadable &bad : r.unreadable)
        if (!bad.name.isEmpty() && defaultValue(bad.name))
            needed << QStringLiteral("%1 (redak %2)").arg(bad.name).arg(bad.line);
    if (!needed.isEmpty())
        m_session.prompter().inform(ProgramTitle,
                                    QStringLiteral("U datoteci %1 nije moguće pročitati: %2. Ti redci ostaju u "
                                                   "datoteci kakvi jesu.")
                                        .arg(QDir::toNativeSeparators(path), needed.join(QStringLiteral(", "))),
                                    MessageIcon::Warning);
    return r.error.isEmpty();
}

// The organisation's identity from the bookkeeping program's settings beside the working folder.
// Restoring that file takes over every variable it holds; our own settings file, read next,
// overrides those it sets itself.
void Startup::applyBookkeepingIdentity()
{
    store::Settings &s = m_session.settings();
    if (!isEmptyText(s, QStringLiteral("koroib")))
        return;
    const QString parent = QDir::cleanPath(m_folder + QStringLiteral("/.."));
    const QString trv = store::findNoCase(parent, QStringLiteral("TRV"));
    const QString file = store::findNoCase(trv, UserFile);
    if (!QFileInfo(file).isFile())
        return;
    restore(file);
    s.setText(QStringLiteral("korime2trv"), s.text(QStringLiteral("kormjesto")).trimmed() + QStringLiteral(", ")
                                                + s.text(QStringLiteral("korime2")).trimmed() + QLatin1Char(' ')
                                                + s.text(QStringLiteral("korime2b")).trimmed());
    s.setText(QStringLiteral("koroibtrv"), s.text(QStringLiteral("koroib")));
}

void Startup::applyUserSettings()
{
    store::Settings &s = m_session.settings();
    const QString passwordName = QStringLiteral("korfina");
    s.setText(passwordName, QString());
    m_session.userSettingsUnreadable = !restore(settingsFilePath(m_folder, UserFile));

    // An organisation without a name ("bezimena" counts as none) falls back to the copy; a named
    // one refreshes it, once the server's password is where it is kept.
    const QString name = s.text(QStringLiteral("korime1")).trimmed();
    const bool nameless = name.isEmpty() || name == QLatin1String("bezimena");
    if (nameless)
        restore(settingsFilePath(m_folder, UserCopyFile));
    if (const store::MemWriteResult w = takeServerPassword(m_session, m_folder, !m_readOnly && !m_session.userSettingsUnreadable);
        !w.ok)
        m_session.prompter().inform(ProgramTitle, w.error, MessageIcon::Warning);
    if (!nameless && !m_readOnly) {
        const store::MemWriteResult w = saveUserSettings(m_session, m_folder, UserCopyFile);
        if (!w.ok)
            m_session.prompter().inform(ProgramTitle, w.error, MessageIcon::Warning);
    }

    // A password read in the clear from an older file is held, and saved, only in its protected form.
    const store::SettingValue stored = s.value(passwordName);
    if (const QString *clear = std::get_if<QString>(&stored))
        s.setText(passwordName, protectPassword(*clear));
    else
        s.setText(passwordName, QString());

    if (isEmptyText(s, QStringLiteral("koroib")))
        s.setText(QStringLiteral("koroib"), s.text(QStringLiteral("koroibtrv")));
    if (isEmptyText(s, QStringLiteral("korime2")))
        s.setText(QStringLiteral("korime2"), s.text(QStringLiteral("korime2trv")));
}

void Startup::findViewers()
{
    store::Settings &s = m_session.settings();
    const Platform &platform = m_session.platform();

    // Replaces a setting that names no existing file by the first candidate `usable` accepts.
    auto search = [&](const QString &setting, const QStringList &candidates, bool lastStays, auto usable) {
        if (namesFile(s.text(setting)) || candidates.isEmpty())
            return;
        for (const QString &c : candidates) {
            if (usable(c)) {
                s.setText(setting, c);
                return;
            }
        }
        if (lastStays)
            s.setText(setting, candidates.last());
    };

    if (m_options.windowsViewerSearch) {
        const QString pf = platform.programFilesFolder();
        search(QStringLiteral("korputtp"), officeCandidates(pf, QStringLiteral("winword.exe")), true, namesFile);
        search(QStringLiteral("korputtk"), officeCandidates(pf, QStringLiteral("excel.exe")), true, namesFile);
        const auto one = [&](const QString &rel) {
            return QStringList{QDir::toNativeSeparators(QDir(pf).filePath(rel))};
        };
        search(QStringLiteral("korputfirefox"), one(QStringLiteral("Mozilla Firefox/firefox.exe")), true, namesFile);
        search(QStringLiteral("korputchrome"), one(QStringLiteral("Google/Chrome/Application/chrome.exe")), true,
               namesFile);
        return;
    }

    // A viewer is started with the page as its one argument, so the office programs are looked up
    // by the names that open Writer and Calc directly. What the PATH search finds is taken as found.
    const auto anyFound = [](const QString &) { return true; };
    const auto onPath = [&](std::initializer_list<const char16_t *> names) {
        QStringList found;
        for (const char16_t *n : names) {
            const QString p = platform.findProgram(QString::fromUtf16(n));
            if (!p.isEmpty())
                found << p;
        }
        return found;
    };
    search(QStringLiteral("korputtp"), onPath({u"lowriter"}), false, anyFound);
    search(QStringLiteral("korputtk"), onPath({u"localc"}), false, anyFound);
    search(QStringLiteral("korputfirefox"), onPath({u"firefox", u"firefox-esr"}), false, anyFound);
    search(QStringLiteral("korputchrome"), onPath({u"chromium", u"chromium-browser", u"google-chrome"}), false, anyFound);
}

StartupEnd Startup::askPassword()
{
    const QString stored = m_session.settings().text(QStringLiteral("korfina"));
    if (!passwordRequired(stored))
        return StartupEnd::Continue;
    const std::optional<QString> typed =
        m_session.prompter().askText(QStringLiteral("upišite lozinku"), QString(), false);
    if (!typed)
        return StartupEnd::PasswordCancelled;
    if (passwordMatches(stored, *typed))
        return StartupEnd::Continue;
    m_session.prompter().inform(ProgramTitle, QStringLiteral("Pogrešna lozinka."), MessageIcon::Information, 3000);
    return StartupEnd::WrongPassword;
}

void Startup::openTables()
{
    m_tablesDamaged = false;
    m_tablesOpened = runGuarded(m_session, [this] {
        try {
            m_session.procedura = QStringLiteral("OBAZE.otvori.");
            // A writer after one that did not close cleanly checks the tables whole first: a damaged
            // database is opened read-only rather than written further.
            const bool wholeCheck = m_options.writer && !m_options.checkInBackground && m_session.folderLock().leftOpen();
            if (!m_session.store().isOpen() || m_session.folder() != m_folder)
                m_session.store().open(m_folder, wholeCheck ? store::Store::Check::Integrity : store::Store::Check::Skip);
            if (!m_session.store().damage().isEmpty())
                m_session.folderLock().keepMarker();
            // Counting every table reads the whole register; the opening itself does not need it.
            m_tablesReport = store::obaze(m_session, store::ObazeCounts::Skip);
        } catch (const store::StoreError &e) {
            m_tablesDamaged = e.kind() == store::FailureKind::Damaged;
            throw;
        }
    });
    if (m_tablesOpened)
        for (const QString &warning : std::as_const(m_tablesReport.warnings))
            m_session.prompter().inform(ProgramTitle, warning, MessageIcon::Warning);
}

} // namespace osa::shell
