/*
 * Brings the working folder back to the state of an archive kept on the server. restoreFromServer
 * first saves the present state as a local archive, then lists the server through listServer,
 * settles on one archive, downloads and checks it, and asks before it touches the tables. From
 * there the order is fixed: close the tables, unpack over the files, reread the settings, open the
 * tables again. Once the tables are closed there is no early return, so an unpacking that reports
 * an error still leads to reopening. Network work goes through the job runner, and the outcome's
 * flags tell the caller how far it got.
 */
#include "settings/restore.h"

#include "session/session.h"
#include "settings/backuparchive.h"
#include "settings/backupclient.h"
#include "settings/backupfiles.h"
#include "shell/password.h"
#include "shell/settingsfiles.h"
#include "store/arfajl.h"
#include "store/database.h"
#include "store/journal.h"
#include "store/memfile.h"
#include "session/obaze.h"

#include <QDir>
#include <algorithm>
#include <QThread>

namespace osa::settings {

namespace {

const QString Title = QStringLiteral("OSA");
// Used only for stops that come before the unpacking, while the tables are still as they were.
const QString Stopped = QStringLiteral("Učitavanje je prekinuto; ništa nije promijenjeno.");

void stop(Session &session, const QString &text)
{
    session.prompter().inform(Title, text, MessageIcon::Stop);
}

// Why a request failed: our own text when there was no complete answer, else the server's status.
QString answerError(const ServerAnswer &answer)
{
    return answer.error.isEmpty() ? answer.statusText : answer.error;
}

// Opens the tables again after the files were replaced, or tried to be.
bool reopenTables(Session &session, const QString &folder)
{
    try {
        session.procedura = QStringLiteral("OBAZE.otvori.");
        session.store().open(folder);
        store::obaze(session, store::ObazeCounts::Skip);
        return true;
    } catch (const store::StoreError &e) {
        // A store error is shown and becomes false, which the caller turns into a failed outcome;
        // other exceptions pass through.
        stop(session, e.message());
    }
    return false;
}

} // namespace

// Fetches the server's listing, keeps it in the working folder both as received and as the XML
// parsed from it, and returns the archives found in it. If the request or either file fails,
// `error` is set and the archive list stays empty.
ServerList listServer(Session &session, const QString &password, const JobRunner &run)
{
    ServerList out;
    const store::Settings &s = session.settings();
    BackupClient client = backupClient(session, password);
    const QUrl url = serverFileUrl(s.text(QStringLiteral("korazpurl")), QString());
    ServerAnswer answer;
    // `answer` is captured by reference and read right after the call, so runWith must not return
    // before the job has ended.
    runWith(run, QStringLiteral("spajanje na server..."), [&] { answer = client.get(url, JobControl::current()); });
    if (!answer.success()) {
        out.error = answerError(answer);
        return out;
    }
    QByteArray xml;
    const QList<ListedFile> files = parseListing(answer.body, &xml);
    for (const auto &[name, data] : {std::pair{QStringLiteral("popis.html"), answer.body},
                                     std::pair{QStringLiteral("popis.xml"), xml}}) {
        const WriteResult written = writeBackupFile(QDir(session.folder()).filePath(name), data);
        if (!written) {
            out.error = written.error;
            return out;
        }
    }
    out.archives = osaArchives(files);
    return out;
}

RestoreOutcome restoreFromServer(Session &session, const RestoreOptions &options, const JobRunner &run)
{
    RestoreOutcome outcome;
    // Shows the text and returns the outcome as filled so far, so a late failure still reports the
    // local copy and whether the screen should close.
    auto failed = [&](const QString &text) {
        stop(session, text);
        outcome.failed = true;
        return outcome;
    };
    const store::Settings &s = session.settings();
    const QString folder = session.folder();
    // Checked before the password is fetched, so a wrong address ends the restore without needing
    // one.
    if (const QString wrong = serverAddressError(s.text(QStringLiteral("korazpurl"))); !wrong.isEmpty())
        return failed(wrong);
    const std::optional<QString> password = uploadPassword(session);
    if (!password) {
        outcome.failed = true;
        return outcome;
    }

    // Clears the caption on whichever return is taken. It holds a reference to options.caption,
    // which outlives it.
    struct CaptionBack
    {
        const ProgressCaption &caption;
        ~CaptionBack()
        {
            if (caption)
                caption(QString());
        }
    } captionBack{options.caption};
    auto caption = [&](const QString &text) {
        if (options.caption)
            options.caption(text);
    };

    // The present state survives as an archive in the working folder.
    caption(QStringLiteral("pripremam..."));
    session.procedura = QStringLiteral("AZP.obnova.1.");
    const QString zipPassword = s.text(QStringLiteral("korziplozinka"));
    const QString localCopy = localCopyArchiveName(s.text(QStringLiteral("korime1")), folder, session.clock().now());
    // A precondition for the rest: if this archive cannot be written or is cancelled, the server
    // is not even contacted.
    if (const ArchiveWritten written = writeArchive(session, QDir(folder).filePath(localCopy), run); !written.ok())
        return failed(written.cancelled ? Stopped : written.error);
    // Set only once the archive exists, so a non-empty name tells the caller that there is
    // something to go back to.
    outcome.localCopy = localCopy;

    // The server's archives.
    caption(QStringLiteral("spajanje na server..."));
    // The pause passes on the worker, so the window keeps answering (and "prekini" ends it).
    bool stopped = false;
    if (options.pauseMs > 0)
        runWith(run, QStringLiteral("spajanje na server..."), [&] {
            // Sleeping in slices of 20 ms lets a stop take effect quickly. The pause is rounded up
            // to whole slices: 50 ms takes three of them, 60 ms.
            for (int waited = 0; waited < options.pauseMs && !JobControl::stopAsked(); waited += 20)
                QThread::msleep(20);
            // Asked again after the loop, so a stop during the last slice counts as well.
            stopped = JobControl::stopAsked();
        });
    if (stopped)
        return failed(Stopped);
    session.procedura = QStringLiteral("učitavanje sa servera.");
    const ServerList listed = listServer(session, *password, run);
    if (!listed.ok())
        return failed(listed.error);
    if (listed.archives.isEmpty()) {
        session.prompter().inform(Title, QStringLiteral("Prazan server."), MessageIcon::Information, 1500);
        // An empty server is a failure only when the caller named an archive; for someone who came
        // to choose one it is just a notice.
        outcome.failed = !options.archive.isEmpty();
        return outcome;
    }

    // The pick, newest first.
    ServerArchive chosen;
    if (options.archive.isEmpty()) {
        PickRequest request;
        request.name = QStringLiteral("trazi2uni1");
        request.rows = restoreRows(listed.archives);
        request.startRow = 0;
        const std::optional<PickResult> picked = session.prompter().pick(request);
        // Whether or not an archive was chosen, the settings screen ends here.
        outcome.closeScreen = true;
        // With nothing picked the predicate is false for each archive, so a cancelled pick ends in
        // the same quiet return as a key that is not in the list.
        const auto found = std::find_if(listed.archives.cbegin(), listed.archives.cend(), [&](const ServerArchive &a) {
            return picked && a.name == picked->row.key;
        });
        if (found == listed.archives.cend())
            return outcome;
        chosen = *found;
    } else {
        const auto found = std::find_if(listed.archives.cbegin(), listed.archives.cend(),
                                        [&](const ServerArchive &a) { return a.name == options.archive; });
        // Unlike a cancelled pick, a named archive that is not on the server is an error, and the
        // screen is not asked to close.
        if (found == listed.archives.cend())
            return failed(QStringLiteral("Na poslužitelju nema arhive %1.").arg(options.archive));
        chosen = *found;
    }
    // From here on the screen closes whatever the result, including a failed download or a "no" to
    // the question.
    outcome.closeScreen = true;
    outcome.archive = chosen.name;

    // The download, kept in the working folder under its own name.
    caption(QStringLiteral("preuzimanje.."));
    session.procedura = QStringLiteral("AZP.obnova.3.");
    BackupClient client = backupClient(session, *password);
    const QUrl source = serverFileUrl(s.text(QStringLiteral("korazpurl")), chosen.name);
    ServerAnswer download;
    runWith(run, QStringLiteral("preuzimanje.."), [&] { download = client.get(source, JobControl::current()); });
    if (!download.success()) {
        // Our own text names the server that did not answer, or says the download was stopped.
        const bool ownText = download.untrusted || download.cancelled || download.silent;
        return failed(ownText ? download.error : QStringLiteral("Ne mogu preuzeti datoteku."));
    }
    // Written before the check and the question, so the downloaded file stays in the folder even
    // when it does not open or the user declines.
    if (const WriteResult w = writeBackupFile(QDir(folder).filePath(chosen.name), download.body); !w)
        return failed(w.error);
    // Checked while the tables are still open, so a damaged download ends here without disturbing
    // them.
    if (!opensAsArchive(download.body))
        return failed(QStringLiteral("Ne mogu otvoriti datoteku"));

    // The question, then the unpacking with the tables closed.
    const QString question = QStringLiteral("Želite li učitati stanje %1u %2?")
                                 .arg(chosen.stamp.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' '),
                                      chosen.stamp.time().toString(QStringLiteral("HH:mm:ss")));
    // Declining is not a failure: the outcome names the archive but has neither `failed` nor
    // `loaded` set.
    if (options.ask && !session.prompter().askYesNo(Title, question, false))
        return outcome;

