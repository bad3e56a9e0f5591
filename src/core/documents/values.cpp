#include "documents/values.h"

#include "session/session.h"
#include "store/storedtext.h"
#include "documents/linekind.h"
#include "store/database.h"
#include "store/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace osa::documents {

namespace {

using store::Table;

// a × b of two five-decimal amounts, rounded half away from zero to five decimals: Decimal's
// product, worked out in 64 bits whenever the exact product fits there (every register's amounts).
qint64 product(qint64 a, qint64 b)
{
    qint64 exact;
    if (__builtin_mul_overflow(a, b, &exact) || exact == std::numeric_limits<qint64>::min())
        return (Decimal::fromRaw(a) * Decimal::fromRaw(b)).raw();
    const qint64 magnitude = exact < 0 ? -exact : exact;
    qint64 rounded = magnitude / Decimal::One;
    if (2 * (magnitude % Decimal::One) >= Decimal::One)
        ++rounded;
    return exact < 0 ? -rounded : rounded;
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

    // Column HasWriteOffDate may be read only when korrasjeot is off, as the query does not select
    // it otherwise.
    void add(sqlite3_stmt *row)
    {
        const char *code = reinterpret_cast<const char *>(sqlite3_column_text(row, Codedok));
        const int codeBytes = sqlite3_column_bytes(row, Codedok);
        const LineKind kind = lineKind(code, codeBytes);
        // Leaves the method, not just the switch, so the duguje of an inventory line is not
        // counted either.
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
            // This break leaves the switch alone: the duguje × kol of the skipped disposal is
            // still added below.
            if (excluded || unvalued)
                break;
            const bool hasDate = !m_korrasjeot && sqlite3_column_int(row, HasWriteOffDate) != 0;
            if (disposalCountsInQuantity(m_korrasjeot, hasDate)) {
                m_stanje = checkedSub(m_stanje, kol);
                if (dated)
                    m_stanjedo = checkedSub(m_stanjedo, kol);
            }
            if (dated) {
                // Values fall by a1r and a2r even when the disposal does not count in the
                // quantity; the two decisions are independent.
                m_gross = checkedSub(m_gross, sqlite3_column_int64(row, A1r));
                m_writtenOff = checkedSub(m_writtenOff, sqlite3_column_int64(row, A2r));
            }
            break;
        }
        case LineKind::io:
            // For io lines iznos is taken as the whole amount and is not multiplied by kol.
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
        // Zeroing the sums lets allAssetValues use the same accumulator for the next asset.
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
    // This and the three functions below each run the full query for a single figure; a caller
    // that needs several should take them from one assetValues result.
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

// The one pass over promet behind both forms of allAssetValues().
class ValuePass
{
public:
    static ValueTable read(Session &session, QHash<QString, QDate> *earliestLineDates, bool keepLineDates)
    {
        const bool korr = korrasjeot(session);
        const bool dated = earliestLineDates || keepLineDates;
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
            ValueTable::Entry entry{QString::fromUtf8(current), acc.take(), QDate()};
            if (dated && !earliest.isEmpty())
                if (const QDate d = store::storedDate(std::string_view(earliest.constData(), size_t(earliest.size()))); d.isValid()) {
                    if (earliestLineDates)
                        earliestLineDates->insert(entry.sosa, d);
                    if (keepLineDates)
                        entry.earliestLine = d;
                }
            table.m_entries.push_back(std::move(entry));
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
            if (dated) {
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
        table.ordered();
        return table;
    }
};

namespace {

// Lookups out of code order answered by a search before the table makes its hash.
constexpr qsizetype SearchedLookups = 1024;

} // namespace

void ValueTable::ordered()
{
    // The pass reads the codes in the order of their UTF-8 bytes, and lookups compare QStrings: the
    // two orders part only beyond U+FFFF, and two byte strings that are no valid UTF-8 may read as
    // one text, of which the last read stands (as a hash kept it).
    const auto before = [](const Entry &a, const Entry &b) { return a.sosa < b.sosa; };
    bool strictly = true;
    for (size_t i = 1; i < m_entries.size() && strictly; ++i)
        strictly = before(m_entries[i - 1], m_entries[i]);
    if (strictly)
        return;
    std::stable_sort(m_entries.begin(), m_entries.end(), before);
    std::vector<Entry> kept;
    kept.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (i + 1 == m_entries.size() || m_entries[i].sosa != m_entries[i + 1].sosa)
            kept.push_back(std::move(m_entries[i]));
    m_entries = std::move(kept);
}

const ValueTable::Entry *ValueTable::find(const QString &key) const
{
    const size_t n = m_entries.size();
    const auto code = [&](size_t i) -> const QString & { return m_entries[i].sosa; };
    // In code order: the entry after the last one looked up, that one again, or no entry between them.
    if (m_next < n && code(m_next) == key)
        return &m_entries[m_next++];
    if (m_next > 0 && code(m_next - 1) == key)
        return &m_entries[m_next - 1];
    if ((m_next == n || key < code(m_next)) && (m_next == 0 || code(m_next - 1) < key))
        return nullptr;
    if (m_index.isEmpty() && ++m_misses > SearchedLookups) {
        m_index.reserve(qsizetype(n));
        for (size_t i = 0; i < n; ++i)
            m_index.insert(code(i), qsizetype(i));
    }
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return nullptr;
        m_next = size_t(*it) + 1;
        return &m_entries[size_t(*it)];
    }
    const auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                     [](const Entry &e, const QString &k) { return e.sosa < k; });
    m_next = size_t(it - m_entries.cbegin());
    if (it == m_entries.cend() || it->sosa != key)
        return nullptr;
    ++m_next;
    return &*it;
}

AssetValues ValueTable::value(const QString &sosa) const
{
    const Entry *e = find(store::rightTrimmed(sosa));
    return e ? e->values : AssetValues();
}

AssetValues ValueTable::value(const QString &sosa, QDate *earliestLine) const
{
    const QString key = store::rightTrimmed(sosa);
    const Entry *e = find(key);
    const Entry *dated = key.size() == sosa.size() ? e : find(sosa);
    *earliestLine = dated ? dated->earliestLine : QDate();
    return e ? e->values : AssetValues();
}

const QHash<QString, AssetValues> &ValueTable::all() const &
{
    if (!m_allMade) {
        m_all.reserve(qsizetype(m_entries.size()));
        for (const Entry &e : m_entries)
            m_all.insert(e.sosa, e.values);
        m_allMade = true;
    }
    return m_all;
}

QHash<QString, AssetValues> ValueTable::all() &&
{
    all();
    m_allMade = false;
    return std::move(m_all);
}

ValueTable allAssetValues(Session &session, QHash<QString, QDate> *earliestLineDates)
{
    return ValuePass::read(session, earliestLineDates, false);
}

ValueTable allAssetValues(Session &session, LineDates lineDates)
{
    return ValuePass::read(session, nullptr, lineDates == LineDates::Kept);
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
