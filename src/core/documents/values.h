#pragma once

#include "common/decimal.h"
#include "store/storedtext.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace osa {
class Session;
}

namespace osa::documents {

// The quantity and values of one asset, worked out from its lines in `promet`:
//   stanje      pr quantities less the disposal quantities that count (no date limit);
//   stanjedo    the same over lines dated on or before the cut-off;
//   nabavnado   Σ kol × iznos of pr lines − Σ a1r of ra lines + Σ iznos of io lines, dated;
//   otpisanodo  Σ duguje × kol of every line except in lines − Σ a2r of ra lines, dated.
// Each product is rounded to five decimals before it is summed; sums of five-decimal values are
// exact, so the differences need no further rounding. Lines marked deleted never count, nor do
// inventory (in) lines; codes are compared in full; an empty date is earlier than every date.
struct AssetValues
{
    Decimal stanje;
    Decimal stanjedo;
    Decimal nabavnado;
    Decimal otpisanodo;

    // The present value at the cut-off: nabavnado − otpisanodo.
    Decimal sadasnja() const { return nabavnado - otpisanodo; }
    bool operator==(const AssetValues &) const = default;
};

// The setting `korrasjeot`; on while the settings do not hold it.
bool korrasjeot(const Session &session);

// One asset (a screen row). The cut-off is session.datdo as it is at the call; korrasjeot likewise.
// Reads promet set-wise: the views of every table stay as they were.
AssetValues assetValues(Session &session, const QString &sosa);
Decimal stanje(Session &session, const QString &sosa);
Decimal stanjedo(Session &session, const QString &sosa);
Decimal nabavnado(Session &session, const QString &sosa);
Decimal otpisanodo(Session &session, const QString &sosa);

// The same figures of one asset at the cut-off `cutoff` (not session.datdo) as if the disposal
// lines of the document `codedok`, and the other disposal lines not valued yet (a1r + a2r zero),
// did not exist for the quantities and for a1r / a2r (their duguje × kol still counts). This is
// what the disposal valuation divides: the stock and values before that document on its date, the
// same whichever disposal is valued first.
AssetValues assetValuesBefore(Session &session, const QString &sosa, const QString &codedok, const QDate &cutoff);

// Every asset with lines, in one pass over promet (reports and runs). Gives exactly what
// assetValues() gives for each code; a code without lines reads as all zeros.
//
// The figures are held in code order as the pass reads them, so a report that looks its assets up
// in about that order finds each next to the one before; other lookups go through a search, and
// after many of those through a hash made once. A table is read by one thread at a time.
class ValueTable
{
public:
    AssetValues value(const QString &sosa) const;
    // The same, and the earliest datum among the lines of exactly the code `sosa` (empty dates left
    // out), as allAssetValues(session, &dates) keys it: invalid when there is none, or when the
    // table was read without them.
    AssetValues value(const QString &sosa, QDate *earliestLine) const;
    bool contains(const QString &sosa) const { return find(store::rightTrimmed(sosa)) != nullptr; }
    const QHash<QString, AssetValues> &all() const &;
    // On a temporary table (`for (… : allAssetValues(s).all())`) the figures are moved out, so the
    // loop never reads a table already destroyed.
    QHash<QString, AssetValues> all() &&;
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    friend class ValuePass;

    struct Entry
    {
        QString sosa;
        AssetValues values;
        QDate earliestLine;
    };
    const Entry *find(const QString &key) const;
    void ordered();

    std::vector<Entry> m_entries; // ascending by code, each code once
    // Where the last lookup ended, how many lookups missed the entry after it, and the hash made
    // once they are many.
    mutable size_t m_next = 0;
    mutable qsizetype m_misses = 0;
    mutable QHash<QString, qsizetype> m_index;
    mutable QHash<QString, AssetValues> m_all;
    mutable bool m_allMade = false;
};

// Whether the pass keeps each asset's earliest line datum in the table (ValueTable::value(sosa, &d)).
enum class LineDates { Left, Kept };

// With `earliestLineDates`, the same pass also gives every asset's earliest datum among its lines of
// any kind (empty dates left out; deleted lines never), the first step of AcquisitionDates, so that
// a report needing both reads promet once.
ValueTable allAssetValues(Session &session, QHash<QString, QDate> *earliestLineDates = nullptr);
ValueTable allAssetValues(Session &session, LineDates lineDates);

// The codes of the assets (not deleted), in code order, each once.
QStringList assetCodes(Session &session);
// Whether an asset (not deleted) has the code `sosa`, exactly.
bool assetExists(Session &session, const QString &sosa);

} // namespace osa::documents
