// Times of the inventory lists by location on a library-size register, against the limit of one
// plain SQL pass over promet that computes the four sums per asset:
//   bench_inventory [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none; default
// a folder under the system's temporary folder). The lists are written into a copy of it.
#include "benchregister.h"
#include "benchtools.h"

#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "reports/inventorybylocation.h"
#include "session/session.h"
#include "shell/defaults.h"
#include "shell/menuprep.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const QString folder = reg.folder();

    osa::bench::BenchSession bench;
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    osa::shell::applyDefaults(s.settings(), osa::shell::firstDefaults());
    osa::shell::applyDefaults(s.settings(), osa::shell::secondDefaults());
    // As the main-menu button prepares the dialog: the cut-off is the latest line date.
    osa::shell::prepareInventoryLists(s);

    // The limit is taken before and after the lists, the better of both: a busy machine slows a
    // single series, and the ratio should not flatter the lists.
    const auto limitPass = [&] { osa::bench::plainPass(s); };
    double limit = osa::bench::median(3, limitPass);
    bool written = true;
    const auto lists = [&] { written = osa::reports::writeLocationLists(s).ok() && written; };
    // As the dialog opens: values of the location rows, the unassigned list, signatures under each list.
    const double standard = osa::bench::median(3, lists);
    qint64 rows = 0;
    {
        QFile page(s.filePath(QStringLiteral("inventura.html")));
        if (page.open(QIODevice::ReadOnly))
            rows = page.readAll().count("<TR VALIGN");
    }
    // Every column, the numbers at each location and the closing page with the total of all assets.
    for (const char *name : {"kornapo", "korispinvbr", "korispinvstr"})
        s.settings().setFlag(QString::fromLatin1(name), true);
    s.settings().setInteger(QStringLiteral("korkoli"), 1);
    s.settings().setInteger(QStringLiteral("korinvpotpis"), 2);
    const double everything = osa::bench::median(3, lists);
    const qint64 size = QFileInfo(s.filePath(QStringLiteral("inventura.html"))).size();

    // Where the time goes: the engine's passes the lists read, and the page writer alone writing
    // as many rows of the first run's eight cells.
    const double engine = osa::bench::median(3, [&] {
        osa::documents::allAssetValues(s);
        osa::documents::AcquisitionDates(s).all();
    });
    const double writer = osa::bench::median(3, [&] {
        osa::PageWriter page(s, QStringLiteral("bench.html"));
        page.head(QStringLiteral("bench"), osa::PageWriter::Head::LinkFirst);
        page.openTable();
        const QString line(20, QLatin1Char('_'));
        for (qint64 i = 0; i < rows; ++i)
            page.row({osa::Cell::number(i + 1).center(), osa::Cell(QStringLiteral("000123")).center(),
                      osa::Cell(QStringLiteral("Ormar s policama")), osa::Cell(QStringLiteral("24/06/2020")).center(),
                      osa::Cell(QStringLiteral("1.587,08")).right(), osa::Cell(QStringLiteral("495,96")).right(),
                      osa::Cell(line).center()});
        page.commit();
    });

    limit = std::min(limit, osa::bench::median(3, limitPass));

    const double peak = osa::bench::peakMegabytes();
    const auto line = [&](const QString &what, double t, double target) {
        osa::bench::printAgainstLimit(out, what, 58, t, limit, target);
    };
    out << "registar: " << folder << '\n';
    osa::bench::printLimit(out, limit, 58);
    line(QStringLiteral("inventurne liste po lokacijama, izbori kao na početku"), standard, 2);
    line(QStringLiteral("inventurne liste po lokacijama, svi stupci i zadnja stranica"), everything, 2);
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("  veličina stranice inventura.html"), -58).arg(double(size) / 1e6, 7, 'f', 1);
    line(QStringLiteral("  od toga: vrijednosti i datumi nabave svih sredstava"), engine, 0);
    line(QStringLiteral("  od toga: PageWriter sam, %1 redaka").arg(rows), writer, 0);
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("najveća zauzeta memorija (ru_maxrss)"), -58).arg(peak, 7, 'f', 1);
    if (!written) {
        out << "Stranica nije zapisana." << Qt::endl;
        return 1;
    }
    return 0;
}
