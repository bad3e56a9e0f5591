#include "counts/countopening.h"

#include "store/database.h"

namespace osa::counts {

SafetyCopy makeSafetyCopy(Session &session, CountKind kind)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

CountCreation createCount(Session &session, CountKind kind, const documents::NewDocumentFields &fields)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

documents::NewKind newKindOf(CountKind kind)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

CountKind countKindOf(const documents::OpenDocument &doc)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

std::optional<documents::OpenDocument> openCount(Session &session, qint64 temRecno)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

void startCount(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

QString currentLocation(const Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

} // namespace osa::counts
