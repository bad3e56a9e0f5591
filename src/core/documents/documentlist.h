#pragma once

#include "common/prompter.h"
#include "common/writeresult.h"

#include <QDate>
#include <QString>

namespace osa {
class Session;
}

namespace osa::documents {

// The documents (not deleted) with the number `brojText` when only it is filled, of the date
// `datum` when only it is filled, meeting both when both are: rows "broj datum" keyed by the
// record number, ordered by number. Nothing filled, or a number that is no number: no row.
PickList searchDocuments(Session &session, const QString &brojText, const QDate &datum);

// "OK" of `trazitem`: no hit "Nema pronađenih." (title "temeljnice"); one hit becomes the current
// document of the register; several open the pick dialog `trazi2tem` and the chosen one becomes
// current ("X" leaves the register where it was). Returns the current record afterwards.
qint64 findDocument(Session &session, const QString &brojText, const QDate &datum);

// The page "temeljnice.html": every document in number order with its line count and the sums
// Σ kol × iznos ("iznos"), Σ kol × duguje ("otpisano", products rounded to five decimals) and their
// difference ("saldo"), and a total row. The register's view keeps its order and stands on its
// first document afterwards.
WriteResult writeDocumentList(Session &session);
// The same, then the page opened in the viewer of `korpr_tem`; a failed write is shown.
WriteResult printDocumentList(Session &session);

} // namespace osa::documents
