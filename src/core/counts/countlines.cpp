#include "counts/countlines.h"
#include "store/filter.h"

#include "store/database.h"

namespace osa::counts {

bool showAllLines(const Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

bool orderedByCode(const Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

void showCountLines(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

store::Filter shownLinesFilter(const Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

std::vector<qint64> shownLines(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

bool setLocationTick(Session &session, qint64 tecajRecno, bool ticked)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

void setShowAll(Session &session, bool on)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

void setCountOrder(Session &session, bool byCode)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

int markShownLines(Session &session, bool ticked)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

int deleteTickedLines(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

bool deleteNumberLine(Session &session, qint64 line)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

bool anyTickedAtCurrent(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

MoveResult moveTickedLines(Session &session, const QString &target)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

MoveResult moveTickedLinesAsked(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

int clearCounts(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

int clearCountsAsked(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 addAssetLine(Session &session, const QString &sosa)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 pickAssetLine(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 addNumberLine(Session &session, const QString &broj)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 pickNumberLine(Session &session)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

QString assetCodeOfNumber(const QString &broj)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

bool completeCountLine(Session &session, qint64 line)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

QString writeBackQuestion(WriteBack which)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 writeBack(Session &session, const QString &codedok, WriteBack which)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

qint64 writeBackAsked(Session &session, WriteBack which)
{
    throw store::StoreError(QStringLiteral("Nije dovršeno."));
}

} // namespace osa::counts
