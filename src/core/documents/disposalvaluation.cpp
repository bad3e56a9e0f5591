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

struct Line
{
    qint64 recno = 0;
    QString sosa;
    QDate datum;
    Decimal kol;
    Decimal a1r;
    Decimal a2r;
    bool oznaka = false;
};

// The funding source of an asset as osa holds it; nothing when there is no such asset.
std::optional<QString> assetSource(Session &session, const QString &sosa)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT izvor FROM ") + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 "
                                                                "ORDER BY sosa, recno LIMIT 1"));
    st.bind(1, sosa);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

} // namespace

DisposalValuation valueDisposal(Session &session, const QString &codedok)
{
    session.procedura = QStringLiteral("RASHOD.procjena.1.");
    const QString code = codedok.trimmed();
    std::vector<Line> lines;
    {
        store::Statement st = session.db().prepare(QStringLiteral("SELECT recno, sosa, datum, kol, a1r, a2r, oznaka FROM ")
                                                   + session.store().name(Table::promet)
                                                   + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno"));
        st.bind(1, code);
        while (st.step())
            lines.push_back({st.integer(0), st.text(1), st.date(2), st.decimal(3), st.decimal(4), st.decimal(5), st.flag(6)});
    }

    DisposalValuation out;
    out.lines = int(lines.size());
    // Per asset and line date: a document's lines normally share its date.
    QHash<std::pair<QString, QDate>, AssetValues> before;
    store::Transaction tx(session.db());
    store::Statement values = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                                   + QStringLiteral(" SET a1r = ?1, a2r = ?2 WHERE recno = ?3"));
    store::Statement accounts = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                                     + QStringLiteral(" SET racun1 = ?1 WHERE recno = ?2"));
    store::Statement source = session.db().prepare(QStringLiteral("UPDATE ") + session.store().name(Table::promet)
                                                   + QStringLiteral(" SET izvor = ?1 WHERE recno = ?2"));
    session.procedura = QStringLiteral("RASHOD.procjena.2.");
    for (const Line &l : lines) {
        session.sosa = l.sosa;
        accounts.bind(1, store::rightTrimmed(lookups::kojiosaprotukonto(session, l.sosa))).bind(2, l.recno);
        accounts.exec();

        if (!l.kol.isZero()) {
            if (l.oznaka && !(l.a1r + l.a2r).isZero()) {
                ++out.frozen;
            } else {
                const std::pair<QString, QDate> key{l.sosa, l.datum};
                auto it = before.find(key);
                if (it == before.end())
                    it = before.insert(key, assetValuesBefore(session, l.sosa, code, l.datum));
                const Decimal s = it->stanjedo;
                const Decimal g = it->nabavnado;
                const Decimal h = it->otpisanodo;
                const Decimal a1r = s.isZero() ? g : Decimal::mulDiv(g, l.kol, s);
                const Decimal a2r = s.isZero() ? h : Decimal::mulDiv(h, l.kol, s);
                values.bind(1, a1r).bind(2, a2r).bind(3, l.recno);
                values.exec();
                ++out.valued;
            }
        }

        if (const auto izvor = assetSource(session, l.sosa)) {
            source.bind(1, *izvor).bind(2, l.recno);
            source.exec();
        }
    }
    tx.commit();
    session.sosa.clear();
    return out;
}

} // namespace osa::documents
