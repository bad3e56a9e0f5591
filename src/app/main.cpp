#include "common/buttonenterkey.h"
#include "common/focusring.h"
#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/commandline.h"
#include "common/guiprompter.h"
#include "common/platform.h"
#include "session/session.h"
#include "common/translations.h"
#include "common/windowmemory.h"
#include "settings/backupwindow.h"
#include "shell/lastfolder.h"
#include "shell/databasecheck.h"
#include "shell/mainmenu.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

const QString Usage = QStringLiteral("Uporaba: osa [--folder MAPA] [--snimka DATOTEKA.png]");

QString helpText()
{
    return Usage + QStringLiteral(
               "\n"
               "Registar osnovnih sredstava škole ili knjižnice, program s prozorima.\n"
               "Drugi način rada vodi knjige knjižnice. Iste radnje bez prozora: osa-cli --help\n"
               "\n"
               "Opcije:\n"
               "  --folder MAPA\n"
               "      Radna mapa; bez nje mapa u kojoj je program zadnji put radio, inače trenutna mapa. U mapi "
               "bez podataka (podaci.db) program pita: nova evidencija, druga mapa ili kraj.\n"
               "  --snimka DATOTEKA.png\n"
               "      Sprema sliku glavnog izbornika čim se pokaže i završava.\n"
               "  --help\n"
               "      Ovaj opis.\n"
               "  --version\n"
               "      Inačica programa i mapa njegovih podataka.\n");
}

struct Arguments
{
    QString folder;   // the working folder named; empty: the last one opened, else the current one
    QString snapshot; // --snimka: save a picture of the main menu there and end
    bool help = false;
    bool version = false;
    QString error;
};

Arguments readArguments(const QStringList &words)
{
    const osa::CommandLine line(words, {QStringLiteral("help"), QStringLiteral("version")});
    Arguments a;
    a.help = line.has(QStringLiteral("help")) || words.contains(QStringLiteral("-h"));
    a.version = line.has(QStringLiteral("version"));
    if (a.help || a.version)
        return a;
    const QString unknown = line.firstUnknown({QStringLiteral("folder"), QStringLiteral("snimka")});
    if (!unknown.isEmpty()) {
        a.error = QStringLiteral("Nepoznata opcija --%1. %2").arg(unknown, Usage);
        return a;
    }
    if (!line.positional().isEmpty()) {
        a.error = QStringLiteral("Program ne prima argument %1. %2").arg(line.positional().first(), Usage);
        return a;
    }
    for (const QString &name : {QStringLiteral("folder"), QStringLiteral("snimka")}) {
        if (line.has(name) && line.value(name).isEmpty()) {
            a.error = QStringLiteral("Iza --%1 nedostaje vrijednost.").arg(name);
            return a;
        }
    }
    a.folder = line.value(QStringLiteral("folder"));
    a.snapshot = line.value(QStringLiteral("snimka"));
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    osa::ignoreFileSizeSignal();
    // Read before any window exists, so --help, --version and a mistyped option answer without a
    // display.
    QStringList words;
    for (int k = 1; k < argc; ++k)
        words << QString::fromLocal8Bit(argv[k]);
    const Arguments args = readArguments(words);
    if (args.help || args.version) {
        const QCoreApplication noWindows(argc, argv);
        QTextStream out(stdout);
        out << (args.help ? helpText() : osa::versionText(QStringLiteral("osa")) + QLatin1Char('\n'));
        return 0;
    }
    if (!args.error.isEmpty()) {
        QTextStream(stderr) << args.error << Qt::endl;
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("osa"));
    osa::ui::installCroatianQtStrings(app);
    osa::ui::installButtonEnterKey(app);
    osa::ui::installFocusRing(app);
    osa::ui::setWindowMemory(true);
    QTextStream err(stderr);
    QString folder = args.folder;
    if (folder.isEmpty()) {
        const QString last = osa::shell::lastWorkingFolder();
        folder = !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
    }
    folder = QDir(folder).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        err << QStringLiteral("Mapa %1 ne postoji.").arg(QDir::toNativeSeparators(folder)) << Qt::endl;
        return 1;
    }
    // A relative picture path is the caller's: resolved before the working folder becomes current.
    const QString picture = args.snapshot.isEmpty() ? QString() : QFileInfo(args.snapshot).absoluteFilePath();
    // The working folder is the program's current folder; file dialogs start there.
    QDir::setCurrent(folder);

    osa::SystemClock clock;
    osa::ui::GuiPrompter prompter;
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session session(clock, prompter, *platform);
    prompter.setSettings(&session.settings());

    // A picture run has nobody to answer: every window besides the main menu that asks or tells
    // something (another copy running, the password, a database that cannot be opened) is written
    // to the error stream and cancelled, so the run ends instead of waiting for ever.
    QTimer unattended;
    if (!args.snapshot.isEmpty()) {
        unattended.setInterval(100);
        QObject::connect(&unattended, &QTimer::timeout, [&err] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() == QLatin1String("navirosa"))
                return;
            const auto *box = qobject_cast<QMessageBox *>(dialog);
            err << (box ? box->text() : dialog->windowTitle()) << Qt::endl;
            dialog->reject();
        });
        unattended.start();
    }

    osa::shell::StartupOptions options;
    options.folder = folder;
    options.askBeforeCreating = true;
    options.checkInBackground = true;
    options.offerBackup = [](osa::Session &s) { osa::ui::offerBackup(s); };
    osa::shell::Startup startup(session, options);
    const osa::shell::StartupResult started = startup.run();
    if (!started.proceed())
        return started.end == osa::shell::StartupEnd::PasswordCancelled || started.end == osa::shell::StartupEnd::NoRegister
                   ? 0
                   : 1;
    // Another folder may have been chosen in place of one without a register.
    QDir::setCurrent(startup.folder());

    // The guard has shown why the tables could not be opened. A damaged database (left as it is)
    // still opens the menu, without the tables, so the settings and the restore of a backup stay
    // within reach; otherwise there is nothing to do.
    if (!startup.tablesOpened() && !startup.tablesDamaged())
        return 1;
    osa::shell::rememberWorkingFolder(startup.folder());
    osa::ui::MainMenu menu(session);
    menu.setTablesAvailable(startup.tablesOpened());
    menu.setOfferBackup([&menu](osa::Session &s) { osa::ui::offerBackup(s, &menu); });
    // The whole-database check runs once the menu is shown, on a worker; the menu does not wait for it.
    osa::ui::BackgroundDatabaseCheck check(session);
    QTimer::singleShot(0, &menu, [&check] { check.start(); });
    int result = 0;
    if (!picture.isEmpty()) {
        // Runs inside exec(): only what outlives this block may be taken by reference.
        QTimer::singleShot(500, &menu, [&menu, &err, &result, picture] {
            if (!menu.grab().save(picture, "PNG")) {
                err << QStringLiteral("Snimka %1 nije spremljena.").arg(QDir::toNativeSeparators(picture)) << Qt::endl;
                result = 1;
            }
            menu.accept();
        });
    }
    menu.exec();
    return result;
}
