#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
namespace store {
class Settings;
}
} // namespace osa

namespace osa::reports {

// The name filter of the inventory list on one list: texts looked for anywhere in an asset's name,
// without surrounding blanks and ignoring case. With a first text an asset passes when its name
// holds it and, by the join, also the second ("I"), or either of them ("ILI"), or not the second
// ("OSIM"); an empty second text adds nothing. With only the second text given, the first takes
// its value and the second stays in force (so "OSIM" lets nothing pass).
struct NameFilter
{
    enum Join { And = 1, Or = 2, Except = 3 };

    QString first;
    QString second;
    int join = And;

    static NameFilter fromTexts(const QString &first, const QString &second, int join);
    bool isEmpty() const { return first.isEmpty(); }
    bool matches(const QString &name) const;
    // "ispis OSA koje u nazivu imaju: " with the texts and the join word.
    QString title() const;
};

// The choices of the dialog `inventurneliste2`, as the settings hold them.
struct OneListOptions
{
    bool quantities = false;        // korkoli 1 "sa količinama"
    bool withoutDate = false;       // korbezdatuma
    bool byName = false;            // korredoslijedinv 2
    bool withLocations = false;     // korsalokacijama
    NameFilter filter;              // korfilimeosa1, korfilimeosa2, korfildaliimeosa1
    bool acquisitionValues = true;  // korispnab2
    bool writtenOffValues = false;  // korispotp2
    bool presentValues = false;     // korispsad2
    bool notes = false;             // kornapo
    int signatures = 1;             // korinvpotpis: 1 commission, 2 none, 3 "zadužio / ravnatelj"

    static OneListOptions fromSettings(const store::Settings &settings);
};

// "inventura2.html": every asset on hand that passes the name filter, in one table with its
// values at session.datdo, optionally broken down by location, with the totals and signatures
// the options ask for. Opens no viewer.
WriteResult writeOneList(Session &session);
// Writes it and opens it with `korpr_inv2`; a page that could not be written is shown as a message.
WriteResult printOneList(Session &session);

// "inventura2a.html": a flat table of every asset on hand per location row, with the asset's
// values at session.datdo in proportion to the row's quantity, and a row for what no location
// holds. Always the full grid; no organisation lines, title or totals. Opens no viewer.
WriteResult writeFlatTable(Session &session);
WriteResult printFlatTable(Session &session); // viewer korpr_inv2

} // namespace osa::reports