    session.procedura = QStringLiteral("AZP.obnova.4.");
    // The unpacking replaces files in this folder, so the store must let go of them first;
    // reopenTables below is the counterpart.
    session.store().close();
    const UnpackResult unpacked = unpackBackup(download.body, zipPassword, folder);
    // No return here, because the tables are closed and have to be opened again further down.
    if (!unpacked.ok()) {
        stop(session, unpacked.error);
        outcome.failed = true;
    }
    // An archive that unpacks without error but yields no files is treated as not loaded too.
    if (unpacked.ok() && !unpacked.files.isEmpty()) {
        outcome.files = unpacked.files;
        if (unpacked.files.contains(shell::UserFile)) {
            store::Settings &settings = session.settings();
            // The passwords in use stay: the settings file may not hold them (the server's may be
            // in the system's credential store).
            const QString serverPassword = settings.text(QStringLiteral("korazplozinka"));
            const QString archivePassword = settings.text(QStringLiteral("korziplozinka"));
            // Overwrites the settings in memory with those of the archive, which is why both
            // passwords are read before this call and set again after it.
            const store::MemReadResult r = store::restoreMemFile(shell::settingsFilePath(folder, shell::UserFile), settings);
            settings.setText(QStringLiteral("korazplozinka"), serverPassword);
            settings.setText(QStringLiteral("korziplozinka"), archivePassword);
            if (!r.error.isEmpty())
                stop(session, r.error);
            // A `korfina` that comes back as a plain string goes through protectPassword before it
            // is kept; a value of another type stays as it was read.
            const store::SettingValue stored = settings.value(QStringLiteral("korfina"));
            if (const QString *clear = std::get_if<QString>(&stored))
                settings.setText(QStringLiteral("korfina"), shell::protectPassword(*clear));
            // Assigned in both directions: a settings file that reads well also clears a mark left
            // from earlier.
            session.userSettingsUnreadable = !r.error.isEmpty();
        }
        session.prompter().inform(Title, QStringLiteral("učitano."), MessageIcon::Information, 1500);
    } else {
        session.prompter().inform(Title, QStringLiteral("NIJE učitano."), MessageIcon::Information, 1500);
        outcome.failed = true;
    }
    const bool reopened = reopenTables(session, folder);
    // Needs both: files from the archive and tables that opened again. `files` is filled only
    // after an unpacking that succeeded.
    outcome.loaded = reopened && !outcome.files.isEmpty();
    if (outcome.loaded && !session.store().isReadOnly()) {
        // The archive brought its own journal; the restore itself is its newest entry.
        try {
            // Written after reopening, since an entry made earlier would have been replaced along
            // with the files. If it fails, the message is shown but the restore still counts as
            // loaded.
            store::Transaction tx(session.db());
            store::journalEvent(session.db(), store::journalAction::restored(), chosen.name);
            tx.commit();
        } catch (const store::StoreError &e) {
            stop(session, e.message());
        }
    }
    // Keeps a failure noted during the unpacking even when the tables opened again without
    // trouble.
    outcome.failed = outcome.failed || !reopened;
    return outcome;
}

} // namespace osa::settings
