#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "documents/disposalvaluation.h"
#include "documents/linekind.h"
#include "store/database.h"
#include "store/store.h"

namespace {

namespace doc = osa::documents;
using osa::cli::fail;
using osa::store::Table;

struct Document
{
    QString codedok;
    QDate datum;
    QString opis;
};

void printLines(osa::cli::Context &c, const QString &codedok)
{
    osa::Session &s = c.session;
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT sosa, imeosa, kol, a1r, a2r, racun1, izvor FROM ")
                                              + s.store().name(Table::promet)
                                              + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
    st.bind(1, codedok);
    c.out << QStringLiteral("šifra\tnaziv\tkoličina\tnabavna vrijednost\totpisana vrijednost\tsadašnja vrijednost"
                            "\tkonto ispravka\tizvor")
          << '\n';
    osa::Decimal a1r;
    osa::Decimal a2r;
    while (st.step()) {
        a1r += st.decimal(3);
        a2r += st.decimal(4);
        c.out << st.text(0) << '\t' << st.text(1) << '\t' << osa::zarez3(st.decimal(2)) << '\t'
              << osa::zarez5(st.decimal(3)) << '\t' << osa::zarez5(st.decimal(4)) << '\t'
              << osa::zarez5(st.decimal(3) - st.decimal(4)) << '\t' << st.text(5) << '\t' << st.text(6) << '\n';
    }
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
    {
        osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT codedok, datumtem, imetem FROM ")
                                                  + s.store().name(Table::tem)
                                                  + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 ORDER BY recno"));
        st.bind(1, broj);
        while (st.step())
            if (doc::lineKind(st.text(0).trimmed()) == doc::LineKind::ra)
                documents.append({st.text(0).trimmed(), st.date(1), st.text(2)});
    }
    if (documents.isEmpty())
        return fail(c, QStringLiteral("Temeljnica rashoda broj %1 ne postoji.").arg(broj));

    for (const Document &d : documents) {
        const doc::DisposalValuation v = doc::valueDisposal(s, d.codedok);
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
