// Times of the inventory counts on the benchmark register:
//   bench_counts [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none); the
// benchmark works on a copy of its database. Timed: opening a count by code (every location row a
// line, the rest per asset, the safety copy made and checked) and by inventory number, reading a
// count file of 100,000 lines into each with every line shown, and the write-back of each.
#include "benchregister.h"
#include "benchtools.h"

#include "counts/countlines.h"
#include "counts/countopening.h"
#include "counts/countreading.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

using osa::bench::seconds;
namespace counts = osa::counts;

constexpr int FileLines = 100000;
constexpr double Target = 5.0;

void report(QTextStream &out, const QString &what, double s)
{
    osa::bench::printAgainstSeconds(out, what, 64, s, Target);
    out.flush();
}

// A count file of FileLines lines naming the codes (or numbers) of the count's lines in turn: every
// third line "CODE;2", the others the code alone, and one in a thousand a line that cannot be read.
QByteArray countFile(osa::Session &s, const QString &codedok, bool numbers)
{
    osa::store::Statement st = s.db().prepare(
        QStringLiteral("SELECT %1 FROM promet WHERE deleted = 0 AND codedok = ?1 AND %1 <> '' ORDER BY recno")
            .arg(numbers ? QStringLiteral("broj") : QStringLiteral("sosa")));
    st.bind(1, codedok);
    QList<QByteArray> keys;
    while (st.step())
        keys << st.text(0).toUtf8();
    QByteArray file;
    file.reserve(FileLines * 16);
    for (int i = 0; i < FileLines; ++i) {
        if (i % 1000 == 999)
            file += "\x01;x\n";
        else if (!numbers && i % 3 == 0)
            file += keys.at(i % keys.size()) + ";2\n";
        else
            file += keys.at(i % keys.size()) + '\n';
    }
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    osa::bench::BenchSession bench;
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    out << "tkokamo: " << s.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0"))
        << ", brojevi: " << s.db().scalarInt(QStringLiteral("SELECT count(*) FROM brojevi WHERE deleted = 0"))
        << ", promet: " << s.db().scalarInt(QStringLiteral("SELECT count(*) FROM promet WHERE deleted = 0")) << Qt::endl;

    for (const counts::CountKind kind : {counts::CountKind::ByCode, counts::CountKind::ByNumber}) {
        const bool numbers = kind == counts::CountKind::ByNumber;
        const QString name = numbers ? QStringLiteral("po inv. brojevima") : QStringLiteral("po šiframa");
        osa::documents::NewDocumentFields f = osa::documents::proposeDocument(s, counts::newKindOf(kind));
        f.datum = QDate(2026, 12, 31);
        counts::CountCreation made;
        const double opening = seconds([&] { made = counts::createCount(s, kind, f); });
        if (!made.created) {
            out << "Inventura nije napravljena: " << made.message.text << Qt::endl;
            return 1;
        }
        report(out, QStringLiteral("nova inventura %1 (%2 stavki, kopija %3 zapisa)").arg(name).arg(made.lines).arg(made.safetyCopy.rows),
               opening);

        bool reopened = false;
        const double reopening = seconds([&] { reopened = counts::openCount(s, made.temRecno).has_value(); });
        if (!reopened) {
            out << "Inventura se ne otvara." << Qt::endl;
            return 1;
        }
        report(out, QStringLiteral("otvaranje postojeće inventure %1 (%2 prikazanih)").arg(name).arg(
                        s.view(osa::store::Table::promet).count()),
               reopening);

        s.settings().setFlag(QStringLiteral("korprikazisve"), true);
        counts::setShowAll(s, true);
        const QByteArray file = countFile(s, made.codedok, numbers);
        counts::CountApplied applied;
        const double reading = seconds([&] { applied = counts::applyCountFile(s, file); });
        report(out, QStringLiteral("datoteka od %1 redaka %2 (pronađeno %3, novih %4, nepročitano %5)")
                        .arg(FileLines)
                        .arg(name)
                        .arg(applied.matched)
                        .arg(applied.added)
                        .arg(applied.notUnderstood()),
               reading);

        std::size_t changed = 0;
        const double comparing =
            seconds([&] { changed = counts::placementsChangedSinceOpening(s, made.codedok).size(); });
        report(out, QStringLiteral("promjene stanja od otvaranja %1 (%2)").arg(name).arg(changed), comparing);

        qint64 written = 0;
        const double writing = seconds([&] { written = counts::writeBack(s, made.codedok, counts::WriteBack::Counted).inserted; });
        report(out, QStringLiteral("upis po inventuri %1 (%2 zapisa)").arg(name).arg(written), writing);
    }
    out << QStringLiteral("najveća zauzeta memorija: %1 MB\n").arg(osa::bench::peakMegabytes(), 0, 'f', 0);
    return 0;
}
