#pragma once

#include "common/prompter.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::codelists {

// The rules of the location code list (table `tecaj`; in the books mode the same list holds
// authors). Messages carry the title "usluge". Every change is one transaction.

// The caption of the locations screen: "lokacije", or "pisci" in the books mode (korosk = 2).
QString locationsCaption(const Session &session);

// "OK" of the new-location dialog. An empty code does nothing. When a location's trimmed code
// equals the trimmed new code: "Šifra već postoji." and nothing is added. Otherwise the location is
// added and made current, `okej` is set, and true tells the dialog to close.
bool addLocation(Session &session, const QString &code, const QString &name);

// Leaving the code cell of location `recno`, whose code was `oldCode` on entering the cell and is
// `newCode` now (the grid may already have written it). When they differ, asks "Želite li stvarno
// promijeniti šifru OLD u NEW?" (No by default). Yes: the location and every `tkokamo` and
// `brojevi` record with the old code take the new one, whatever filter those tables carry
// (document lines keep the old code). No, or an empty new code ("Prazna šifra.", nothing asked):
// the location keeps its old code.
// Returns true when the new code was taken.
bool changeLocationCode(Session &session, qint64 recno, const QString &oldCode, const QString &newCode);

// Deletes location `recno` after the confirmation "Zaista želite poništiti lokaciju NAME ?": every
// location with its code and every `tkokamo` record with that code go; inventory numbers and
// document lines stay. The view then stands on the nearest remaining location.
bool deleteLocation(Session &session, qint64 recno);

// Rows (code + " " + name, code), ordered by code, of the locations whose trimmed code contains
// the trimmed `code` and whose trimmed, upper-cased name contains the trimmed, upper-cased `name`.
// An empty text imposes no condition; both empty give no rows.
PickList searchLocations(Session &session, const QString &code, const QString &name);

// The search of the screen: searchLocations, then the common ending (pick dialog "trazi2tecaj").
// Returns the record made current, 0 when none was.
qint64 findLocation(Session &session, const QString &code, const QString &name);

} // namespace osa::codelists
