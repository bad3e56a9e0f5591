// The cost of the change journal on a library-size register:
//   bench_journal [FOLDER]
// The depreciation run for 2026 with the journal, beside the same run with the journal's triggers
// dropped (limit: 1,3×), each the median of five runs on a fresh copy of the register; and how
// much the journal grows: the entries and bytes the run adds, and those of the ten years of work
// (2016–2025) the generator wrote, per year.
#include "benchregister.h"
#include "benchtools.h"

#include "documents/depreciationdocument.h"
#include "session/session.h"
#include "store/journal.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Times the same depreciation run with and without the triggers that feed the journal, then
// reports the ratio and the journal's growth. The lambda in main does both series: each pass
// renews the working copy, opens it in a session of its own, times only the creation of the
// document and closes again. The two journal sizes it shares with main are filled just in the
// first pass with the journal on, so the growth figures need that series to have run before the
// output.
struct JournalSize
{
    qint64 entries = 0;
    qint64 bytes = 0; // the journal table and its indexes
};

JournalSize journalSize(osa::Session &s)
{
    // In LIKE a bare underscore matches any character, so it is escaped to count only names that
    // begin with "dnevnik_". dbstat gives whole pages, so the bytes include unused space inside
    // them; coalesce turns the NULL sum of no rows into 0.
    return {s.db().scalarInt(QStringLiteral("SELECT count(*) FROM dnevnik")),
            s.db().scalarInt(QStringLiteral("SELECT coalesce(sum(pgsize), 0) FROM dbstat WHERE name = 'dnevnik' "
                                            "OR name LIKE 'dnevnik\\_%' ESCAPE '\\'"))};
}

void dropTableTriggers(osa::Session &s)
{
    // The names are read to the end before the first drop, so the schema does not change under the
    // SELECT that is reading it. Triggers on dnevnik itself stay.
    QStringList names;
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                                             "AND tbl_name <> 'dnevnik'"));
    while (st.step())
        names << st.text(0);
    for (const QString &n : names)
        s.db().exec(QStringLiteral("DROP TRIGGER ") + n);
}

// Counts 1 048 576 bytes to the megabyte and writes a decimal comma: 1 572 864 bytes give "1,5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    qint64 lines = 0;
    JournalSize generated;
    JournalSize afterRun;
    auto run = [&](bool journal) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            if (!reg.renew())
                throw std::runtime_error("the register could not be copied");
            osa::bench::BenchSession bench;
            osa::Session &s = bench.session();
            bench.open(reg.workFolder());
            s.journalPlace = QStringLiteral("amortizacija");
            if (!journal)
                dropTableTriggers(s);
            // Taken after the opening and before the document is made, so anything the opening
            // writes to the journal is not counted as growth of the run. One pass is enough, as
            // each starts from the same register.
            if (journal && i == 0)
                generated = journalSize(s);
            osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
            f.again = true;
            osa::documents::DepreciationCreation created;
            times.push_back(osa::bench::seconds([&] { created = osa::documents::createDepreciationDocument(s, f); }));
            if (!created.created)
                throw std::runtime_error("the depreciation document was not made");
            lines = created.run.lines;
            if (journal && i == 0)
                afterRun = journalSize(s);
            // Closed before the next pass replaces the copy.
            bench.close();
        }
        return osa::bench::median(std::move(times));
    };
    const double without = run(false);
    const double with = run(true);

    out << "registar: " << reg.folder() << '\n';
    out << QStringLiteral("%1 %2 s\n").arg(QStringLiteral("obračun amortizacije bez dnevnika (%1 stavki)").arg(lines), -60)
               .arg(without, 7, 'f', 3);
    // With 2,0 s without the journal, 2,4 s gives 1,20 and "da", 2,8 s gives 1,40 and "NE". The
    // verdict is only printed; the exit code stays 0.
    out << QStringLiteral("%1 %2 s  %3 ×  (cilj ≤ 1,3 ×: %4)\n")
               .arg(QStringLiteral("obračun amortizacije s dnevnikom"), -60)
               .arg(with, 7, 'f', 3)
               .arg(with / without, 5, 'f', 2)
               .arg(with / without <= 1.3 ? QStringLiteral("da") : QStringLiteral("NE"));
    out << QStringLiteral("%1 %2 zapisa, %3 MB\n")
               .arg(QStringLiteral("dnevnik: obračun amortizacije dodaje"), -60)
               .arg(afterRun.entries - generated.entries)
               .arg(megabytes(afterRun.bytes - generated.bytes));
    out << QStringLiteral("%1 %2 zapisa, %3 MB\n")
               .arg(QStringLiteral("dnevnik: deset godina rada (2016.–2025.)"), -60)
               .arg(generated.entries)
               .arg(megabytes(generated.bytes));
    // Integer division over the ten years drops the remainder: 12 345 entries show as 1234.
    out << QStringLiteral("%1 %2 zapisa, %3 MB\n")
               .arg(QStringLiteral("dnevnik: rast po godini rada"), -60)
               .arg(generated.entries / 10)
               .arg(megabytes(generated.bytes / 10));
    return 0;
}
