// Times of the asset list page and of KKI on the benchmark register, each beside the limit of one
// plain SQL pass over promet and beside the figures of the whole register they both read first
// (values and acquisition dates), so that what the pages add of their own can be seen:
//   bench_assetlists [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). The
// pages write into a copy of it (KKI changes stored accounts), so the register stays as generated.
#include "benchregister.h"
#include "benchtools.h"

#include "documents/acquisitiondate.h"
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    using namespace osa::bench;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchRegister reg(out);
    if (!reg.ok())
        return 1;

    BenchSession bench;
    bench.open(reg.workFolder());
    osa::Session &s = bench.session();
    s.datdo = QDate(2025, 12, 31);
    s.view(osa::store::Table::osa).setOrder(QStringLiteral("sosa"));

    constexpr int Width = 52;
    const double limit = median(5, [&] { plainPass(s); });
    const double figures = median(5, [&] { osa::documents::allValuesAndDates(s); });
    const double list = median(5, [&] { osa::reg::writeAssetList(s); });
    const double kki = median(5, [&] { osa::reg::writeKki(s); });

    out << "registar: " << reg.folder() << '\n';
    printLimit(out, limit, Width);
    printAgainstLimit(out, QStringLiteral("vrijednosti i datumi nabave svih sredstava"), Width, figures, limit, 0);
    printAgainstLimit(out, QStringLiteral("popis osnovnih sredstava (osnovna_sredstva.html)"), Width, list, limit, 2);
    printAgainstLimit(out, QStringLiteral("  od toga stranica sama"), Width, list - figures, limit, 0);
    printAgainstLimit(out, QStringLiteral("knjiga kapitalne imovine (KKI.html)"), Width, kki, limit, 2);
    printAgainstLimit(out, QStringLiteral("  od toga stranica sama"), Width, kki - figures, limit, 0);
    out << QStringLiteral("%1 %2 MB\n").arg(QStringLiteral("najveća memorija (ru_maxrss)"), -Width).arg(peakMegabytes(), 7, 'f', 1);
    return 0;
}
