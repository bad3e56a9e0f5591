/*
 * Writes the user's settings, on request or as the program ends, and builds the main menu's
 * caption. closeProgram saves through saveSettingsNow, so a failure at the end is shown in the
 * same way as one from a screen.
 */
#include "shell/closing.h"

#include "common/formats.h"
#include "session/session.h"
#include "shell/settingsfiles.h"

#include <QDateTime>
#include <QFileInfo>

namespace osa::shell {

store::MemWriteResult saveSettingsNow(Session &session)
{
    // Must come before the save: writing now would replace the unreadable file with whatever the
    // session holds, and its contents would be lost.
    if (session.userSettingsUnreadable) {
        const store::MemWriteResult kept{false, QStringLiteral("Postavke nisu spremljene: datoteku %1 nije bilo moguće "
                                                               "pročitati pri pokretanju, pa ostaje kakva jest.")
                                                    .arg(UserFile)};
        session.prompter().inform(QStringLiteral("OSA"), kept.error, MessageIcon::Stop);
        return kept;
    }
    const store::MemWriteResult result = saveUserSettings(session, session.folder(), UserFile);
    if (!result.ok)
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
    return result;
}

// False also covers a save that was skipped. The backup is offered in either case, and after the
// save, so that it can take in the settings just written.
bool closeProgram(Session &session, const std::function<void(Session &)> &offerBackup)
{
    session.procedura = QStringLiteral("DESTROY.start.");
    bool saved = false;
    // A read-only folder was announced at start; saving there could only fail again.
    if (!session.store().isReadOnly() && !session.settings().text(QStringLiteral("korime1")).trimmed().isEmpty())
        saved = saveSettingsNow(session).ok;
    if (offerBackup)
        offerBackup(session);
    return saved;
}

QString menuCaption(const Session &session, const QString &programFile)
{
    const QFileInfo info(programFile);
    if (programFile.isEmpty() || !info.isFile())
        return QStringLiteral("OSA");
    const QDateTime stamp = info.lastModified();
    const QString mode = session.booksMode() ? QStringLiteral("KNJIGE ") : QStringLiteral("OSA ");
    return mode + dateText(stamp.date()) + QLatin1Char(' ') + stamp.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace osa::shell
