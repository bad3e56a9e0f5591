// Time and peak memory of the tagged-file import ("upis iz datoteke", osa-cli uvoz-primke) of a file
// of 1 000 000 records (about 100 MB) into an acquisition document of a new register:
//   bench_import_large [RECORDS [CODES]]
// The records name CODES assets in turn (100 by default: the import makes them on their first
// record and finds them after; each lookup of an asset by its trimmed code reads the whole asset
// table, so the codes are kept few to time the reading of the file, not that lookup). The file is
// written to disk in pieces first, so that making it adds nothing to the peak; the peak is the
// process's (ru_maxrss) after the import. Target: at most 200 MB for 1 000 000 records.
#include "benchtagged.h"
#include "benchtools.h"

#include "documents/taggedimport.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Records as a bookkeeping export writes them, with Croatian letters and grouped amounts, written
// 10 000 at a time. False when the file cannot be written.
bool writeTaggedFile(const QString &path, int records, int codes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray piece;
    for (int i = 1; i <= records; ++i) {
        piece += osa::bench::taggedRecord(i, 100000000 + i % codes);
        if (i % 10000 == 0 || i == records) {
            if (f.write(piece) != piece.size())
                return false;
            piece.clear();
        }
    }
    return f.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int records = QCoreApplication::arguments().value(1, QStringLiteral("1000000")).toInt();
    const int codes = std::max(1, QCoreApplication::arguments().value(2, QStringLiteral("100")).toInt());
    QTemporaryDir work;
    if (!work.isValid()) {
        out << "Privremena mapa nije napravljena." << Qt::endl;
        return 1;
    }
    osa::bench::BenchSession bench;
    osa::Session &s = bench.session();
    bench.open(work.path());

    const QString codedok = osa::bench::addImportDocument(s);
    const QString file = QDir(work.path()).filePath(QStringLiteral("primka.txt"));
    if (!writeTaggedFile(file, records, codes)) {
        out << "Datoteka nije zapisana." << Qt::endl;
        return 1;
    }
    const double before = osa::bench::peakMegabytes();
    out << "zapisa: " << records << ", šifri: " << codes << ", datoteka: " << QFileInfo(file).size() / (1024 * 1024) << " MB\n";

    osa::documents::TaggedImport r;
    const double t = osa::bench::seconds([&] { r = osa::documents::importTaggedFile(s, codedok, file); });
    if (!r.ok() || r.linesAdded != records) {
        out << "Upis nije uspio: " << r.error << Qt::endl;
        return 1;
    }
    const double peak = osa::bench::peakMegabytes();
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("upis iz datoteke"), -44).arg(t, 8, 'f', 2);
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("najveća zauzeta memorija prije upisa"), -44).arg(before, 8, 'f', 1);
    out << QStringLiteral("%1 %2 MB  (cilj ≤ 200 MB: %3)\n")
               .arg(QStringLiteral("najveća zauzeta memorija (ru_maxrss)"), -44)
               .arg(peak, 8, 'f', 1)
               .arg(peak <= 200.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    return 0;
}
