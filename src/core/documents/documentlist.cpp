/*
 * Finds documents for the register and writes the list of all of them as a page. findDocument
 * takes its hits from searchDocuments and moves the current record of the shared tem view, which
 * is how the choice reaches the register. printDocumentList lets writeDocumentList build the page
 * and opens the viewer only if the write succeeded.
 */
#include "documents/documentlist.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"

namespace osa::documents {

using store::Table;

PickList searchDocuments(Session &session, const QString &brojText, const QDate &datum)
{
    const QString numberText = brojText.trimmed();
    PickList rows;
    // Without this check an empty search would have no condition and return every document.
    if (numberText.isEmpty() && !datum.isValid())
        return rows;
    bool ok = true;
    // An empty number leaves ok true, so a search by date alone goes on; text such as "12a" ends
    // with no rows and no error.
    const qint64 broj = numberText.isEmpty() ? 0 : numberText.toLongLong(&ok);
    if (!ok)
        return rows;
    QString sql = QStringLiteral("SELECT recno, brojtem, datumtem FROM ") + session.store().name(Table::tem)
                  + QStringLiteral(" WHERE deleted = 0");
    // The parameters are numbered, so the date stays ?2 even when the condition with ?1 is left
    // out. The bindings below must follow the same two conditions.
    if (!numberText.isEmpty())
        sql += QStringLiteral(" AND brojtem = ?1");
    if (datum.isValid())
        sql += QStringLiteral(" AND datumtem = ?2");
    sql += QStringLiteral(" ORDER BY brojtem, recno");
    store::Statement st = session.db().prepare(sql);
    if (!numberText.isEmpty())
        st.bind(1, broj);
    if (datum.isValid())
        st.bind(2, datum);
    // The key is the recno, not the number shown: document 12 in record 7 gets a label starting
    // with "12" and the key "7", which findDocument passes to setCurrent.
    while (st.step())
        rows.append({QString::number(st.integer(1)) + QLatin1Char(' ') + dateText(st.date(2)),
                     QString::number(st.integer(0)),
                     {}});
    return rows;
}

qint64 findDocument(Session &session, const QString &brojText, const QDate &datum)
{
    session.procedura = QStringLiteral("TEM.trazi.");
    store::TableView &view = session.view(Table::tem);
    const PickList rows = searchDocuments(session, brojText, datum);
    if (rows.isEmpty()) {
        session.prompter().inform(QStringLiteral("temeljnice"), QStringLiteral("Nema pronađenih."));
        return view.current();
    }
    if (rows.size() == 1) {
        view.setCurrent(rows.first().key.toLongLong());
        return view.current();
    }
    PickRequest request;
    request.name = QStringLiteral("trazi2tem");
    request.rows = rows;
    // A pick closed without a choice gives no result and the view does not move, so the caller
    // gets the record that was current before.
    const std::optional<PickResult> chosen = session.prompter().pick(request);
    if (chosen)
        view.setCurrent(chosen->row.key.toLongLong());
    return view.current();
}

WriteResult writeDocumentList(Session &session)
{
    session.procedura = QStringLiteral("TEM.ispis.");
    PageWriter page(session, QStringLiteral("temeljnice.html"));
    page.head(QStringLiteral("osnovna sredstva"));
    page.organisation();
    page.title(QStringLiteral("temeljnice"));
    page.openTable();
    page.header({Cell(QStringLiteral("r/b")), Cell(QStringLiteral("broj")), Cell(QStringLiteral("datum")),
                 Cell(QStringLiteral("opis")), Cell(QStringLiteral("stavki")), Cell(QStringLiteral("iznos")),
                 Cell(QStringLiteral("otpisano")), Cell(QStringLiteral("saldo"))},
                PageWriter::HeaderForm::Long);
    // One pass over the lines, grouped by document, joined to the documents in number order.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT t.brojtem, t.datumtem, t.imetem, coalesce(s.n, 0), coalesce(s.a, 0), "
                       "coalesce(s.b, 0) FROM %1 t LEFT JOIN (SELECT codedok, count(*) AS n, sum(mul5(kol, iznos)) "
                       "AS a, sum(mul5(kol, duguje)) AS b FROM %2 WHERE deleted = 0 GROUP BY codedok) s ON "
                       "s.codedok = t.codedok AND t.codedok <> '' WHERE t.deleted = 0 ORDER BY t.brojtem, t.recno")
            .arg(session.store().name(Table::tem), session.store().name(Table::promet)));
    qint64 n = 0;
    qint64 lines = 0;
    // The totals add up the decimals from the query, not the formatted texts, and the total saldo
    // is their difference.
    Decimal iznos, otpisano;
    while (st.step()) {
        const Decimal a = st.decimal(4);
        const Decimal b = st.decimal(5);
        iznos += a;
        otpisano += b;
        lines += st.integer(3);
        page.row({Cell::number(++n).center(), Cell::number(st.integer(0)).center(), Cell(dateText(st.date(1))).center(),
                  Cell(st.text(2)), Cell::number(st.integer(3)).right(), Cell(zarez(a)).right(),
                  Cell(zarez(b)).right(), Cell(zarez(a - b)).right()});
    }
    page.totalRow({Cell(), Cell(), Cell(), Cell(), Cell::total(QString::number(lines)), Cell::total(zarez(iznos)),
                   Cell::total(zarez(otpisano)), Cell::total(zarez(iznos - otpisano))});
    const WriteResult result = page.commit();
    // Runs whether or not the commit succeeded, so the register loses its current record in both
    // cases.
    session.view(Table::tem).first();
    return result;
}

WriteResult printDocumentList(Session &session)
{
    const WriteResult result = writeDocumentList(session);
    // The failure is reported here and also returned, so a caller can react to it without showing
    // it again.
    if (!result) {
        session.prompter().inform(QStringLiteral("OSA"), result.error, MessageIcon::Stop);
        return result;
    }
    hitivanka(session, session.settings().integer(QStringLiteral("korpr_tem")));
    return result;
}

} // namespace osa::documents
