#pragma once

#include "common/decimal.h"
#include "common/writeresult.h"
#include "reports/inventorydata.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace osa {
class Session;
namespace store {
class Settings;
}
} // namespace osa

namespace osa::reports {

// The choices of the dialog `inventurneliste`, as the settings hold them.
struct LocationListOptions
{
    CodeRange range;                 // korsifratecod, korsifratecdo ("početka", "kraja" or empty: no bound)
    bool quantities = false;         // korkoli 1 "sa količinama"
    bool pagePerList = false;        // korispinvstr
    bool unassigned = true;          // korispinvneras
    bool acquisitionValues = true;   // korispnab
    bool presentValues = true;       // korispsad
    bool notes = false;              // kornapo
    bool inventoryNumbers = false;   // korispinvbr
    int signatures = 1;              // korinvpotpis: 1 under every list, 2 closing page with the total, 3 only at the end
    bool inChargeSignatures = false; // korinvpotpiszadrav
    bool byName = false;             // korredoslijedinv 2

    static LocationListOptions fromSettings(const store::Settings &settings);
};

// The texts the range boxes show for "no bound".
QString rangeStartText(); // "početka"
QString rangeEndText();   // "kraja"

// The codes the range boxes offer: locations with a record in `tecaj` and at least one row in
// `tkokamo`, in ascending order of the code's numeric value.
QStringList locationRangeCodes(Session &session);

// Told the code and name of each asset while the closing page's total is summed.
using Progress = std::function<void(const QString &sosa, const QString &imeosa)>;

// "inventura.html": one list per location of the range (the distinct codes of `tkokamo`, compared
// and ordered as text) with the rows of its assets, the unassigned assets, and the closing page,
// by the options in the settings; values at session.datdo. When the range holds no location the
// prompter says so and the page holds the one list of the empty location code. The page replaces
// the previous one only when all of it was written. Opens no viewer.
WriteResult writeLocationLists(Session &session, const Progress &progress = {});
// Writes the page and opens it with the viewer `korpr_inv`; a page that could not be written is
// shown as a message.
WriteResult printLocationLists(Session &session, const Progress &progress = {});

// The total value of the closing page: over every asset code of `osa`, (acquired − disposed
// quantity, every line) × the price of its first acquisition line, rounded to 2 decimals, plus
// its value corrections.
Decimal closingTotal(Session &session, const Progress &progress = {});

} // namespace osa::reports
