/*
 * Lists the archives on the backup server, one per line with time, size and name. The password
 * requirement and the address are checked before listServer is called, and a failure at one step
 * ends the run before the next.
 */
#include "verbs.h"
#include "zastita.h"

#include "settings/backupclient.h"
#include "settings/restore.h"

namespace {

using osa::cli::fail;

// The archives of this program on the backup server, newest first, as the pick dialog shows them.
int runZastitaPopis(osa::cli::Context &c)
{
    if (const int refused = osa::cli::requireUploadPassword(c))
        return refused;
    const QString address = c.session.settings().text(QStringLiteral("korazpurl"));
    if (const QString wrong = osa::settings::serverAddressError(address); !wrong.isEmpty())
        return fail(c, wrong);
    const osa::settings::ServerList listed =
        osa::settings::listServer(c.session, c.session.settings().text(QStringLiteral("korazplozinka")));
    if (!listed.ok())
        return fail(c, listed.error);
    // An empty server is no failure: the note goes to c.err, c.out stays empty, and the exit code
    // is 0.
    if (listed.archives.isEmpty()) {
        c.err << QStringLiteral("Prazan server.") << Qt::endl;
        return 0;
    }
    // Sizes are padded on the left to ten characters so the names line up; a longer one is not
    // cut.
    for (const osa::settings::ServerArchive &a : listed.archives)
        c.out << a.stamp.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << ' ' << a.size.rightJustified(10) << ' '
              << a.name << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("zastita-popis"),
    QStringLiteral("zastita-popis"),
    QStringLiteral("Ispisuje arhive zaštite podataka na poslužitelju korazpurl, najnovije prve (datum, vrijeme, "
                   "veličina, ime); stranicu popisa sprema kao popis.html i popis.xml."),
    true,
    runZastitaPopis,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, 0));

} // namespace
