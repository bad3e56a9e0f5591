#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "documents/depreciationdocument.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;

// Creates a depreciation document as the dialog's "OK" does and runs the depreciation: what the
// options leave out is proposed as the dialog proposes it (the year from the date, the description
// from the year).
int runAmortizacija(osa::cli::Context &c)
{
    const osa::cli::Options &options = c.options;
    const QDate today = c.session.clock().today();
    doc::DepreciationFields f = doc::proposeDepreciationDocument(c.session);
    // Without --broj the number is the next free one when the document is written, not the one
    // free now: another writer may take that first.
    f.proposeNumber = !options.has(QStringLiteral("broj"));

    if (options.has(QStringLiteral("opis")))
        f.opis = options.value(QStringLiteral("opis"));
    if (!osa::cli::readDocumentNumber(c, options, f.broj))
        return 1;
    if (options.has(QStringLiteral("datum"))) {
        const QDate datum = osa::cli::dateArg(c, options.value(QStringLiteral("datum")));
        if (!datum.isValid())
            return 1;
        f.datum = datum;
        if (!options.has(QStringLiteral("godina")))
            f.godina = 0;
        if (!options.has(QStringLiteral("opis")))
            f.opis.clear();
        const doc::UserMessage m = doc::leaveDepreciationDate(f, today);
        if (!m.isEmpty())
            return fail(c, m.text);
    }
    if (options.has(QStringLiteral("godina"))) {
        const QString text = options.value(QStringLiteral("godina")).trimmed();
        bool ok = false;
        f.godina = text.size() == 4 ? text.toInt(&ok) : 0;
        if (!ok)
            f.godina = 0;
        if (!options.has(QStringLiteral("opis")))
            f.opis.clear();
        const doc::UserMessage m = doc::leaveDepreciationYear(f, today);
        if (!m.isEmpty())
            return fail(c, m.text);
    }

    // A year depreciated already is depreciated again only when asked for by name.
    f.again = options.has(QStringLiteral("ponovo"));
    const doc::DepreciationCreation created = doc::createDepreciationDocument(c.session, f);
    if (created.existing)
        return fail(c, created.message.text + QStringLiteral(" Za još jedan obračun iste godine dodajte --ponovo."));
    if (!created.created)
        return fail(c, created.message.isEmpty() ? QStringLiteral("Temeljnica nije napravljena.") : created.message.text);
    c.out << QStringLiteral("temeljnica amortizacije broj %1, datum %2, godina amortizacije %3: %4")
                 .arg(created.broj)
                 .arg(osa::dateText(f.datum))
                 .arg(f.godina)
                 .arg(f.opis)
          << '\n';
    c.out << QStringLiteral("stavki: %1").arg(created.run.lines) << '\n';
    c.out << QStringLiteral("ukupno: %1").arg(osa::zarez(created.run.total)) << '\n';
    c.out.flush();
    for (const QString &skipped : created.run.skipped)
        c.err << skipped << '\n';
    c.err.flush();
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("amortizacija"),
    QStringLiteral("amortizacija [--datum D] [--godina G] [--broj N] [--opis TEKST] [--ponovo]"),
    QStringLiteral("Nova temeljnica amortizacije s obračunom za sva sredstva na stanju; ispisuje broj stavki i "
                   "ukupni iznos. Što nije zadano, predlaže se kao u prozoru \"nova temeljnica\". Godinu za koju "
                   "temeljnica amortizacije već postoji obračunava još jednom samo uz --ponovo."),
    true,
    runAmortizacija,
    osa::cli::alwaysWrites,
    // A mistyped option is refused rather than left to the proposal: the document would be written
    // for a date or year nobody asked for.
}, osa::cli::Syntax({QStringLiteral("datum"), QStringLiteral("godina"), QStringLiteral("broj"),
                 QStringLiteral("opis"), QStringLiteral("ponovo")}, 0, {QStringLiteral("ponovo")}));

} // namespace
