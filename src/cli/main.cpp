#include "cliprompter.h"
#include "verbs.h"
#include "workingfolder.h"

#include "common/checkedfile.h"
#include "common/clock.h"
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

void printHelp(QTextStream &s)
{
    s << QStringLiteral("Uporaba: osa-cli [--folder MAPA] NAREDBA [OPCIJE]\n"
                        "Radi nad radnom mapom MAPA (bez --folder: nad trenutnom mapom).\n"
                        "  osa-cli --help            ovaj popis\n"
                        "  osa-cli NAREDBA --help    uporaba jedne naredbe\n\n"
                        "Naredbe:\n");
    for (const auto &[name, verb] : verbs()) {
        s << QStringLiteral("  ") << verb.usage << '\n';
        s << QStringLiteral("      ") << verb.summary << '\n';
    }
    s.flush();
}

// Whether the verb named on the command line paints; read before the application exists, because
// the kind of application depends on it.
bool verbPaints(int argc, char **argv)
{
    for (int k = 1; k < argc; ++k) {
        const QString a = QString::fromLocal8Bit(argv[k]);
        if (a == QLatin1String("--folder")) {
            ++k;
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            continue;
        const auto found = verbs().find(a);
        return found != verbs().end() && found->second.paints;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    osa::ignoreFileSizeSignal();
    std::unique_ptr<QCoreApplication> application;
    if (verbPaints(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("osa-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments().mid(1);
    QString folder = QDir::currentPath();
    int i = 0;
    for (; i < args.size() && args[i].startsWith(QLatin1Char('-')); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printHelp(out);
            return 0;
        }
        if (a == QLatin1String("--folder")) {
            if (i + 1 >= args.size()) {
                err << QStringLiteral("Iza --folder nedostaje mapa.") << Qt::endl;
                return 1;
            }
            folder = args[++i];
        } else if (a.startsWith(QLatin1String("--folder="))) {
            folder = a.mid(9);
        } else {
            err << QStringLiteral("Nepoznata opcija %1. Popis naredbi i opcija: osa-cli --help").arg(a) << Qt::endl;
            return 1;
        }
    }
    if (i >= args.size()) {
        printHelp(err);
        return 1;
    }
    const QString verbName = args[i];
    const QStringList verbArgs = args.mid(i + 1);
    const auto found = verbs().find(verbName);
    if (found == verbs().end()) {
        err << QStringLiteral("Nepoznata naredba %1. Popis naredbi: osa-cli --help").arg(verbName) << Qt::endl;
        return 1;
    }
    const osa::cli::Verb &verb = found->second;
    if (verbArgs.contains(QStringLiteral("--help"))) {
        out << QStringLiteral("Uporaba: osa-cli [--folder MAPA] ") << verb.usage << '\n' << verb.summary << Qt::endl;
        return 0;
    }

    folder = QDir(folder).absolutePath();
    osa::SystemClock clock;
    osa::cli::CliPrompter prompter(err);
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session session(clock, prompter, *platform);
    session.journalPlace = verbName;
    osa::cli::Context context{session, verbArgs, out, err, folder};

    // A verb that does not say is taken to write: the lock costs a reading verb nothing but a wait.
    const bool writes = !verb.writes || verb.writes(verbArgs);
    if (verb.opensFolder) {
        const osa::cli::OpenedFolder opened = osa::cli::openWorkingFolder(session, folder, err, writes);
        if (opened.exitCode != 0)
            return opened.exitCode;
    }
    try {
        if (writes && verb.opensFolder)
            session.requireWriteAccess();
        const int code = verb.run(context);
        out.flush();
        return code;
    } catch (const osa::store::StoreError &e) {
        out.flush();
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        out.flush();
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return 1;
}
