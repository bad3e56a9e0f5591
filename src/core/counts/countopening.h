#pragma once

#include "documents/documentheader.h"
#include "documents/register.h"

#include <QString>

namespace osa {
class Session;
}

namespace osa::counts {

// The two kinds of inventory count: by asset code (`prometinv`) and by inventory number
// (`prometinv1`, "*" in position 8 of the code).
enum class CountKind { ByCode, ByNumber };

// The safety copy of the location assignments (ByCode, table `tkokamo`) or of the inventory
// numbers (ByNumber, table `brojevi`) made before a count is opened: a small database file in the
// working folder named "tkokamo" or "brojevi", a unique stamp and ".db", holding that one table,
// every record of it (deleted ones with their flag) and nothing else.
struct SafetyCopy
{
    QString path;  // absolute path of the copy; empty when it could not be made
    qint64 rows = 0;
    QString error; // the Croatian message of why not; empty on success
    bool ok() const { return error.isEmpty() && !path.isEmpty(); }
};

// Makes the copy and checks it before anything else is changed: the copy is written beside its
// name, closed, opened again read-only and its row count compared with the table's; only a copy
// that passes gets its name in the folder. A copy that cannot be made or does not check leaves no
// file and says why ("Sigurnosna kopija … nije napravljena: …"). Outside any transaction (the
// table is attached under its own name for the copy). Writes only the new file.
SafetyCopy makeSafetyCopy(Session &session, CountKind kind);

struct CountCreation
{
    bool created = false;
    documents::UserMessage message; // why nothing was created; empty when created or when "OK" did nothing
    qint64 broj = 0;
    QString codedok;
    qint64 temRecno = 0;
    qint64 lines = 0;      // lines the count got
    SafetyCopy safetyCopy; // the copy made before the count (its path stays in the folder)
};

// "OK" of the dialog "nova inventura" (the register's "inventura po šiframa" / "inventura po
// inv.brojevima"): an empty number (unless proposeNumber) does nothing; a date outside
// documents::isDocumentDate is refused. Otherwise:
//  1. the views (filters) on osa, promet and tkokamo are removed;
//  2. the safety copy is made and checked (makeSafetyCopy); when it cannot be made nothing is
//     written and `message` says why (title "inventura");
//  3. in one immediate write transaction the header is inserted by documents::insertDocumentHeader
//     ("Broj već postoji." and the rest with nothing written; the copy is then removed again) and
//     the lines are built:
//     ByCode: one line per location assignment of tkokamo (not deleted) with its sosa, imeosa,
//     sifratec and kol; then, for every asset of osa whose stock q (documents::stanje) is not zero,
//     a line of kol q (no assignment) or q − Σ kol of its assignments when that differs (negative
//     when more is assigned than in stock), without location; every line gets the document code,
//     its record number as line key, `kolinv` = `kol` and the document date;
//     ByNumber: one line per inventory number of brojevi without a disposal date (not deleted)
//     with its broj, sosa, imeosa, sifratec and kol, `je` true, `kolinv` and `jeinv` empty, the
//     document code, its record number as key and the document date;
//     in both, `printaj1` is true on the lines at a location ticked in tecaj (the ticks stay
//     from one count to the next), so that with nothing ticked the grid is empty until a location
//     is ticked or "prikaži sve" is set;
//  4. the document is opened as documents::openDocument opens it (session.doc.open, the current
//     location the first ticked one, see startCount) and the shown lines are set (showCountLines).
// Inventory lines never change an asset's quantity or value. A database failure propagates as
// StoreError after the rollback, with no document and no line written.
CountCreation createCount(Session &session, CountKind kind, const documents::NewDocumentFields &fields);

// The register's NewKind of a count kind and back (Count / CountByNumber).
documents::NewKind newKindOf(CountKind kind);
CountKind countKindOf(const documents::OpenDocument &doc);

// The opening step of an existing count document ("otvori"), as documents::openDocument does it
// for the kind `in` (its lines without an asset code deleted, session.doc.open filled), then
// startCount and showCountLines. None for a record that is missing, deleted or not a count.
std::optional<documents::OpenDocument> openCount(Session &session, qint64 temRecno);

// The record of the count document numbered `brojtem` (the first in entry order when several
// documents carry the number); 0 when no count document has it.
qint64 countRecno(Session &session, qint64 brojtem);

// The first location ticked for the count screens (`printaj1`, code order), or the first of the
// location list when none is (empty without locations), becomes the current location,
// session.counts.sifratec, and the current record of the tecaj view.
void startCount(Session &session);

// The current location of the open count (session.counts.sifratec; empty when there is none).
QString currentLocation(const Session &session);

} // namespace osa::counts
