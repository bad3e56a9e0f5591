#pragma once

#include "documents/values.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace osa {
class Session;
namespace store {
class Database;
}
} // namespace osa

namespace osa::documents {

// The earliest acquisition date of an asset, as the asset card and the asset lists print it:
//  1. the earliest datum among the asset's dated lines of any kind;
//  2. replaced by the earliest non-empty datumu of its lines when that is earlier;
//  3. replaced by the earliest datum of the asset's dated lines in the previous installation's
//     promet, when there is one and it holds such lines, even when that date is later;
//  4. empty when none of these gives a date.
// The previous installation is the database of the folder "osakune" beside the working folder
// (in its parent), or else of "osa22"; it is opened read-only on its own connection, once per
// object. A missing or unreadable one is ignored. With `consultPrevious` false step 3 is left out
// (the pages that date an asset from this installation's lines alone).
class AcquisitionDates
{
public:
    explicit AcquisitionDates(Session &session, bool consultPrevious = true);
    ~AcquisitionDates();
    AcquisitionDates(const AcquisitionDates &) = delete;
    AcquisitionDates &operator=(const AcquisitionDates &) = delete;

    // One asset (a screen row or a card).
    QDate of(const QString &sosa);
    // Every asset that has a date, in one pass over each promet (reports over all assets).
    QHash<QString, QDate> all();
    // The same from step 1 already read: the earliest line dates that allAssetValues() gave, so that
    // promet's dates are not read a second time.
    QHash<QString, QDate> all(QHash<QString, QDate> earliestLineDates);

    // Steps 2 to 4 for one asset of a report over all assets, whose step 1 (`earliestLine`) came
    // with its figures (ValueTable::value(sosa, &earliestLine)): what all() gives for `sosa`.
    QDate completed(const QString &sosa, const QDate &earliestLine);

    // The database file of the previous installation that is read; empty when there is none.
    QString previousInstallation() const { return m_previousPath; }

private:
    store::Database *previous();
    QHash<QString, QDate> dates(const std::optional<QString> &sosa);
    // Steps 2 to 4 over the dates of step 1.
    QHash<QString, QDate> completed(QHash<QString, QDate> out, const std::optional<QString> &sosa);

    // The dates of steps 2 and 3 over all assets, read by the first completed(sosa, …).
    struct LaterSteps
    {
        QHash<QString, QDate> inUse;
        QHash<QString, QDate> older;
    };
    LaterSteps laterSteps(const std::optional<QString> &sosa);

    Session &m_session;
    std::optional<LaterSteps> m_allLaterSteps;
    QString m_previousPath;
    std::unique_ptr<store::Database> m_previous;
    bool m_previousTried = false;
};

// The figures of every asset and its acquisition date, promet read once, each date worked out as
// its asset is asked for: what allValuesAndDates() gives, without a table of every asset's dates.
class AssetFigures
{
public:
    explicit AssetFigures(Session &session, bool consultPrevious = true);
    // The figures of `sosa` (ValueTable::value), its acquisition date into `acquired`.
    AssetValues value(const QString &sosa, QDate *acquired);

private:
    AcquisitionDates m_dates;
    ValueTable m_values;
};

// allAssetValues(session) and AcquisitionDates(session, consultPrevious).all(), promet read once.
struct ValuesAndDates
{
    ValueTable values;
    QHash<QString, QDate> dates;
};
ValuesAndDates allValuesAndDates(Session &session, bool consultPrevious = true);

// AcquisitionDates(session).of(sosa).
QDate earliestAcquisitionDate(Session &session, const QString &sosa);

} // namespace osa::documents
