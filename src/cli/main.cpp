/*
 * Runs one register command per process and ends with that command's exit code. The program's own
 * options are read first, then the verb is looked up in the table that registerVerb fills, its
 * arguments are checked against its declared syntax, and only then is the working folder opened
 * and the verb run. Everything a verb needs (session, streams, folder, parsed options) reaches it
 * through one Context. Results go to the output stream, refusals and messages to the error stream,
 * so a script can read one without the other.
 */
#include "cliprompter.h"
#include "verbs.h"
#include "workingfolder.h"

#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/commandline.h"
#include "common/platform.h"
#include "session/session.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {

using osa::cli::verbs;

// The program's own options, before the verb.
const QStringList ProgramFlags{QStringLiteral("help"), QStringLiteral("version")};
// Wider than ProgramFlags by "folder", the one option that takes a value. The flags tell the
// parser which options stand alone; this list tells which names are accepted at all. A new option
// belongs here, and in ProgramFlags too if it takes no value.
const QStringList ProgramOptions{QStringLiteral("folder"), QStringLiteral("help"), QStringLiteral("version")};

void printHelp(QTextStream &s)
{
    s << QStringLiteral("Uporaba: osa-cli [--folder MAPA] NAREDBA [OPCIJE]\n"
                        "Registar osnovnih sredstava škole ili knjižnice, program bez prozora.\n"
                        "Radnje programa osa bez prozora, za skripte i zaključenje godine.\n"
                        "Radi nad radnom mapom MAPA (bez --folder: nad trenutnom mapom).\n"
                        "  osa-cli --help            ovaj popis\n"
                        "  osa-cli --version         inačica programa i mapa njegovih podataka\n"
                        "  osa-cli NAREDBA --help    uporaba jedne naredbe\n\n"
                        "Izlazni kod: 0 kad je naredba uspjela, 1 kod pogreške, 2 kad su podaci zapisani novijom "
                        "inačicom programa.\n\n"
                        "Naredbe:\n");
    for (const auto &[name, verb] : verbs()) {
        s << QStringLiteral("  ") << verb.usage << '\n';
        s << QStringLiteral("      ") << verb.summary << '\n';
    }
    s.flush();
}

QStringList programWords(int argc, char **argv)
{
    QStringList words;
    for (int k = 1; k < argc; ++k)
        words << QString::fromLocal8Bit(argv[k]);
    return words;
}

// Whether the verb named on the command line paints; read before the application exists, because
// the kind of application depends on it.
bool verbPaints(const QStringList &words)
{
    // Parsed with the same flags as in main, so both agree on which word is the verb: in "--folder
    // MAPA demo" the folder's value is passed over and "demo" is found. An unknown verb counts as
    // not painting; main reports it later.
    const QStringList rest = osa::CommandLine::leading(words, ProgramFlags).rest();
    if (rest.isEmpty())
        return false;
    const auto found = verbs().find(rest.first());
    return found != verbs().end() && found->second.paints;
}

} // namespace

int main(int argc, char **argv)
{
    osa::ignoreFileSizeSignal();
    osa::store::openConnectionsWithoutMutex();
    std::unique_ptr<QCoreApplication> application;
    if (verbPaints(programWords(argc, argv))) {
        // Set before the application is constructed, because QGuiApplication loads its platform
        // plugin then. With "offscreen" a painting verb runs on a machine without a display; a
        // platform the caller has chosen is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("osa-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    // Taken from Qt rather than argv, since the application removes the options meant for Qt
    // itself.
    QStringList words = QCoreApplication::arguments().mid(1);
    // Only the first word is rewritten, so "-h" after a verb reaches that verb unchanged.
    if (!words.isEmpty() && words.first() == QLatin1String("-h"))
        words.first() = QStringLiteral("--help");
    const osa::CommandLine program = osa::CommandLine::leading(words, ProgramFlags);
    const QString unknown = program.firstUnknown(ProgramOptions);
    if (!unknown.isEmpty()) {
        err << QStringLiteral("Nepoznata opcija --%1. Popis naredbi i opcija: osa-cli --help").arg(unknown) << Qt::endl;
        return 1;
    }
    if (program.has(QStringLiteral("help"))) {
        printHelp(out);
        return 0;
    }
    if (program.has(QStringLiteral("version"))) {
        out << osa::versionText(QStringLiteral("osa-cli")) << Qt::endl;
        return 0;
    }
    QString folder = QDir::currentPath();
    if (program.has(QStringLiteral("folder"))) {
        folder = program.value(QStringLiteral("folder"));
        if (folder.isEmpty()) {
            err << QStringLiteral("Iza --folder nedostaje mapa.") << Qt::endl;
            return 1;
        }
    }
    // A missing verb is an error: the same help as for --help, but on the error stream and with
    // exit code 1.
    if (program.rest().isEmpty()) {
        printHelp(err);
        return 1;
    }
    const QString verbName = program.rest().first();
    const QStringList verbArgs = program.rest().mid(1);
    const auto found = verbs().find(verbName);
    if (found == verbs().end()) {
        err << QStringLiteral("Nepoznata naredba %1. Popis naredbi: osa-cli --help").arg(verbName) << Qt::endl;
        return 1;
    }
    const osa::cli::Verb &verb = found->second;
    // Looked for anywhere among the verb's words and answered before the syntax check and before
    // any folder is opened, so it works without a register.
    if (verbArgs.contains(QStringLiteral("--help"))) {
        out << QStringLiteral("Uporaba: osa-cli [--folder MAPA] ") << verb.usage << '\n' << verb.summary << Qt::endl;
        return 0;
    }
    // A verb registered without a Syntax gives null here: its options are parsed with no flags and
    // nothing is refused at this point.
    const osa::cli::Syntax *syntax = osa::cli::syntaxOf(verbName);
    const osa::cli::Options options(verbArgs, syntax ? syntax->flags : QStringList());
    if (syntax) {
        const QString refused = options.refusal(QStringLiteral("Naredba ") + verbName, syntax->options, syntax->arguments);
        if (!refused.isEmpty()) {
            err << refused << Qt::endl;
            return 1;
        }
    }

    folder = QDir(folder).absolutePath();
    osa::SystemClock clock;
    osa::cli::CliPrompter prompter(err);
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session session(clock, prompter, *platform);
    session.journalPlace = verbName;
    osa::cli::Context context{session, verbArgs, out, err, folder, options};

    // A verb that does not say is taken to write: the lock costs a reading verb nothing but a wait.
    const bool writes = !verb.writes || verb.writes(verbArgs);
    // A verb that does not open the folder, such as demo, skips this step and the write access
    // below, so it must take its own lock.
    if (verb.opensFolder) {
        const osa::cli::OpenedFolder opened = osa::cli::openWorkingFolder(session, folder, err, writes);
        if (opened.exitCode != 0)
            return opened.exitCode;
    }
    try {
        // Kept inside the try, so a StoreError raised here ends like one from the verb: its
        // message and exit code 1.
        if (writes && verb.opensFolder)
            session.requireWriteAccess();
        const int code = verb.run(context);
        out.flush();
        return code;
    } catch (const osa::store::StoreError &e) {
        // Flushed before the message is written, so lines the verb had already produced come ahead
        // of the error when both streams share a terminal.
        out.flush();
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        out.flush();
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return 1;
}
