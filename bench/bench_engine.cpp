// Times of the accounting engine on a library-size register, each against the limit of one plain
// SQL pass over promet that computes the same four sums per asset:
//   bench_engine [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none; default
// a folder under the system's temporary folder). The depreciation run and the valuation write into
// a copy of it, so the register stays as generated and the run can be repeated.
#include "benchregister.h"
#include "registergenerator.h"

#include "common/clock.h"
#include "common/platform.h"
#include "common/prompter.h"
#include "session/session.h"
#include "documents/depreciationdocument.h"
#include "documents/disposalvaluation.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "store/obaze.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace {

using osa::store::Table;

// Answers nothing: the measured actions ask no questions.
class SilentPrompter final : public osa::Prompter
{
public:
    bool askYesNo(const QString &, const QString &, bool defaultYes) override { return defaultYes; }
    QString confirm(const QString &) override { return QStringLiteral("X"); }
    void inform(const QString &, const QString &, osa::MessageIcon, int) override {}
    std::optional<osa::PickResult> pick(const osa::PickRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, bool) override { return std::nullopt; }
    QString pickFile(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString pickFolder(const QString &, const QString &) override { return {}; }
};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The best of `runs` (the page cache is warm after the first).
double best(int runs, const std::function<void()> &work)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, seconds(work));
    return b;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The limit: the four sums per asset in one GROUP BY pass, nothing else.
qint64 plainPass(osa::Session &s, const QDate &cut)
{
    osa::store::Statement st = s.db().prepare(QStringLiteral(
        "SELECT sosa,"
        " sum(CASE substr(codedok, -2) WHEN 'pr' THEN kol WHEN 'ra' THEN -kol ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 THEN CASE substr(codedok, -2) WHEN 'pr' THEN kol WHEN 'ra' THEN -kol ELSE 0 END"
        "     ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 THEN CASE substr(codedok, -2) WHEN 'pr' THEN mul5(kol, iznos)"
        "     WHEN 'ra' THEN -a1r WHEN 'io' THEN iznos ELSE 0 END ELSE 0 END),"
        " sum(CASE WHEN datum <= ?1 AND substr(codedok, -2) <> 'in' THEN mul5(duguje, kol)"
        "     - CASE WHEN substr(codedok, -2) = 'ra' THEN a2r ELSE 0 END ELSE 0 END)"
        " FROM promet WHERE deleted = 0 GROUP BY sosa"));
    st.bind(1, cut);
    qint64 check = 0;
    while (st.step())
        check += st.integer(1) + st.integer(2) + st.integer(3) + st.integer(4);
    return check;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const QString folder = reg.folder();
    const QString copyFolder = reg.workFolder();

    osa::FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(12, 0)));
    SilentPrompter prompter;
    const std::unique_ptr<osa::Platform> platform = osa::makeSystemPlatform();
    osa::Session s(clock, prompter, *platform);

    // Opening and repairing the tables, as the program starts.
    const double opening = seconds([&] {
        s.store().open(copyFolder);
        osa::store::obaze(s);
    });
    const QDate cut(2025, 12, 31);
    s.datdo = cut;

    qint64 check = 0;
    const double limit = best(3, [&] { check = plainPass(s, cut); });
    qsizetype assets = 0;
    const double values = best(3, [&] { assets = osa::documents::allAssetValues(s).size(); });
    // The engine must give the limit's figures, or the comparison of times means nothing.
    qint64 engineCheck = 0;
    const osa::documents::ValueTable table = osa::documents::allAssetValues(s);
    for (const osa::documents::AssetValues &v : table.all())
        engineCheck += v.stanje.raw() + v.stanjedo.raw() + v.nabavnado.raw() + v.otpisanodo.raw();
    qsizetype dated = 0;
    const double acquisition = best(3, [&] { dated = osa::documents::AcquisitionDates(s).all().size(); });

    osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
    osa::documents::DepreciationCreation created;
    const double run = seconds([&] { created = osa::documents::createDepreciationDocument(s, f); });
    if (!created.created) {
        out << "Temeljnica amortizacije nije napravljena: " << created.message.text << Qt::endl;
        return 1;
    }

    s.datdo = QDate(2026, 12, 31);
    QString disposal;
    {
        osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT codedok FROM tem WHERE imetem = ?1"));
        st.bind(1, osa::bench::MeasuredDisposalText);
        if (st.step())
            disposal = st.text(0);
    }
    osa::documents::DisposalValuation valued;
    const double valuation = seconds([&] { valued = osa::documents::valueDisposal(s, disposal); });

    const double peak = peakMegabytes();
    auto line = [&](const char *what, double t, double target) {
        out << QStringLiteral("%1 %2 s  %3 × granice").arg(QString::fromUtf8(what), -52).arg(t, 7, 'f', 3).arg(t / limit, 5, 'f', 2);
        if (target > 0)
            out << QStringLiteral("  (cilj ≤ %1 ×: %2)").arg(target).arg(t / limit <= target ? QStringLiteral("da") : QStringLiteral("NE"));
        out << '\n';
    };
    out << "registar: " << folder << " (" << assets << " sredstava sa stavkama)\n";
    out << QStringLiteral("%1 %2 s").arg(QStringLiteral("granica: jedan SQL prolaz GROUP BY sosa s mul5"), -52).arg(limit, 7, 'f', 3)
        << "  (kontrolni zbroj " << check << ")\n";
    line("vrijednosti svih sredstava (allAssetValues)", values, 2);
    out << QStringLiteral("%1 %2").arg(QStringLiteral("  kontrolni zbroj vrijednosti"), -52).arg(engineCheck)
        << (engineCheck == check ? "  (jednak granici)" : "  (RAZLIKUJE SE OD GRANICE)") << '\n';
    line("obračun amortizacije za 2026 (stavki " + QByteArray::number(created.run.lines) + ")", run, 3);
    line("procjena rashoda (" + QByteArray::number(valued.lines) + " stavki)", valuation, 0);
    line("datumi nabave svih sredstava (" + QByteArray::number(dated) + ")", acquisition, 0);
    out << QStringLiteral("%1 %2 s  (cilj ≤ 1 s: %3)\n")
               .arg(QStringLiteral("otvaranje i popravak tablica (obaze)"), -52)
               .arg(opening, 7, 'f', 3)
               .arg(opening <= 1.0 ? QStringLiteral("da") : QStringLiteral("NE"));
    out << QStringLiteral("%1 %2 MB  (cilj ≤ 300 MB: %3)\n")
               .arg(QStringLiteral("najveća zauzeta memorija (ru_maxrss)"), -52)
               .arg(peak, 7, 'f', 1)
               .arg(peak <= 300 ? QStringLiteral("da") : QStringLiteral("NE"));
    return 0;
}
