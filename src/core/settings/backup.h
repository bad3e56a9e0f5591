#pragma once

#include "settings/backupclient.h"
#include "common/jobcontrol.h"

#include <QString>
#include <functional>
#include <optional>

namespace osa {
class Session;
}

namespace osa::settings {

// Shows the progress of a backup in the caption of its window; an empty text puts the window's
// own caption back.
using ProgressCaption = std::function<void(const QString &text)>;

struct BackupOptions
{
    ProgressCaption caption;
    // Ask "Želite li napraviti zaštitu podataka na internet?" first; a command that was given the
    // verb has already answered "Da".
    bool ask = true;
};

struct BackupOutcome
{
    bool asked = false;     // the question was answered "Da" (or not asked)
    bool sent = false;      // the server took the archive
    QString archive;        // the archive's name, written into the working folder
    QString statusText;     // the server's answer
    bool cancelled = false; // stopped on request ("prekini"); nothing was sent
};

// The server's user name: the trimmed tax number, "@" and `korazpdomena`.
QString backupUser(Session &session);

// A client of the backup server of the settings: the user, `password`, the CA file `korazpca`, and
// how long the server may keep silent, `korazpspajanje` seconds for the connection and
// `korazpzastoj` seconds for a transfer standing still (15 and 60 when not above zero).
BackupClient backupClient(Session &session, const QString &password);

// The archive of the backup list, packed with the archive password `korziplozinka` and written to
// `path`, both through `run`: nothing written when it failed (`error`) or was stopped (`cancelled`).
struct ArchiveWritten
{
    QByteArray zip; // what was written
    QString error;
    bool cancelled = false;
    bool ok() const { return error.isEmpty() && !cancelled; }
};
ArchiveWritten writeArchive(Session &session, const QString &path, const JobRunner &run);

// The upload password: the setting `korazplozinka`, or when that is empty the password dialog.
// No value (and the user told why) when none is given.
std::optional<QString> uploadPassword(Session &session);

// The upload `azp` of the kind "OSA": the question, the archive of the backup list written into the
// working folder under its upload name, and the PUT to `korazpurl` + the name with the content type
// "application/zip". Every failure is told through the prompter (the server's status text when it
// answered other than success) and ends the upload.
// The packing and the transfer run through `run` (off the interface thread in the desktop program).
BackupOutcome azp(Session &session, const BackupOptions &options = {}, const JobRunner &run = {});

// The offer of the backup when the program starts or closes: nothing when no server address is set.
void offerBackup(Session &session, const ProgressCaption &caption = {}, const JobRunner &run = {});

} // namespace osa::settings
