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
        if (!program.isEmpty() && QFileInfo(program).isFile()) {
            // One argument, passed without a shell: blanks and other signs in the path stay its own.
            session.platform().startDetached(program, {fullPath});
            return;
        }
    }
    // The page was just written; the desktop's opener gets a moment before it reads it.
    session.clock().wait(1000);
    session.platform().openWithDefault(fullPath);
}

} // namespace osa
