/*
 * Prints labels for the marked rows of one of four lists into a PDF file. The first argument
 * selects the list and, except for the whole asset list, the second gives the asset or location it
 * belongs to. For those three the handler sets order and filter on the session's table view;
 * planLabelPrint then works from the session and the chosen source, and writeLabelsPdf renders the
 * planned rows. The view must be set up before planning, since the filter isn't passed along in
 * any other way.
 */
#include "verbs.h"

#include "codelists/codelist.h"
#include "labelrenderer.h"
#include "register/labels.h"
#include "session/session.h"
#include "store/filter.h"
#include "store/storedtext.h"

#include <QDir>
#include <QFileInfo>

namespace {

using osa::cli::fail;
using osa::reg::LabelSource;
using osa::store::Filter;
using osa::store::Table;

// Only the asset table is searched by sosa; every other table is searched by sifratec, so it must
// have that field.
bool exists(osa::Session &s, Table table, const QString &code)
{
    const QString field = table == Table::osa ? QStringLiteral("sosa") : QStringLiteral("sifratec");
    return osa::codelists::anyLive(s, table, Filter::equals(field, code));
}

// The labels of the marked rows of one of the four screens that print them, into a PDF file. The
// table is shown as its screen shows it (the rows of the location or asset); the marks stay as they
// are in the tables.
int runNaljepnice(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    const QString pdf = options.value(QStringLiteral("pdf")).trimmed();
    if (pdf.isEmpty())
        return fail(c, QStringLiteral("Naredba naljepnice traži --pdf DATOTEKA."));
    const QStringList pos = options.positional();
    const QString what = pos.value(0);
    // value() returns an empty string for a missing argument, so both can be read before their
    // count is checked; a blank code is then refused below.
    const QString code = osa::store::rightTrimmed(pos.value(1)).trimmed();
    LabelSource source;
    if (what == QLatin1String("osa") && pos.size() == 1) {
        source = LabelSource::AssetList;
    } else if (pos.size() == 2 && !code.isEmpty()
               && (what == QLatin1String("lokacija") || what == QLatin1String("brojevi")
                   || what == QLatin1String("brojevi-lokacije"))) {
        const bool ofAsset = what == QLatin1String("brojevi");
        // The code is checked before any view is changed, and the table follows the list: only
        // brojevi names an asset, the other two name a location.
        if (!exists(c.session, ofAsset ? Table::osa : Table::tecaj, code))
            return fail(c, ofAsset ? QStringLiteral("Šifra OSA ne postoji: %1").arg(code)
                                   : QStringLiteral("Lokacija ne postoji: %1").arg(code));
        if (what == QLatin1String("lokacija")) {
            source = LabelSource::LocationAssets;
            osa::store::TableView &view = c.session.view(Table::tkokamo);
            view.setOrder(QStringLiteral("sosa"));
            view.setFilter(Filter::equals(QStringLiteral("sifratec"), code));
        } else {
            source = ofAsset ? LabelSource::AssetNumbers : LabelSource::LocationNumbers;
            osa::store::TableView &view = c.session.view(Table::brojevi);
            view.setOrder(QStringLiteral("valbroj"));
            // For a location, rows with a filled rashod are left out; for an asset they stay in.
            view.setFilter(ofAsset ? Filter::equals(QStringLiteral("sosa"), code)
                                   : Filter(QStringLiteral("sifratec = ? AND rashod = ''"), {code}));
        }
    } else {
        return fail(c, QStringLiteral("Uporaba: naljepnice osa|lokacija SIFRA|brojevi SIFRA|brojevi-lokacije SIFRA --pdf DATOTEKA"));
    }

    const osa::reg::LabelPrintPlan plan = osa::reg::planLabelPrint(c.session, source);
    // Problems are printed even when the plan then fails, and by themselves they don't stop the
    // printing.
    for (const QString &problem : plan.job.problems)
        c.err << problem << Qt::endl;
    if (!plan.ok())
        return fail(c, plan.error);
    const QString path = QFileInfo(pdf).absoluteFilePath();
    osa::print::LabelPrint done;
    const osa::WriteResult written = osa::print::writeLabelsPdf(path, plan.layout, plan.rows, &done);
    if (!written)
        return fail(c, written.error);
    // The last arg call replaces %3 and %4 in one pass, so a layout name that itself contains "%4"
    // isn't taken for a placeholder.
    c.out << QDir::toNativeSeparators(path) << '\n'
          << QStringLiteral("naljepnica: %1, stranica: %2, predložak: %3, tablica: %4")
                 .arg(done.labels)
                 .arg(done.pages)
                 .arg(plan.layout.name, QFileInfo(plan.job.workTable).fileName())
          << Qt::endl;
    // The notices from here on follow a finished PDF and leave the exit code at 0.
    if (!plan.job.matrixCodes.isEmpty())
        c.out << osa::reg::matrixCodesMessage(plan.job.matrixCodes) << Qt::endl;
    if (!done.longCodes.isEmpty())
        c.out << osa::reg::longCodesMessage(done.longCodes) << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("naljepnice"),
    QStringLiteral("naljepnice osa|lokacija SIFRA|brojevi SIFRA|brojevi-lokacije SIFRA --pdf DATOTEKA"),
    QStringLiteral("Ispisuje u PDF naljepnice označenih redova popisa OSA, sredstava na lokaciji, inventurnih brojeva "
                   "sredstva ili inventurnih brojeva na lokaciji, na predložak postavke korbro; crta slike barkoda u "
                   "mapu \"barcode\" i ostavlja tablicu naljepnica u radnoj mapi."),
    true,
    runNaljepnice,
    osa::cli::alwaysWrites,
    true,
}, osa::cli::Syntax({QStringLiteral("pdf")}, -1));

} // namespace
