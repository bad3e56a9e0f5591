#include "counts/countreading.h"

#include "store/database.h"

namespace osa::counts {

QString appliedSummary(const CountApplied &applied)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

CountApplied applyScannerText(Session &session, const QString &text, const ReadProgress &progress)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

CountApplied applyCountFile(Session &session, const QByteArray &bytes, const ReadProgress &progress)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

CountApplied applyCountFileAt(Session &session, const QString &path, const ReadProgress &progress)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

QString countFileFolder(const Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

} // namespace osa::counts
