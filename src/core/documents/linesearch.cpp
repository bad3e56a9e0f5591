/*
 * Finds lines of a document by parts of the asset code or name and makes one of them current in
 * the promet view. findLines only reads and returns pick rows; searchLines reports an empty
 * result, takes a single hit directly or asks for a choice, then locates the line by its code.
 */
#include "documents/linesearch.h"

#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/store.h"

namespace osa::documents {

using store::Table;

PickList findLines(Session &session, const QString &codedok, const QString &code, const QString &name)
{
    const QString c = code.trimmed().toUpper();
    const QString n = name.trimmed().toUpper();
    PickList rows;
    // Without this, two empty texts would switch off both conditions and list the whole document.
    if (c.isEmpty() && n.isEmpty())
        return rows;
    // instr() on the upper-cased texts: the typed text is a bound value, never a pattern.
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT sosa, imeosa FROM ") + session.store().name(Table::promet)
        + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"
                         " AND (?2 = '' OR instr(ucase(trim(sosa)), ?2) > 0)"
                         " AND (?3 = '' OR instr(ucase(trim(imeosa)), ?3) > 0)"
                         " ORDER BY leadnum(trim(sosa)), trim(sosa), recno"));
    st.bind(1, codedok).bind(2, c).bind(3, n);
    while (st.step()) {
        // The trimmed code is the key because searchLines compares it with trim(sosa). An asset on
        // two lines gives two rows with the same key, and either choice leads to the first of
        // these lines.
        const QString sosa = st.text(0).trimmed();
        rows.push_back({sosa + QLatin1Char(' ') + st.text(1), sosa, {}});
    }
    return rows;
}

qint64 searchLines(Session &session, const QString &codedok, const QString &code, const QString &name)
{
    session.procedura = QStringLiteral("ISCI.trazi1.");
    const PickList hits = findLines(session, codedok, code, name);
    if (hits.isEmpty()) {
        session.prompter().inform(QString(), QStringLiteral("Nema pronađenih."), MessageIcon::Information);
        return 0;
    }
    QString chosen = hits.first().key;
    if (hits.size() > 1) {
        PickRequest request;
        // trazi2uni2 over the search result (its list 13).
        request.name = QStringLiteral("trazi2uni2");
        request.rows = hits;
        const std::optional<PickResult> pick = session.prompter().pick(request);
        if (!pick)
            return 0;
        chosen = pick->row.key;
    }
    store::TableView &view = session.view(Table::promet);
    // The position is remembered so that a failed locate can put the view back where it was.
    const qint64 keep = view.current();
    const store::Filter line(QStringLiteral("codedok = ? AND trim(sosa) = ?"), {codedok, chosen});
    if (!view.locate(line)) {
        view.setCurrent(keep);
        return 0;
    }
    return view.current();
}

} // namespace osa::documents
