/*
 * Finds or produces the HTML help page and hands its path to the viewer through the setting
 * korexcel. helpPage() fills either the path or the error, and openHelp() shows the error or
 * starts the viewer. The shipped page lives in the program's Qt resources, so it is first copied
 * out to a real file.
 */
#include "shell/helppage.h"

#include "common/checkedfile.h"
#include "pages/viewer.h"
#include "session/session.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// Q_INIT_RESOURCE has to stand in a function outside any namespace, hence its place before
// osa::shell.
static void registerHelpResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)done;
}

namespace osa::shell {

const QString HelpPageName = QStringLiteral("pomoc.html");

HelpPage helpPage(Session &session)
{
    const QString own = store::findNoCase(session.folder(), HelpPageName);
    if (!own.isEmpty())
        return {own, {}};

    registerHelpResources();
    QFile shipped(QStringLiteral(":/osa/help/") + HelpPageName);
    if (!shipped.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Stranica pomoći nije isporučena s programom.")};
    const QByteArray page = shipped.readAll();

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/osa");
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("Mapu %1 za stranicu pomoći nije moguće napraviti.").arg(QDir::toNativeSeparators(folder))};
    const QString path = folder + QLatin1Char('/') + HelpPageName;
    const WriteResult written = writeFileChecked(path, page);
    if (!written)
        return {{}, written.error};
    return {path, {}};
}

void openHelp(Session &session)
{
    const HelpPage page = helpPage(session);
    if (!page.error.isEmpty()) {
        session.prompter().inform(QStringLiteral("pomoć"), page.error, MessageIcon::Warning);
        return;
    }
    // The call below gets no path, so the page travels in korexcel, which must be set first and
    // loses its previous value.
    session.settings().setText(QStringLiteral("korexcel"), page.path);
    hitivanka(session, 1);
}

} // namespace osa::shell
