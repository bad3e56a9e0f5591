#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::reg {

// The pages of location assignment and inventory numbers. The write… functions open nothing (the
// command line and tests use them); the print… functions then open the page, or say why it could
// not be written.

// "lokacija.html", the assets at one location: page title the location's name; in bold the code,
// " - " and the name; "Zadužen-a: " and the person in bold when there is one; a table in the style
// of `korcrte` (Po., šifra, naziv, količina, stanje, inv. brojevi) with one row per row of the
// location with a quantity, in asset-code order; the quantity by zarez3, centred, then twenty
// underscores to write the counted quantity in, then the asset's numbers there (kojibrojevi).
WriteResult writeLocationPage(Session &session, const QString &sifratec);
WriteResult printLocationPage(Session &session, const QString &sifratec); // viewer korpr_tko

// "osalokacija.html", one asset's locations: no stylesheet; organisation lines, the code and name
// in bold; a table of light grey horizontal rules in small print (Po., šifra, naziv, količina,
// stanje, inv. brojevi), one row per location row with a quantity, in location-code order; below
// it the date, "@" and the time.
WriteResult writeAssetLocationsPage(Session &session, const QString &sosa);
WriteResult showAssetLocationsPage(Session &session, const QString &sosa); // the desktop's program

// "invbrojevi.html", one asset's numbers in number order (Po., broj, šifra, naziv), with the date
// and time below.
WriteResult writeAssetNumbersPage(Session &session, const QString &sosa);
WriteResult showAssetNumbersPage(Session &session, const QString &sosa);

// "invbrojevi1.html", the numbers at one location that are not disposed, in number order (Po.,
// broj, naziv of the asset, empty when the asset does not exist), with the person in charge.
WriteResult writeLocationNumbersPage(Session &session, const QString &sifratec);
WriteResult showLocationNumbersPage(Session &session, const QString &sifratec);

} // namespace osa::reg
