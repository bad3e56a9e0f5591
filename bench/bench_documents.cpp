// Times of the document register on a library-size register:
//   bench_documents [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none). A
// depreciation document for 2026 is made in a copy of it; then the register's first screen, the
// opening of that document with the first screen of its lines, and its totals by counter-account
// are timed, the totals against the limit of one plain SQL pass over promet.
#include "benchgrid.h"
#include "benchregister.h"
#include "benchtools.h"

#include "documents/accounttotals.h"
#include "documents/depreciationdocument.h"
#include "documents/depreciationlinesscreen.h"
#include "documents/documentregisterscreen.h"
#include "documents/register.h"
#include "session/session.h"
#include "shell/menuprep.h"
#include "store/filter.h"
#include "store/tableview.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

using osa::store::Table;

using osa::bench::median;
using osa::bench::plainPass;
using osa::bench::showRows;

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

    osa::documents::DepreciationFields f = osa::documents::proposeDepreciationDocument(s);
    f.again = true; // a full run is measured, also on a register whose year is depreciated already
    const osa::documents::DepreciationCreation created = osa::documents::createDepreciationDocument(s, f);
    if (!created.created) {
        out << "Temeljnica amortizacije nije napravljena: " << created.message.text << Qt::endl;
        return 1;
    }
    const double limit = median(3, [&] { plainPass(s); });

    // "temeljnice": the pick lists prepared, the register's model and its first screen.
    const double registerScreen = median(3, [&] {
        osa::shell::prepareDocuments(s);
        s.view(Table::tem).setOrder(QStringLiteral("brojtemd"));
        osa::ui::GridModel model(s, Table::tem, osa::ui::documentRegisterColumns(s));
        showRows(model);
    });
    const qint64 temRecno = s.db().scalarInt(QStringLiteral("SELECT recno FROM tem WHERE deleted = 0 AND codedok = '")
                                             + created.codedok + QStringLiteral("'"));
    qint64 lines = 0;
    const double opening = median(3, [&] {
        osa::documents::openDocument(s, temRecno);
        osa::store::TableView &view = s.view(Table::promet);
        view.setOrder(QString());
        view.setFilter(osa::store::Filter::equals(QStringLiteral("codedok"), created.codedok));
        view.first();
        osa::ui::GridModel model(s, Table::promet, osa::ui::depreciationLineColumns(s));
        showRows(model);
        (void)osa::documents::documentTotal(s, created.codedok);
        lines = model.rowCount();
        view.clearFilter();
    });
    qsizetype accounts = 0;
    const double totals = median(3, [&] { accounts = osa::documents::totalsByAccount(s, created.codedok).size(); });

    osa::bench::printLimit(out, limit, 60);
    osa::bench::printAgainstSeconds(out, QStringLiteral("temeljnice: prvi ekran"), 60, registerScreen, 0.3);
    osa::bench::printAgainstSeconds(out, QStringLiteral("otvaranje amortizacije (%1 stavki), prvi ekran").arg(lines), 60,
                                    opening, 0.3);
    osa::bench::printAgainstLimit(out, QStringLiteral("zbroj po računima (%1 računa)").arg(accounts), 60, totals, limit, 2);
    return 0;
}
