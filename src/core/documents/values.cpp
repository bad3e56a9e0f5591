#include "documents/values.h"

#include "session/session.h"
#include "store/storedtext.h"
#include "documents/linekind.h"
#include "store/database.h"
#include "store/store.h"

#include <sqlite3.h>

#include <cstring>

namespace osa::documents {

namespace {

using store::Table;

qint64 product(qint64 a, qint64 b)
{
    return (Decimal::fromRaw(a) * Decimal::fromRaw(b)).raw();
}

// Both forms read the same columns through one text: the one-asset form restricts it by ?2, the
// one-pass form orders it by sosa so that the lines of each asset come together. ?1 is the cut-off
// date as stored ('' for none). With korrasjeot on, both stay inside the covering index promet_sosa.
enum Column { Sosa, Codedok, Dated, Kol, Iznos, Duguje, A1r, A2r, Datum, HasWriteOffDate };

QString valuesQuery(const QString &promet, bool withWriteOffDate, bool oneAsset)
{
    QString sql = QStringLiteral("SELECT sosa, codedok, datum <= ?1, kol, iznos, duguje, a1r, a2r, datum");
    if (withWriteOffDate)
        sql += QStringLiteral(", otpisano <> ''");
    sql += QStringLiteral(" FROM ") + promet + QStringLiteral(" WHERE deleted = 0");
    sql += oneAsset ? QStringLiteral(" AND sosa = ?2") : QStringLiteral(" ORDER BY sosa");
    return sql;
}

// The one place where a line's contribution to the four figures is decided.
class Accumulator
{
public:
    Accumulator(bool korrasjeot, QByteArray excludedDocument)
        : m_korrasjeot(korrasjeot), m_excluded(std::move(excludedDocument))
    {
    }

    void add(sqlite3_stmt *row)
    {
        const char *code = reinterpret_cast<const char *>(sqlite3_column_text(row, Codedok));
        const int codeBytes = sqlite3_column_bytes(row, Codedok);
        const LineKind kind = lineKind(code, codeBytes);
        if (kind == LineKind::in)
            return;
        const bool dated = sqlite3_column_int(row, Dated) != 0;
        const qint64 kol = sqlite3_column_int64(row, Kol);
        switch (kind) {
        case LineKind::pr:
            m_stanje = checkedAdd(m_stanje, kol);
            if (dated) {
                m_stanjedo = checkedAdd(m_stanjedo, kol);
                m_gross = checkedAdd(m_gross, product(kol, sqlite3_column_int64(row, Iznos)));
            }
            break;
        case LineKind::ra: {
            const bool excluded = !m_excluded.isEmpty() && codeBytes == m_excluded.size()
                                  && std::memcmp(code, m_excluded.constData(), size_t(codeBytes)) == 0;
            // Before a document is valued, another disposal not valued yet (a1r + a2r zero) has
            // taken nothing from the values, so it takes nothing from the stock either: the shares
            // then do not depend on which of two disposals is valued first.
            const bool unvalued = !m_excluded.isEmpty()
                                  && sqlite3_column_int64(row, A1r) == -sqlite3_column_int64(row, A2r);
            if (excluded || unvalued)
                break;
            const bool hasDate = !m_korrasjeot && sqlite3_column_int(row, HasWriteOffDate) != 0;
            if (disposalCountsInQuantity(m_korrasjeot, hasDate)) {
                m_stanje = checkedSub(m_stanje, kol);
                if (dated)
                    m_stanjedo = checkedSub(m_stanjedo, kol);
            }
            if (dated) {
                m_gross = checkedSub(m_gross, sqlite3_column_int64(row, A1r));
                m_writtenOff = checkedSub(m_writtenOff, sqlite3_column_int64(row, A2r));
            }
            break;
        }
        case LineKind::io:
            if (dated)
                m_gross = checkedAdd(m_gross, sqlite3_column_int64(row, Iznos));
            break;
        default:
            break;
        }
        if (dated)
            m_writtenOff = checkedAdd(m_writtenOff, product(sqlite3_column_int64(row, Duguje), kol));
    }

