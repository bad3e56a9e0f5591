// Time of the tagged-file import ("upis iz datoteke", osa-cli uvoz-primke) of 10 000 records into
// an acquisition document of the benchmark's register (1 000 000 lines):
//   bench_import [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// import runs on a fresh copy each time, so the register stays as generated and every run does the
// same work. The figure is the median of three runs, each the opening and the import. Target:
// within 3 s.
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
#include <QTextStream>

namespace {

// Stands in for the user so that the session can run unattended: yes/no questions get true and
// confirmations "Da", while the pick, text, file and folder requests return empty, as if nothing
// was chosen. It keeps no state.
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
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const int records = 10000;
    // Beside the copy, so that a fresh copy of the database leaves it in place.
    const QString file = QDir(reg.workFolder()).filePath(QStringLiteral("primka.txt"));
    if (!osa::writeFileChecked(file, taggedFile(records))) {
        out << "Datoteka nije zapisana." << Qt::endl;
        return 1;
    }

    // Each run as `osa-cli uvoz-primke` on the register as generated: a fresh copy, opened as a
    // writing command opens it (the whole-database check included), the records imported into a
    // document made beforehand (not timed); the first import makes its 10 000 assets, and so does
    // every run.
    std::vector<double> times, openings, imports;
    qint64 lines = 0;
    for (int run = 0; run < 3; ++run) {
        if (!reg.renew()) {
            out << "Kopija baze nije uspjela." << Qt::endl;
            return 1;
        }
        osa::bench::BenchSession bench(&prompter);
        osa::Session &s = bench.session();
        const double opening = osa::bench::seconds([&] { bench.open(reg.workFolder()); });
        const QString codedok = osa::bench::addImportDocument(s);
        lines = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0"));
        osa::documents::TaggedImport r;
        const double import = osa::bench::seconds([&] { r = osa::documents::importTaggedFile(s, codedok, file); });
        if (!r.ok() || r.linesAdded != records) {
            out << "Upis nije uspio: " << r.error << Qt::endl;
            return 1;
        }
        times.push_back(opening + import);
        openings.push_back(opening);
        imports.push_back(import);
    }
    const double t = osa::bench::median(times);
    out << "registar: " << reg.folder() << ", stavki: " << lines << '\n';
    out << QStringLiteral("%1 %2 s  (cilj ≤ 3,00 s: %3)\n")
               .arg(QStringLiteral("otvaranje i upis iz datoteke, 10 000 zapisa (medijan 3)"), -60)
               .arg(t, 8, 'f', 4)
               .arg(t <= 3.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("  od toga otvaranje s provjerom baze (medijan)"), -60).arg(osa::bench::median(openings), 8, 'f', 4);
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("  od toga upis (medijan)"), -60).arg(osa::bench::median(imports), 8, 'f', 4);
    return 0;
}
