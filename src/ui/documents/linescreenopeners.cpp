#include "documents/linescreenopeners.h"

#include "counts/countscreens.h"
#include "documents/linescreens.h"

namespace osa::ui {

LineScreenOpeners lineScreenOpeners()
{
    LineScreenOpeners openers;
    openers.acquisition = &openAcquisitionLines;
    // The disposal screen chooses prometrashod or prometrashod1 by the document's code itself.
    openers.disposal = &openDisposalLines;
    openers.disposalByNumber = &openDisposalLines;
    openers.valueCorrection = &openValueCorrectionLines;
    // The count screen chooses prometinv or prometinv1 by the document's code itself.
    openers.count = &openCountLines;
    openers.lineSearch = &openLineSearch;
    return openers;
}

} // namespace osa::ui
