#include "pages/viewer.h"

#include "session/session.h"

#include <QDir>
#include <QFileInfo>

namespace osa {

QString viewerProgramSetting(int code)
{
    switch (code) {
    case 2: return QStringLiteral("korputtp");
    case 3: return QStringLiteral("korputtk");
    case 4: return QStringLiteral("korputkmeleon");
    case 5: return QStringLiteral("korputfirefox");
    case 6: return QStringLiteral("korputchrome");
    default: return {};
    }
}

QStringList viewerCaptions()
{
    return {QStringLiteral("default browser"), QStringLiteral("word"), QStringLiteral("excel"),
            QStringLiteral("k-meleon"), QStringLiteral("firefox")};
}

void hitivanka(Session &session, int code)
{
    if (code < 1 || code > 6)
        return;
    const QString page = session.settings().text(QStringLiteral("korexcel")).trimmed();
    if (page.isEmpty())
        return;
    // korexcel holds a name in the working folder; a full path stays as it is.
    const QString fullPath = QDir::toNativeSeparators(QDir::cleanPath(session.filePath(page)));

    if (code >= 2) {
        const QString program = session.settings().text(viewerProgramSetting(code)).trimmed();
        // One argument, passed without a shell: blanks and other signs in the path stay its own.
        // A program that will not start falls back to the desktop's opener, as a missing one does.
        if (!program.isEmpty() && QFileInfo(program).isFile() && session.platform().startDetached(program, {fullPath}))
            return;
    }
    // The page was just written; the desktop's opener gets a moment before it reads it.
    session.clock().wait(1000);
    openWritten(session, fullPath);
}

namespace {

const QString Title = QStringLiteral("OSA");

// Tells that `path` was written and nothing opened it; `folderOpens`: the desktop's opener exists,
// so its folder can be offered.
void tellNotOpened(Prompter &prompter, Platform &platform, const QString &path, bool folderOpens)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString text = QStringLiteral("Datoteka %1 je zapisana, ali je nijedan program za pregled nije mogao "
                                        "otvoriti.\nDatoteka je u mapi %2.")
                             .arg(QDir::toNativeSeparators(path), folder);
    if (!folderOpens) {
        prompter.inform(Title, text + QStringLiteral("\nOtvorite je programom za pregled iz te mape."),
                        MessageIcon::Warning);
        return;
    }
    const QStringList choices{QStringLiteral("U redu"), QStringLiteral("otvori mapu")};
    if (prompter.choose(Title, text, choices) != 1)
        return;
    const auto folderFailed = [&prompter, folder] {
        prompter.inform(Title, QStringLiteral("Ni mapu %1 nije moguće otvoriti.").arg(folder), MessageIcon::Warning);
    };
    if (!platform.openWatched(folder, folderFailed))
        folderFailed();
}

} // namespace

void openWritten(Session &session, const QString &path)
{
    Prompter &prompter = session.prompter();
    Platform &platform = session.platform();
    const QString fullPath = QDir::toNativeSeparators(QDir::cleanPath(session.filePath(path)));
    const bool started = platform.openWatched(fullPath, [&prompter, &platform, fullPath] {
        tellNotOpened(prompter, platform, fullPath, true);
    });
    if (!started)
        tellNotOpened(prompter, platform, fullPath, false);
}

} // namespace osa
