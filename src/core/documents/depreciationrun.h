#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::documents {

// The yearly rate of a depreciation group in percent; 0 for an empty code or a code of no group.
// Like the lookups it finds the first group in the current order of the groups' view and honours a
// filter left on it; it does not move that view.
Decimal kojastopa(Session &session, const QString &sgra);

// The date from which an asset is depreciated: datumu of its first acquisition (pr) line in entry
// order, or that line's datum when datumu is empty. Empty for an empty code or an asset without
// acquisition lines.
QDate kojidatumu(Session &session, const QString &sosa);

// The depreciation document the run writes into.
struct DepreciationTarget
{
    QString codedok;
    QDate datum;     // the document date: the cut-off of every sum and the date of every line
    int godamo = 0;  // the year of depreciation
    QString naziv;   // the document's description, copied onto every line
};

struct DepreciationRunResult
{
    int lines = 0;  // lines written (asset lines and value-correction lines)
    int assets = 0; // assets that received at least one line
    Decimal total;  // Σ kol × duguje of the lines written, each product rounded to five decimals
    QStringList skipped; // one line per group whose assets got no line: its stored rate is out of range
};

// The straight-line depreciation of every asset in stock, written as lines of `target`:
// for each asset of osa in code order whose stock (stanje) is not zero, one line for the asset
// (kol = stock, duguje = depreciation of one unit, iznos = gross value at the document date,
// stopagra = rate) and one line per value correction (kol 1, duguje its depreciation, iznos its
// amount). No line takes the value written off above the gross value: the asset's line stops at
// what is left of the lower of the acquisition and the gross value, and the correction lines, in
// entry order, at what is left after the lines before them. Sums read one pass over promet. All lines are written in one transaction (a savepoint
// inside the caller's); on failure nothing is written and StoreError propagates.
// Sets session.datdo to the document date when the lines are written.
DepreciationRunResult runDepreciation(Session &session, const DepreciationTarget &target);

// Σ kol × duguje over the lines of a document, each product rounded to five decimals.
Decimal documentTotal(Session &session, const QString &codedok);

} // namespace osa::documents
