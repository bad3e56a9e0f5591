#pragma once

#include "store/memfile.h"

#include <QString>
#include <functional>

namespace osa {
class Session;
}

namespace osa::shell {

// Saves every "kor" variable to "KORISNIK.MEM" now. Screens that keep a choice at once call this;
// a failure is shown to the user (stop icon) and returned.
store::MemWriteResult saveSettingsNow(Session &session);

// The orderly end of the program, when the main menu closes: the settings are saved when the
// organisation has a name, then `offerBackup` (when given) offers the backup upload.
// Returns true when the settings were saved.
bool closeProgram(Session &session, const std::function<void(Session &)> &offerBackup = {});

// The main menu's caption: "OSA " (fixed assets) or "KNJIGE " (books) followed by the date
// dd/mm/yyyy and the time hh:mm:ss of `programFile`; just "OSA" when that file is missing.
QString menuCaption(const Session &session, const QString &programFile);

} // namespace osa::shell
