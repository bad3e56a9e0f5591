// Times of the accounting engine on a library-size register, each against the limit of the plainest
// SQL pass over the promet rows the engine reads (its four sums are checked against the same sums
// written out in SQL):
//   bench_engine [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none; default
// a folder under the system's temporary folder). The depreciation run and the valuation write into
// a copy of it, so the register stays as generated and the run can be repeated.
#include "benchgrid.h"
#include "benchregister.h"
#include "benchtools.h"
#include "registergenerator.h"

#include "session/session.h"
#include "documents/depreciationdocument.h"
#include "documents/disposalvaluation.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/assetentry.h"
#include "register/assetlist.h"
#include "register/assetlistscreen.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

namespace {

using osa::store::Table;

using osa::bench::median;
using osa::bench::peakMegabytes;
using osa::bench::plainPass;
using osa::bench::ScreenRows;
using osa::bench::seconds;
using osa::bench::showRows;

struct ListTimes
{
    double firstScreen = 0;
    double pageDown = 0;
    double codePrefix = 0;      // the slowest keystroke
    double namePrefix = 0;
    double codePrefixMedian = 0; // the keystroke in the middle
    double namePrefixMedian = 0;
    double codeChange = 0;
    qint64 rows = 0;
};

// The asset list at model level: opening (all record numbers in order and the first screen with
// stanje and nerasp), a page down, marking by prefix at each keystroke (the marks, the list read
// again and its first screen), and one asset's code change carried into every table.
ListTimes timeAssetList(osa::Session &s)
{
    ListTimes t;
    osa::reg::applyListOrder(s);
    t.firstScreen = median(3, [&] {
        osa::reg::ListFigures figures(s);
        osa::ui::GridModel model(s, Table::osa, osa::ui::assetListColumns(figures));
        showRows(model, 0);
        t.rows = model.rowCount();
    });
    {
        osa::reg::ListFigures figures(s);
        osa::ui::GridModel model(s, Table::osa, osa::ui::assetListColumns(figures));
        showRows(model, 0);
        for (int page = 1; page <= 3; ++page)
            t.pageDown = std::max(t.pageDown, seconds([&] { showRows(model, page * ScreenRows); }));
    }
    auto keystrokes = [&](const QStringList &typed, bool byCode, double &median) {
        std::vector<double> times;
        osa::reg::ListFigures figures(s);
        osa::ui::GridModel model(s, Table::osa, osa::ui::assetListColumns(figures));
        for (const QString &prefix : typed) {
            times.push_back(seconds([&] {
                if (byCode)
                    osa::reg::markByCodePrefix(s, prefix);
                else
                    osa::reg::markByNamePrefix(s, prefix);
                figures.clear();
                model.reload();
                showRows(model, 0);
            }));
        }
        std::sort(times.begin(), times.end());
        median = times[times.size() / 2];
        return times.back();
    };
    // A word typed one key at a time and then erased again, as in the prefix box.
    auto typedAndErased = [](const QString &word) {
        QStringList keys;
        for (qsizetype n = 1; n <= word.size(); ++n)
            keys << word.left(n);
        for (qsizetype n = word.size() - 1; n >= 0; --n)
            keys << word.left(n);
        return keys;
    };
    const QStringList codeKeys = typedAndErased(QStringLiteral("001234"));
    t.codePrefix = keystrokes(codeKeys, true, t.codePrefixMedian);
    const QStringList nameKeys = typedAndErased(QStringLiteral("naslov knjige broj 12"));
    t.namePrefix = keystrokes(nameKeys, false, t.namePrefixMedian);
    osa::reg::setListOrder(s, 1);

    qint64 recno = 0;
    {
        osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT recno FROM osa WHERE sosa = '050000'"));
        if (st.step())
            recno = st.integer(0);
    }
    osa::reg::AssetEntry entry;
    if (recno != 0 && osa::reg::loadAssetEntry(s, recno, entry)) {
        for (const QString &code : {QStringLiteral("X50000"), QStringLiteral("050000")}) {
            entry.sosa = code;
            t.codeChange = std::max(t.codeChange, seconds([&] { osa::reg::saveAssetEdit(s, recno, entry); }));
            entry.sosaold = code;
        }
    }
    return t;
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

    osa::bench::BenchSession bench;
    osa::Session &s = bench.session();

    // Opening and repairing the tables, as a writing command starts (the whole-database check included).
    const double opening = seconds([&] { bench.open(copyFolder); });
    const QDate cut(2025, 12, 31);
    s.datdo = cut;

    const double limit = median(3, [&] { plainPass(s); });
    const qint64 check = osa::bench::referenceSums(s, cut);
    qsizetype assets = 0;
    const double values = median(3, [&] { assets = osa::documents::allAssetValues(s).size(); });
    // The engine must give the limit's figures, or the comparison of times means nothing.
    qint64 engineCheck = 0;
    const osa::documents::ValueTable table = osa::documents::allAssetValues(s);
    for (const osa::documents::AssetValues &v : table.all())
        engineCheck += v.stanje.raw() + v.stanjedo.raw() + v.nabavnado.raw() + v.otpisanodo.raw();
    qsizetype dated = 0;
    const double acquisition = median(3, [&] { dated = osa::documents::AcquisitionDates(s).all().size(); });

    const ListTimes list = timeAssetList(s);

    osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
    f.again = true; // a full run is measured, also on a register whose year is depreciated already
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
        osa::bench::printAgainstLimit(out, QString::fromUtf8(what), 52, t, limit, target);
    };
    out << "registar: " << folder << " (" << assets << " sredstava sa stavkama)\n";
    osa::bench::printLimit(out, limit, 52);
    out << QStringLiteral("%1 %2").arg(QStringLiteral("  kontrolni zbroj (četiri zbroja napisana u SQL-u)"), -52).arg(check) << '\n';
    line("vrijednosti svih sredstava (allAssetValues)", values, 2);
    out << QStringLiteral("%1 %2").arg(QStringLiteral("  kontrolni zbroj vrijednosti"), -52).arg(engineCheck)
        << (engineCheck == check ? "  (jednak kontrolnom)" : "  (RAZLIKUJE SE OD KONTROLNOG)") << '\n';
    line("obračun amortizacije za 2026 (stavki " + QByteArray::number(created.run.lines) + ")", run, 2);
    line("procjena rashoda (" + QByteArray::number(valued.lines) + " stavki)", valuation, 0);
    line("datumi nabave svih sredstava (" + QByteArray::number(dated) + ")", acquisition, 0);
    auto listLine = [&](const QString &what, double t, double target) {
        out << QStringLiteral("%1 %2 s  %3 × granice  (cilj ≤ %4 s: %5)\n")
                   .arg(what, -52)
                   .arg(t, 7, 'f', 3)
                   .arg(t / limit, 5, 'f', 2)
                   .arg(QString::number(target).replace(QLatin1Char('.'), QLatin1Char(',')))
                   .arg(t <= target ? QStringLiteral("da") : QStringLiteral("NE"));
    };
    listLine(QStringLiteral("popis OSA: prvi ekran (%1 redaka, stanje, nerasp.)").arg(list.rows), list.firstScreen, 0.3);
    listLine(QStringLiteral("popis OSA: stranica niže (najsporija od 3)"), list.pageDown, 0.05);
    listLine(QStringLiteral("popis OSA: označi po šifri, najsporija tipka"), list.codePrefix, 0.2);
    listLine(QStringLiteral("popis OSA: označi po šifri, srednja tipka"), list.codePrefixMedian, 0.2);
    listLine(QStringLiteral("popis OSA: označi po nazivu, najsporija tipka"), list.namePrefix, 0.2);
    listLine(QStringLiteral("popis OSA: označi po nazivu, srednja tipka"), list.namePrefixMedian, 0.2);
    listLine(QStringLiteral("promjena šifre OSA u svim tablicama (najsporija od 2)"), list.codeChange, 0.2);
    osa::bench::printAgainstSeconds(out, QStringLiteral("otvaranje kao naredba koja piše (provjera, obaze)"), 52, opening, 1);
    osa::bench::printPeak(out, QStringLiteral("najveća zauzeta memorija (ru_maxrss)"), 52, peak);
    return 0;
}
