#pragma once

#include "common/writeresult.h"
#include "session/opendocument.h"

#include <QString>
#include <vector>

namespace osa {
class Session;
}

namespace osa::reports {

// The printouts of one document, each through the page writer with the head title "knjizenje" and
// the document's heading under the organisation lines. Every page is written whole or not at all
// (a page that cannot be written leaves the previous file); the views of promet keep their filter
// and are left in the order sosa.
//
// Depreciation ("promet.html"): the lines by depreciation account with the document total, then
// the recapitulations by depreciation account, by acquisition account and by funding source. The
// funding source of every line is first set to its asset's (a line whose asset is missing keeps
// its own), in one transaction.
WriteResult writeDepreciationPrintout(Session &session, const documents::OpenDocument &doc);
// Disposal ("promet.html"): first the disposal valuation of the document at session.datdo
// (valueDisposal: racun1 from the asset's account, a1r / a2r of every line with a quantity that is
// not frozen, izvor from the asset, all in one transaction); then the lines with a quantity and
// the recapitulations by acquisition account, depreciation account and funding source over all
// the document's lines.
WriteResult writeDisposalPrintout(Session &session, const documents::OpenDocument &doc);
// Acquisition ("prometprimka.html"): the lines with an asset by asset code, with the document's
// three totals rounded to cents. Writes no table.
WriteResult writeAcquisitionPrintout(Session &session, const documents::OpenDocument &doc);
// Value correction ("prometio.html"): the lines with an asset by depreciation account, in the
// smallest font, with the sum of their amounts. Writes no table.
WriteResult writeValueCorrectionPrintout(Session &session, const documents::OpenDocument &doc);

// Whether the document's kind has one of the four printouts above (pr, ra, am, io).
bool hasPrintout(const documents::OpenDocument &doc);
// The printout of the document's kind; another kind is refused with a message and writes nothing.
WriteResult writeDocumentPrintout(Session &session, const documents::OpenDocument &doc);
// Writes it and opens it with the viewer `korpr_prom`; a page that cannot be written is shown.
WriteResult printDocumentPrintout(Session &session, const documents::OpenDocument &doc);

// The documents of the register (not deleted) that carry the number `brojtem`, in entry order.
std::vector<documents::OpenDocument> documentsNumbered(Session &session, qint64 brojtem);

} // namespace osa::reports
