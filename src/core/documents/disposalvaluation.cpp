#include "documents/disposalvaluation.h"

#include "session/lookups.h"
#include "session/session.h"
#include "store/storedtext.h"
#include "documents/values.h"
#include "store/database.h"
#include "store/store.h"

#include <QHash>
#include <optional>
#include <vector>

namespace osa::documents {

namespace {

using store::Table;

// A line as it was read, kept unchanged so that the valued copy can be compared with it. The rows
// fill it by position, so the order of its fields must stay that of the columns in the SELECT.
struct Line
{
    qint64 recno = 0;
    QString sosa;
    QDate datum;
    Decimal kol;
    Decimal a1r;
    Decimal a2r;
    bool oznaka = false;
    QString racun1;
    QString izvor;
};

// The funding source of an asset as osa holds it; nothing when there is no such asset.
std::optional<QString> assetSource(Session &session, const QString &sosa)
{
    // If several records not deleted share the code, the one with the lowest recno decides. An
    // empty source found here still overwrites the line's source; only a missing asset leaves it
    // alone.
    store::Statement st = session.db().prepare(QStringLiteral("SELECT izvor FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 "
                                                                "ORDER BY sosa, recno LIMIT 1"));
    st.bind(1, sosa);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

// The lines of `code`, or only its line `onlyLine` (when not 0), valued.
DisposalValuation value(Session &session, const QString &code, qint64 onlyLine)
{
    session.procedura = QStringLiteral("RASHOD.procjena.1.");
    std::vector<Line> lines;
    {
        // The block ends the read before the updates of the same table begin.
        store::Statement st = session.db().prepare(
            QStringLiteral("SELECT recno, sosa, datum, kol, a1r, a2r, oznaka, racun1, izvor FROM ")
            + session.store().name(Table::promet)
            + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 AND (?2 = 0 OR recno = ?2) ORDER BY recno"));
        st.bind(1, code).bind(2, onlyLine);
        while (st.step())
            lines.push_back({st.integer(0), st.text(1), st.date(2), st.decimal(3), st.decimal(4), st.decimal(5), st.flag(6),
                             st.text(7), st.text(8)});
    }

    DisposalValuation out;
    out.lines = int(lines.size());
    // Per asset and line date: a document's lines normally share its date.
    QHash<std::pair<QString, QDate>, AssetValues> before;
    store::Transaction tx(session.db());
    // A line is written only where its values change: valuing a long document again for one new
    // line then writes that line alone.
    store::Statement write = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                                  + QStringLiteral(" SET a1r = ?1, a2r = ?2, racun1 = ?3, izvor = ?4 "
                                                                   "WHERE recno = ?5"));
    session.procedura = QStringLiteral("RASHOD.procjena.2.");
    for (const Line &l : lines) {
        session.sosa = l.sosa;
        Line valued = l;
        valued.racun1 = store::rightTrimmed(lookups::kojiosaprotukonto(session, l.sosa));

        // A line with kol 0 keeps its a1r and a2r and is counted neither as valued nor as frozen,
        // but its racun1 and izvor are still refreshed.
        if (!l.kol.isZero()) {
            // The flag alone does not freeze: a flagged line whose a1r and a2r are both 0 is still
            // valued.
            if (l.oznaka && !(l.a1r + l.a2r).isZero()) {
                ++out.frozen;
            } else {
                // The position depends on asset, document and date, not on the quantity, so lines
                // sharing asset and date can share one calculation.
                const std::pair<QString, QDate> key{l.sosa, l.datum};
                auto it = before.find(key);
                if (it == before.end())
                    it = before.insert(key, assetValuesBefore(session, l.sosa, code, l.datum));
                const Decimal s = it->stanjedo;
                const Decimal g = it->nabavnado;
                const Decimal h = it->otpisanodo;
                // With stock 5, gross 1000 and written off 400, a line of 2 gets a1r 1000 × 2 / 5
                // = 400 and a2r 400 × 2 / 5 = 160. Stock 0 cannot be divided by, so the line takes
                // the full amounts whatever its kol.
                valued.a1r = s.isZero() ? g : Decimal::mulDiv(g, l.kol, s);
                valued.a2r = s.isZero() ? h : Decimal::mulDiv(h, l.kol, s);
                ++out.valued;
            }
        }

        if (const auto izvor = assetSource(session, l.sosa))
            valued.izvor = *izvor;
        if (valued.a1r != l.a1r || valued.a2r != l.a2r || valued.racun1 != l.racun1 || valued.izvor != l.izvor) {
            write.bind(1, valued.a1r).bind(2, valued.a2r).bind(3, valued.racun1).bind(4, valued.izvor).bind(5, l.recno);
            write.exec();
        }
    }
    tx.commit();
    session.sosa.clear();
    return out;
}

} // namespace

DisposalValuation valueDisposal(Session &session, const QString &codedok)
{
    return value(session, codedok.trimmed(), 0);
}

DisposalValuation valueDisposalLine(Session &session, const QString &codedok, qint64 line)
{
    return line == 0 ? DisposalValuation{} : value(session, codedok.trimmed(), line);
}

} // namespace osa::documents
