// Makes the benchmark register in a working folder:
//   generate_register FOLDER [ASSETS | --assets ASSETS]
// (100 000 assets unless ASSETS says otherwise).
#include "registergenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

// Turns the command line into a folder and an asset count, refuses a folder that already holds a
// database, and has generateRegister fill it. BenchRegister runs this program with the folder
// alone and takes any exit code but 0 as failure.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Dropping the flag leaves FOLDER ASSETS, so both spellings share the parsing below.
    if (args.size() == 3 && args[1] == QStringLiteral("--assets"))
        args.removeAt(1);
    // Starts true only for a lone folder; with two arguments toInt overwrites it, and any other
    // count leaves it false, so args[0] is read only when it exists.
    bool ok = args.size() == 1;
    const int assets = args.size() == 2 ? args[1].toInt(&ok) : osa::bench::RegisterAssets;
    if (!ok || assets < 1000 || assets > 999999) {
        err << "Uporaba: generate_register MAPA [[--assets] BROJ_SREDSTAVA od 1000 do 999999]" << Qt::endl;
        return 1;
    }
    const QString folder = QDir(args[0]).absolutePath();
    QDir().mkpath(folder);
    if (QFileInfo::exists(QDir(folder).filePath(osa::store::databaseFileName()))) {
        err << "U mapi " << folder << " već postoji baza podataka." << Qt::endl;
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        const osa::bench::GeneratedRegister r = osa::bench::generateRegister(folder, assets);
        out << "sredstava: " << r.assets << ", stavki: " << r.lines << ", rashod za mjerenje: broj "
            << r.disposalNumber << " (" << r.disposalCode << "), " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    } catch (const osa::store::StoreError &e) {
        // Errors go to stderr, apart from the summary on stdout.
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