    AssetValues take()
    {
        AssetValues v{Decimal::fromRaw(m_stanje), Decimal::fromRaw(m_stanjedo), Decimal::fromRaw(m_gross),
                      Decimal::fromRaw(m_writtenOff)};
        m_stanje = m_stanjedo = m_gross = m_writtenOff = 0;
        return v;
    }

private:
    bool m_korrasjeot;
    QByteArray m_excluded;
    qint64 m_stanje = 0;
    qint64 m_stanjedo = 0;
    qint64 m_gross = 0;
    qint64 m_writtenOff = 0;
};

AssetValues oneAsset(Session &session, const QString &sosa, const QString &excludedDocument, const QDate &cutoff)
{
    const bool korr = korrasjeot(session);
    store::Statement st = session.db().prepare(valuesQuery(session.store().name(Table::promet), !korr, true));
    st.bind(1, cutoff);
    st.bind(2, store::rightTrimmed(sosa));
    Accumulator acc(korr, store::rightTrimmed(excludedDocument).toUtf8());
    while (st.step())
        acc.add(st.handle());
    return acc.take();
}

} // namespace

bool korrasjeot(const Session &session)
{
    const QString name = QStringLiteral("korrasjeot");
    return session.settings().contains(name) ? session.settings().flag(name) : true;
}

AssetValues assetValues(Session &session, const QString &sosa)
{
    return oneAsset(session, sosa, QString(), session.datdo);
}

AssetValues assetValuesBefore(Session &session, const QString &sosa, const QString &codedok, const QDate &cutoff)
{
    return oneAsset(session, sosa, codedok, cutoff);
}

Decimal stanje(Session &session, const QString &sosa)
{
    return assetValues(session, sosa).stanje;
}

Decimal stanjedo(Session &session, const QString &sosa)
{
    return assetValues(session, sosa).stanjedo;
}

Decimal nabavnado(Session &session, const QString &sosa)
{
    return assetValues(session, sosa).nabavnado;
}

Decimal otpisanodo(Session &session, const QString &sosa)
{
    return assetValues(session, sosa).otpisanodo;
}

ValueTable allAssetValues(Session &session, QHash<QString, QDate> *earliestLineDates)
{
    const bool korr = korrasjeot(session);
    store::Statement st = session.db().prepare(valuesQuery(session.store().name(Table::promet), !korr, false));
    st.bind(1, session.datdo);
    ValueTable table;
    Accumulator acc(korr, QByteArray());
    QByteArray current;
    // The least non-empty datum of the current asset's lines, compared as stored bytes (as SQL's
    // min() compares them); empty while it has none.
    QByteArray earliest;
    bool any = false;
    const auto finish = [&] {
        const QString sosa = QString::fromUtf8(current);
        if (earliestLineDates && !earliest.isEmpty())
            if (const QDate d = store::storedDate(std::string_view(earliest.constData(), size_t(earliest.size()))); d.isValid())
                earliestLineDates->insert(sosa, d);
        table.m_values.insert(sosa, acc.take());
    };
    sqlite3_stmt *row = st.handle();
    while (st.step()) {
        const char *code = reinterpret_cast<const char *>(sqlite3_column_text(row, Sosa));
        const int bytes = sqlite3_column_bytes(row, Sosa);
        if (!any || bytes != current.size() || std::memcmp(code, current.constData(), size_t(bytes)) != 0) {
            if (any)
                finish();
            current = QByteArray(code ? code : "", bytes);
            earliest.clear();
            any = true;
        }
        if (earliestLineDates) {
            const char *datum = reinterpret_cast<const char *>(sqlite3_column_text(row, Datum));
            const int datumBytes = sqlite3_column_bytes(row, Datum);
            if (datumBytes > 0
                && (earliest.isEmpty() || std::string_view(datum, size_t(datumBytes)) < std::string_view(earliest.constData(), size_t(earliest.size()))))
                earliest = QByteArray(datum, datumBytes);
        }
        acc.add(row);
    }
    if (any)
        finish();
    return table;
}

} // namespace osa::documents

namespace osa::documents {

QStringList assetCodes(Session &session)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT DISTINCT sosa FROM ")
                                               + session.store().name(store::Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa"));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

bool assetExists(Session &session, const QString &sosa)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT 1 FROM ") + session.store().name(store::Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 LIMIT 1"));
    st.bind(1, sosa);
    return st.step();
}

} // namespace osa::documents
