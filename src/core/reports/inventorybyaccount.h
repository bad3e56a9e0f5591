#pragma once

#include "common/writeresult.h"
#include "reports/inventorydata.h"

namespace osa {
class Session;
namespace store {
class Settings;
}
} // namespace osa

namespace osa::reports {

// The choices of the dialog `inventurneliste3`, as the settings hold them.
struct AccountListOptions
{
    CodeRange range;               // korracunod, korracundo; both ends always bound (two empty ones hold no account)
    bool quantities = false;       // korkoli 1 "sa količinama"
    bool pagePerList = false;      // korispinvstr
    bool acquisitionValues = true; // korispnab3
    bool notes = false;            // kornapo
    bool byName = false;           // korredoslijedinv 2

    static AccountListOptions fromSettings(const store::Settings &settings);
};

// "inventura.html" by account: one list per acquisition account of `osa` within the range
// (compared and ordered as text), each with its assets on hand, their value (quantity × unit
// price), the total and the commission's signatures. When the range holds no account the prompter
// says so and the page holds the one list of the empty account. Opens no viewer.
WriteResult writeAccountLists(Session &session);
// Writes it and opens it with `korpr_inv3`; a page that could not be written is shown as a message.
WriteResult printAccountLists(Session &session);

} // namespace osa::reports
