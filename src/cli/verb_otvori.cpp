/*
 * Opens the working folder, adds record counts to the report that the opening filled, and prints
 * that report line by line.
 */
#include "verbs.h"

#include "workingfolder.h"

#include "session/session.h"
#include "store/store.h"

namespace {

int runOtvori(osa::cli::Context &c)
{
    osa::cli::OpenedFolder opened = osa::cli::openWorkingFolder(c.session, c.folder, c.err, true);
    // A failed opening ends here with its own exit code, since counting needs the session's open
    // store.
    if (opened.exitCode != 0)
        return opened.exitCode;
    osa::store::countRecords(c.session.store(), opened.report);
    for (const QString &line : opened.report.lines())
        c.out << line << '\n';
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("otvori"),
    QStringLiteral("otvori"),
    QStringLiteral("Otvara i popravlja tablice radne mape; ispisuje popravke, broj zapisa svake tablice i datum "
                   "zadnje stavke (datdo)."),
    false,
    runOtvori,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax());

} // namespace
