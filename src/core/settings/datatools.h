#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace osa {
class Session;
}

namespace osa::settings {

// The repair tools of the settings screen's page "alati". Each runs over the shared tables as one
// transaction: a failure part-way leaves every table as it was. Records a check removes are marked
// deleted; location rows carry the date in `datdel` and the reason in `stodel`, and a row that
// replaces one carries the computer's network address in `mojmac` and the moment in `kada`.
// Messages go through the prompter after the transaction has committed, in the order they arose.

// Called with the asset code being processed (the screen shows it in its caption).
using Progress = std::function<void(const QString &sosa)>;

struct ToolResult
{
    QStringList messages; // what was shown besides the closing "Gotovo.", in order
    int removed = 0;      // records marked deleted
    int added = 0;        // records appended
};

// `kada` of a replacing row: day/month/four-digit year, a blank, hh:mm:ss.
QString stampText(const QDateTime &moment);

// "provjera stanja po lokacijama". Pass 1 over every location row: the asset's `erbe` is copied in;
// a row holding more than the asset's current quantity b goes ("stanje u lok " + location +
// " manje od ukupnog stanja") and, when b is above 0, is replaced by a copy holding b. Pass 2 over
// every asset whose location rows hold more than its quantity s: a single row goes
// ("NAVIR.m.kol>m.stanje") and is replaced by one holding s when s > 0; several rows all go
// ("NAVIR.m.stanje<=0") when s <= 0, otherwise CODE + " - previše raspoređenih." is shown and they
// stay. Ends with "Gotovo.".
ToolResult checkLocations(Session &session, const Progress &progress = {});

// "generiranje inventurnih brojeva": numbers without number text or asset go; an asset with no
// quantity loses its location rows and numbers; one with fewer numbers in use (not disposed) than
// whole pieces gets the missing ones after its highest serial (without location and quantity); one
// with more gets the surplus warning (nothing goes); then its location rows take unplaced numbers
// by serial up to their quantities, the numbers' quantities untouched. Unplaced numbers stay. No
// closing message.
ToolResult generateAllNumbers(Session &session, const Progress &progress = {});

// "provjera stanja po inventurnim brojevima": an asset whose numbers' quantities add up to more
// than its quantity s loses all its numbers when s <= 0; otherwise CODE + " - previše
// raspoređenih." is shown. Ends with "Gotovo.".
ToolResult checkNumbers(Session &session, const Progress &progress = {});

} // namespace osa::settings
