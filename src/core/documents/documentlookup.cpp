/*
 * Read-only lookups of documents and their lines, straight from the `tem` and `promet` tables of
 * the session's store. Each query skips records marked deleted and binds its number or code as a
 * parameter. A caller usually goes from a number to a document code first, then uses the code to
 * reach the lines.
 */
#include "documents/documentlookup.h"

#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

namespace osa::documents {

using store::Table;

QList<FoundDocument> documentsNumbered(Session &session, qint64 brojtem, std::optional<LineKind> kind)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, codedok, datumtem, imetem FROM ")
                                               + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND brojtem = ?1 ORDER BY recno"));
    st.bind(1, brojtem);
    QList<FoundDocument> out;
    while (st.step()) {
        FoundDocument d{st.integer(0), st.text(1).trimmed(), st.date(2), st.text(3), LineKind::other};
        // The kind is not a column: it comes from the end of the trimmed code, so the filter on
        // `kind` runs here and not in the SQL.
        d.kind = lineKind(d.codedok);
        if (!kind || d.kind == *kind)
            out.append(d);
    }
    return out;
}

qint64 documentRecno(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT recno FROM ") + session.store().name(Table::tem)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno LIMIT 1"));
    st.bind(1, codedok);
    return st.step() ? st.integer(0) : 0;
}

qint64 newestLine(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT max(recno) FROM ") + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, codedok);
    // max() gives one row even when no line matches, holding NULL, so the 0 for a document without
    // lines comes from how integer() reads NULL, not from the fallback.
    return st.step() ? st.integer(0) : 0;
}

QList<ValuedLine> valuedLines(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, imeosa, kol, a1r, a2r, racun1, izvor FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
    st.bind(1, codedok);
    QList<ValuedLine> out;
    // Filled by position: the columns of the SELECT must stay in the order of the fields of
    // ValuedLine.
    while (st.step())
        out.append({st.text(0), st.text(1), st.decimal(2), st.decimal(3), st.decimal(4), st.text(5), st.text(6)});
    return out;
}

} // namespace osa::documents
