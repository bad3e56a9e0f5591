#pragma once

#include <QString>

namespace osa {

class Session;

// Lookups that turn a code into a name or a related code for grid columns, report cells and
// labels. Each one:
//  - answers an argument of blanks only with its own "empty" text, without touching any table
//    (kojagrupa1 has no such test: an empty code is searched like any other);
//  - finds the first record, in the lookup table's current order, whose key equals the argument
//    exactly with trailing blanks ignored (leading blanks count: " 12" is not "12");
//  - honours the filter a screen left on the lookup table's view (a hidden record is not found);
//  - leaves that view on the found record, or past the end (current 0) when nothing was found;
//  - leaves the selected table as it was and writes nothing.
// Results carry the stored texts (right-trimmed); the texts for "not found" and "empty" are
// returned exactly, blanks included, because callers print them as they are.
namespace lookups {

QString kojagrupa(Session &session, const QString &sgra);  // "sgra imegra"
QString kojagrupa1(Session &session, const QString &sgra); // "sgra imegra", empty code searched too
QString kojagrupa2(Session &session, const QString &sgra); // imegra

QString kojiprotukonto(Session &session, const QString &racun); // protukonto; 10 blanks when missing
QString kojiracun(Session &session, const QString &racun);      // trimmed racun, " ", imerac
QString kojiracun2(Session &session, const QString &racun);     // imerac; empty when missing

QString kojiosa(Session &session, const QString &sosa);        // trimmed sosa, " ", imeosa
QString kojiosa1(Session &session, const QString &sosa);       // imeosa
QString kojiosakonto(Session &session, const QString &sosa);   // racun of the asset
// The protukonto of the asset's racun in the chart in use; the racun itself when the chart lacks it.
QString kojiosaprotukonto(Session &session, const QString &sosa);
QString kojiosaizvor(Session &session, const QString &sosa);   // izvor
QString kojiosagrupa(Session &session, const QString &sosa);   // sgra
QString kojanapomena(Session &session, const QString &sosa);   // napomena
// imeosa of the asset whose code is the part of an inventory number before its first "/".
// Sets session.procedura to "KOJIOSA3.start." on entry and "KOJIOSA3.end." on exit.
QString kojiosa3(Session &session, const QString &broj);

QString kojitec(Session &session, const QString &sifratec);  // imetec; "   " for an empty code
QString kojitec1(Session &session, const QString &sifratec); // trimmed sifratec, " ", imetec; " " when empty
// The location of an inventory number as "sifratec imetec". Sets session.procedura to
// "KOJITECAJ3.start." on entry and "KOJITECAJ3.end." on exit.
QString kojitecaj3(Session &session, const QString &broj);

QString kojitem(Session &session, const QString &codedok); // imetem

} // namespace lookups
} // namespace osa
