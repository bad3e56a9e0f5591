// Time of the tagged-file import ("upis iz datoteke", osa-cli uvoz-primke) of 10 000 records into
// an acquisition document of the benchmark's register (1 000 000 lines):
//   bench_import [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// import runs on a copy, so the register stays as generated. Target: within 3 s.
#include "benchregister.h"
#include "benchtagged.h"
#include "benchtools.h"

#include "common/checkedfile.h"
#include "common/prompter.h"
#include "documents/taggedimport.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

class SilentPrompter final : public osa::Prompter
{
public:
    bool askYesNo(const QString &, const QString &, bool) override { return true; }
    QString confirm(const QString &) override { return QStringLiteral("Da"); }
    void inform(const QString &, const QString &, osa::MessageIcon, int) override {}
    std::optional<osa::PickResult> pick(const osa::PickRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, bool) override { return std::nullopt; }
    QString pickFile(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString pickFolder(const QString &, const QString &) override { return {}; }
};

// 10 000 records as a bookkeeping export writes them, with Croatian letters and grouped amounts.
QByteArray taggedFile(int records)
{
    QByteArray out;
    out.reserve(records * 140);
    for (int i = 1; i <= records; ++i)
        out += osa::bench::taggedRecord(i, 900000 + i);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SilentPrompter prompter;
    osa::bench::BenchSession bench(&prompter);
    osa::Session &s = bench.session();
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    bench.open(reg.workFolder());

    const QString codedok = osa::bench::addImportDocument(s);
    const int records = 10000;
    const QString file = QDir(reg.workFolder()).filePath(QStringLiteral("primka.txt"));
    if (!osa::writeFileChecked(file, taggedFile(records))) {
        out << "Datoteka nije zapisana." << Qt::endl;
        return 1;
    }
    const qint64 lines = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0"));
    out << "registar: " << reg.folder() << ", stavki: " << lines << '\n';

    double fastest = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const osa::documents::TaggedImport r = osa::documents::importTaggedFile(s, codedok, file);
        const double t = double(timer.nsecsElapsed()) / 1e9;
        if (!r.ok() || r.linesAdded != records) {
            out << "Upis nije uspio: " << r.error << Qt::endl;
            return 1;
        }
        fastest = std::min(fastest, t);
    }
    out << QStringLiteral("%1 %2 s  (cilj ≤ 3,00 s: %3)\n")
               .arg(QStringLiteral("upis iz datoteke, 10 000 zapisa"), -60)
               .arg(fastest, 8, 'f', 4)
               .arg(fastest <= 3.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    return 0;
}
