/*
 * Looks up the disposal documents with the given number, values each one and prints a summary and
 * a table of its lines with totals. valueDisposal runs before printLines, which fetches the lines
 * from the session itself, so the table shows them as they stand after the valuation. The tables
 * are tab-separated, one for each document.
 */
#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "documents/disposalvaluation.h"
#include "documents/documentlookup.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;

// The parts of a found document that the printing needs. They are filled by position, so a change
// of their order must be matched where the list is built.
struct Document
{
    QString codedok;
    QDate datum;
    QString opis;
};

void printLines(osa::cli::Context &c, const QString &codedok)
{
    osa::Session &s = c.session;
    c.out << QStringLiteral("šifra\tnaziv\tkoličina\tnabavna vrijednost\totpisana vrijednost\tsadašnja vrijednost"
                            "\tkonto ispravka\tizvor")
          << '\n';
    // Totals add the line values before they are formatted, and the present value is a1r minus
    // a2r: 100 and 40 give 60.
    osa::Decimal a1r;
    osa::Decimal a2r;
    for (const doc::ValuedLine &l : doc::valuedLines(s, codedok)) {
        a1r += l.a1r;
        a2r += l.a2r;
        c.out << l.sosa << '\t' << l.imeosa << '\t' << osa::zarez3(l.kol) << '\t' << osa::zarez5(l.a1r) << '\t'
              << osa::zarez5(l.a2r) << '\t' << osa::zarez5(l.a1r - l.a2r) << '\t' << l.racun1 << '\t' << l.izvor
              << '\n';
    }
    // Three tabs skip name and quantity to put the sums under their columns; the two at the end
    // keep the row at eight columns.
    c.out << QStringLiteral("ukupno\t\t\t") << osa::zarez5(a1r) << '\t' << osa::zarez5(a2r) << '\t'
          << osa::zarez5(a1r - a2r) << QStringLiteral("\t\t") << '\n';
}

// Values a disposal document as its printout does (each line on its own date, the document's)
// and prints its lines.
int runProcjenaRashoda(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    if (options.positional().size() != 1)
        return fail(c, QStringLiteral("Upišite broj temeljnice rashoda: procjena-rashoda BROJ"));
    const qint64 broj = osa::cli::documentNumberArg(c, options.positional().first());
    if (broj == 0)
        return 1;

    osa::Session &s = c.session;
    QList<Document> documents;
    for (const doc::FoundDocument &found : doc::documentsNumbered(s, broj, doc::LineKind::ra))
        documents.append({found.codedok, found.datumtem, found.imetem});
    if (documents.isEmpty())
        return fail(c, QStringLiteral("Temeljnica rashoda broj %1 ne postoji.").arg(broj));

    for (const Document &d : documents) {
        const doc::DisposalValuation v = doc::valueDisposal(s, d.codedok);
        // The date and description go in with one arg call, so a %1 inside the description stays
        // as it is.
        c.out << QStringLiteral("rashod broj %1, datum %2: %3").arg(broj).arg(osa::dateText(d.datum), d.opis) << '\n';
        c.out << QStringLiteral("procjena na dan %1: stavki %2, procijenjeno %3, zaključano %4")
                     .arg(d.datum.isValid() ? osa::dateText(d.datum) : QStringLiteral("-"))
                     .arg(v.lines)
                     .arg(v.valued)
                     .arg(v.frozen)
              << '\n';
        printLines(c, d.codedok);
    }
    c.out.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("procjena-rashoda"),
    QStringLiteral("procjena-rashoda BROJ"),
    QStringLiteral("Procjenjuje temeljnicu rashoda broj BROJ kao pri ispisu (nabavna i otpisana vrijednost koja "
                   "odlazi sa svakom stavkom) i ispisuje njene stavke."),
    true,
    runProcjenaRashoda,
    osa::cli::alwaysWrites,
}, osa::cli::Syntax({}, -1));

} // namespace
