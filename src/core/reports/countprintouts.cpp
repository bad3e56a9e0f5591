#include "reports/countprintouts.h"

#include "store/database.h"

namespace osa::reports {

WriteResult writeCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

WriteResult printCountPrintout(Session &session, const documents::OpenDocument &doc, bool differences)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

QString countPrintoutName()
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

} // namespace osa::reports
