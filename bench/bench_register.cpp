// Times of location assignment and inventory numbers on a library-size register (100 000 assets,
// 150 000 location rows, 100 000 inventory numbers):
//   bench_register [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none; default
// the folder bench_engine uses). Everything runs on a copy, so the register stays as generated.
// The screens' actions read one asset or one location through indexes; the pick lists read a
// whole table once.
#include "benchregister.h"
#include "benchtools.h"

#include "common/prompter.h"
#include "register/inventorynumbers.h"
#include "register/locationassignment.h"
#include "register/marks.h"
#include "register/registerpages.h"
#include "register/unipick.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

using osa::bench::median;
using osa::store::Table;

// Confirms every question with "Da" and closes every pick without a choice: the measured actions
// then do their whole work once.
class ConfirmingPrompter final : public osa::Prompter
{
public:
    bool askYesNo(const QString &, const QString &, bool) override { return true; }
    QString confirm(const QString &) override { return QStringLiteral("Da"); }
    void inform(const QString &, const QString &, osa::MessageIcon, int) override {}
    std::optional<osa::PickResult> pick(const osa::PickRequest &request) override
    {
        shownRows = request.rows.size();
        return std::nullopt;
    }
    std::optional<QString> askText(const QString &, const QString &, bool) override { return std::nullopt; }
    QString pickFile(const QString &, const QString &, const QString &, bool) override { return {}; }
    QString pickFolder(const QString &, const QString &) override { return {}; }

    qsizetype shownRows = 0;
};

QString firstText(osa::Session &s, const QString &sql)
{
    osa::store::Statement st = s.db().prepare(sql);
    return st.step() ? st.text(0) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ConfirmingPrompter prompter;
    osa::bench::BenchSession bench(&prompter);
    osa::Session &s = bench.session();
    QTextStream out(stdout);
    const osa::bench::BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const QString folder = reg.folder();
    bench.open(reg.workFolder());

    // The fullest location, and an asset placed there that carries inventory numbers.
    const QString location = firstText(s, QStringLiteral("SELECT sifratec FROM tkokamo WHERE deleted = 0 GROUP BY sifratec"
                                                         " ORDER BY count(*) DESC LIMIT 1"));
    const QString asset = firstText(s, QStringLiteral("SELECT b.sosa FROM brojevi b JOIN tkokamo t ON t.sosa = b.sosa"
                                                      " AND t.sifratec = b.sifratec WHERE b.deleted = 0 AND t.deleted = 0"
                                                      " AND b.sifratec = '") + location + QStringLiteral("' LIMIT 1"));
    const qint64 rows = s.db().scalarInt(QStringLiteral("SELECT count(*) FROM tkokamo WHERE deleted = 0 AND sifratec = '")
                                         + location + QStringLiteral("'"));

    auto line = [&](const QString &what, double t, double target) {
        out << QStringLiteral("%1 %2 s  (cilj ≤ %3 s: %4)\n")
                   .arg(what, -60)
                   .arg(t, 8, 'f', 4)
                   .arg(target, 0, 'f', 2)
                   .arg(t <= target ? QStringLiteral("da") : QStringLiteral("NE"));
    };
    out << "registar: " << folder << ", lokacija " << location << " (" << rows << " redaka), sredstvo " << asset << '\n';

    line(QStringLiteral("otvaranje lokacije (oznake, pogled)"), median(3, [&] { osa::reg::prepareLocationRows(s, location); }), 0.2);
    line(QStringLiteral("OZNAČI: jedna tipka na lokaciji"),
         median(3, [&] { osa::reg::markByPrefix(s, Table::tkokamo, QStringLiteral("sosa"), QStringLiteral("1")); }), 0.2);
    line(QStringLiteral("inventurni brojevi za 30 redaka zaslona (kojibrojevi)"), median(3, [&] {
             const std::vector<qint64> shown = s.view(Table::tkokamo).recnos();
             for (size_t i = 0; i < std::min<size_t>(30, shown.size()); ++i)
                 osa::reg::kojibrojevi(s, s.store().read(Table::tkokamo, shown[i]).value(QStringLiteral("sosa")).toString(), location);
         }), 0.05);
    line(QStringLiteral("stranica lokacije \"lokacija.html\" (") + QString::number(rows) + QStringLiteral(" redaka)"),
         median(3, [&] { osa::reg::writeLocationPage(s, location); }), 1.0);
    line(QStringLiteral("stranica brojeva lokacije \"invbrojevi1.html\""),
         median(3, [&] { osa::reg::writeLocationNumbersPage(s, location); }), 1.0);
    line(QStringLiteral("otvaranje lokacija sredstva i crta stanja"), median(3, [&] {
             osa::reg::prepareAssetRows(s, asset);
             osa::reg::placedQuantity(s);
         }), 0.05);
    line(QStringLiteral("micanje sredstva s lokacije s oslobađanjem brojeva"), median(3, [&] {
             osa::reg::prepareLocationRows(s, location);
             osa::reg::removeAssetFromLocation(s, s.view(Table::tkokamo).current());
         }), 0.2);
    // Once: only the first generation finds the unplaced numbers of every asset to delete.
    line(QStringLiteral("stvaranje inventurnih brojeva jednog sredstva (prvo)"),
         median(1, [&] { osa::reg::generateNumbers(s, asset); }), 0.2);
    line(QStringLiteral("stvaranje inventurnih brojeva jednog sredstva (ponovno)"),
         median(3, [&] { osa::reg::generateNumbers(s, asset); }), 0.2);
    line(QStringLiteral("izbor: popis sredstava sa stanjem (trazi2uni 2)"),
         median(3, [&] { osa::reg::trazi2uni(s, osa::reg::UniList::Assets); }), 1.0);
    out << QStringLiteral("  redaka u izboru: %1\n").arg(prompter.shownRows);
    line(QStringLiteral("izbor: inventurni brojevi u upotrebi (trazi2uni 4)"),
         median(3, [&] { osa::reg::trazi2uni(s, osa::reg::UniList::InventoryNumbers); }), 1.0);
    out << QStringLiteral("  redaka u izboru: %1\n").arg(prompter.shownRows);
    return 0;
}
