/*
 * Packs the files of the backup list into one encrypted archive, writes it into the working folder
 * and sends the same bytes to the configured server. The upload routine runs the stages in a fixed
 * order: question, address, password, packing, transfer; a stage that fails or is declined ends
 * the run. Packing and transfer go through the job runner and hand their results back in captured
 * locals. Settings are read from the session when needed, so nothing is kept between runs.
 */
#include "settings/backup.h"

#include "session/session.h"
#include "settings/backuparchive.h"
#include "settings/backupclient.h"
#include "settings/backupfiles.h"

#include <QDir>

namespace osa::settings {

namespace {

const QString Title = QStringLiteral("OSA");

// Puts the window's caption back however the routine ends.
class CaptionScope
{
public:
    explicit CaptionScope(const ProgressCaption &caption) : m_caption(caption) {}
    ~CaptionScope()
    {
        // Calling an empty std::function throws, hence the test of m_caption here and in show().
        if (m_used && m_caption)
            m_caption(QString());
    }
    void show(const QString &text)
    {
        m_used = true;
        if (m_caption)
            m_caption(text);
    }

private:
    // A reference, not a copy: the callback must outlive the scope. In azp() it belongs to the
    // caller's options.
    const ProgressCaption &m_caption;
    bool m_used = false;
};

void stop(Session &session, const QString &text, int autoCloseMs = 0)
{
    session.prompter().inform(Title, text, MessageIcon::Stop, autoCloseMs);
}

} // namespace

QString backupUser(Session &session)
{
    const store::Settings &s = session.settings();
    return s.text(QStringLiteral("koroib")).trimmed() + QLatin1Char('@') + s.text(QStringLiteral("korazpdomena")).trimmed();
}

ArchiveWritten writeArchive(Session &session, const QString &path, const JobRunner &run)
{
    const QString zipPassword = session.settings().text(QStringLiteral("korziplozinka"));
    ArchiveWritten out;
    const bool ended = runWith(run, QStringLiteral("pripremam..."), [&] {
        PackResult packed = packBackup(session, zipPassword);
        // Asked between packing and writing, so a stop requested during packing leaves no file
        // behind.
        out.cancelled = JobControl::stopAsked();
        if (!packed.ok())
            out.error = packed.error;
        else if (!out.cancelled)
            out.error = writeBackupFile(path, packed.zip).error;
        // The bytes are moved out last, because the write above still needs them.
        if (out.ok())
            out.zip = std::move(packed.zip);
    });
    // Whatever the job had already put into `out` is replaced by a plain cancellation.
    if (!ended) // stopped at a checkpoint: the write of the archive, if begun, was discarded
        out = {{}, {}, true};
    return out;
}

BackupClient backupClient(Session &session, const QString &password)
{
    const store::Settings &s = session.settings();
    BackupClient::Timeouts timeouts;
    const auto seconds = [&](const QString &name, int fallbackMs) {
        const qint64 value = s.integer(name);
        // Accepts 1 to 86399 seconds, so 20 gives 20000 ms and the largest product, 86399000,
        // still fits an int. Zero, negatives and a day or more keep the default.
        return value > 0 && value < 24 * 3600 ? int(value * 1000) : fallbackMs;
    };
    timeouts.connectMs = seconds(QStringLiteral("korazpspajanje"), timeouts.connectMs);
    timeouts.stallMs = seconds(QStringLiteral("korazpzastoj"), timeouts.stallMs);
    return BackupClient(backupUser(session), password, s.text(QStringLiteral("korazpca")), timeouts);
}

std::optional<QString> uploadPassword(Session &session)
{
    const QString stored = session.settings().text(QStringLiteral("korazplozinka"));
    if (!stored.isEmpty())
        return stored;
    const std::optional<QString> typed =
        session.prompter().askText(QStringLiteral("upišite lozinku"), QStringLiteral("lozinka poslužitelja zaštite:"), false);
    // A missing answer and an empty one end alike; azp() then returns without a message of its
    // own.
    if (!typed || typed->isEmpty()) {
        stop(session, QStringLiteral("Lozinka poslužitelja zaštite nije upisana; ništa nije poslano."));
        return std::nullopt;
    }
    return typed;
}

BackupOutcome azp(Session &session, const BackupOptions &options, const JobRunner &run)
{
    BackupOutcome outcome;
    session.procedura = QStringLiteral("AZP.1.");
    if (options.ask
        && !session.prompter().askYesNo(Title, QStringLiteral("Želite li napraviti zaštitu podataka na internet?"), false))
        return outcome;
    outcome.asked = true;

    const store::Settings &s = session.settings();
    const QString base = s.text(QStringLiteral("korazpurl"));
    // Checked before the password is asked for and anything is packed, so a bad address costs the
    // user no work.
    if (const QString wrong = serverAddressError(base); !wrong.isEmpty()) {
        stop(session, wrong);
        return outcome;
    }
    const std::optional<QString> password = uploadPassword(session);
    if (!password)
        return outcome;

    CaptionScope caption(options.caption);
    caption.show(QStringLiteral("pripremam..."));
    session.procedura = QStringLiteral("AZP.2.");
    // The name is built once: its time stamp must be the same for the file on disk and the address
    // on the server.
    const QString name = uploadArchiveName(s.text(QStringLiteral("korime1")), session.folder(),
                                           session.clock().now());
    const QString path = QDir(session.folder()).filePath(name);
    const ArchiveWritten written = writeArchive(session, path, run);
    // Tested before ok(), which is also false after a stop, when `error` may be empty and would
    // give a blank message.
    if (written.cancelled) {
        outcome.cancelled = true;
        stop(session, QStringLiteral("Zaštita je prekinuta; ništa nije zapisano ni poslano."));
        return outcome;
    }
    if (!written.ok()) {
        // This prefix begins packBackup()'s messages about a file it could not read or add; the
        // two texts must stay equal for the timed closing to work.
        stop(session, written.error, written.error.startsWith(QLatin1String("Ne mogu dodati ")) ? 1500 : 0);
        return outcome;
    }
    // From here the archive stays in the working folder, even when the transfer fails or is
    // stopped.
    outcome.archive = name;

    caption.show(QStringLiteral("šaljem..."));
    session.procedura = QStringLiteral("AZP.4.");
    BackupClient client = backupClient(session, *password);
    const QUrl target = serverFileUrl(base, name);
    ServerAnswer answer;
    // JobControl::current() is called inside the job, so it is evaluated where the runner executes
    // it.
    runWith(run, QStringLiteral("šaljem..."),
            [&] { answer = client.put(target, written.zip, "application/zip", JobControl::current()); });
    outcome.cancelled = answer.cancelled;
    if (!answer.answered) {
        stop(session, answer.error);
    } else if (!answer.success()) {
        outcome.statusText = answer.statusText;
        // The client's own error text goes first; the server's status text fills in when there is
        // none.
        stop(session, answer.error.isEmpty() ? answer.statusText : answer.error);
    } else {
        outcome.statusText = answer.statusText;
        outcome.sent = true;
        session.prompter().inform(Title, answer.statusText, MessageIcon::Information, 1500);
    }
    session.procedura = QStringLiteral("AZP.0.");
    return outcome;
}

void offerBackup(Session &session, const ProgressCaption &caption, const JobRunner &run)
{
    if (session.settings().text(QStringLiteral("korazpurl")).trimmed().isEmpty())
        return;
    azp(session, {caption, true}, run);
}

} // namespace osa::settings
