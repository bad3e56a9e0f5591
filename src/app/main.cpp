#include "common/buttonenterkey.h"
#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/guiprompter.h"
#include "common/platform.h"
#include "session/session.h"
#include "common/translations.h"
#include "common/windowmemory.h"
#include "settings/backupwindow.h"
#include "shell/lastfolder.h"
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

struct Arguments
{
    QString folder;   // the working folder named; empty: the last one opened, else the current one
    QString snapshot; // --snimka: save a picture of the main menu there and end
    QString error;
};

Arguments readArguments(const QStringList &args)
{
    Arguments a;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&](const QString &name) -> QString {
            if (arg.startsWith(name + QLatin1Char('=')))
                return arg.mid(name.size() + 1);
            if (i + 1 < args.size())
                return args[++i];
            a.error = QStringLiteral("Iza %1 nedostaje vrijednost.").arg(name);
            return {};
        };
        if (arg == QLatin1String("--folder") || arg.startsWith(QLatin1String("--folder=")))
            a.folder = value(QStringLiteral("--folder"));
        else if (arg == QLatin1String("--snimka") || arg.startsWith(QLatin1String("--snimka=")))
            a.snapshot = value(QStringLiteral("--snimka"));
        else
            a.error = QStringLiteral("Nepoznata opcija %1. Uporaba: osa [--folder MAPA] [--snimka DATOTEKA.png]").arg(arg);
        if (!a.error.isEmpty())
            break;
    }
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    osa::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("osa"));
    osa::ui::installCroatianQtStrings(app);
    osa::ui::installButtonEnterKey(app);
    osa::ui::setWindowMemory(true);
    QTextStream err(stderr);

    const Arguments args = readArguments(QApplication::arguments());
    if (!args.error.isEmpty()) {
        err << args.error << Qt::endl;
        return 1;
    }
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
