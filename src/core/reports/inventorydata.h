#pragma once

#include "common/decimal.h"
#include "documents/values.h"
#include "common/pagecell.h"
#include "common/writeresult.h"

#include <QDate>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace osa {
namespace documents {
class AcquisitionDates;
}
class PageWriter;
class Session;
namespace store {
class Database;
}
} // namespace osa

namespace osa::reports {

// The records and figures the inventory lists print, each read in one set-wise pass: none of them
// looks at the filters screens left on the views, and none moves a view.

// One asset record of `osa`.
struct AssetRecord
{
    QString sosa; // as stored
    QString imeosa;
    QString napomena;
    QString racun;
    QString sgra;
    bool negativeCode = false; // the code's numeric value is below zero (made below the lowest code)

    // The code as the lists show it: empty for a negative code.
    QString shownCode() const { return negativeCode ? QString() : sosa; }
};

// The assets of `osa` not deleted, in an order of the table ("sosa", "imeosa", "valsosa"; any
// other name: entry order); with `accounts`, only those whose `racun` is one of them exactly.
// find() gives the first record of a code in entry order among those read, as a lookup from the
// top of the table finds it; it and firstOfCode() answer only with `ByCode` among the fields, which
// costs a table of the codes. A field left out of `fields` reads as empty.
class AssetRecords
{
public:
    enum Field { Notes = 1, Account = 2, Group = 4, ByCode = 8 };

    AssetRecords(Session &session, const QString &order, int fields,
                 const std::optional<QStringList> &accounts = std::nullopt);
    // The same from the table `table` (the register's name of `osa`) of the connection `db`.
    AssetRecords(store::Database &db, const QString &table, const QString &order, int fields,
                 const std::optional<QStringList> &accounts = std::nullopt);

    const std::vector<AssetRecord> &inOrder() const { return m_records; }
    const AssetRecord *find(const QString &sosa) const;
    // The first record of the code of a record read (the record itself when find() knows no
    // record of its code); no lookup where no code has two records.
    const AssetRecord &firstOfCode(const AssetRecord &record) const
    {
        if (m_first.size() == qsizetype(m_records.size()))
            return record;
        const AssetRecord *first = find(record.sosa);
        return first ? *first : record;
    }

private:
    std::vector<AssetRecord> m_records;
    QHash<QString, qsizetype> m_first;
};

// What the inventory lists take from an asset's lines besides stanje, nabavnado and otpisanodo:
// every line not deleted counts, whatever its date and whatever `korrasjeot` says.
struct LineFacts
{
    Decimal firstPrice;     // iznos of the asset's first acquisition line in entry order; 0 with none
    Decimal corrections;    // Σ iznos of its value-correction lines
    Decimal netQuantity;    // Σ kol of its acquisition lines − Σ kol of all its disposal lines
    QDate firstAcquisition; // the earliest non-empty datum of its acquisition lines

    // The unit price P: the first acquisition price plus the value corrections.
    Decimal unitPrice() const { return firstPrice + corrections; }
};

// Runs `read` on another thread, with a read-only connection of its own to the session's register
// file (store::sideReader), while `work` runs on this one, and waits for both; where there can be
// none (a register in memory, a transaction open on the session's connection), `read` runs on the
// session's connection after `work`. A failure of either is thrown here once both have ended.
void readAlongside(Session &session, const std::function<void(store::Database &)> &read,
                   const std::function<void()> &work);

// The facts of every asset with lines, by code, in one ordered pass over `promet`.
QHash<QString, LineFacts> allLineFacts(Session &session);

// A table of the whole register's figures reduced to the records', parallel to inOrder(), so that a
// page that needs several such tables holds one at a time and looks none up per row.
std::vector<documents::AssetValues> recordValues(const AssetRecords &assets, const documents::ValueTable &values);
// Each record's figures, parallel to inOrder(), and with `dates` its acquisition date as
// AcquisitionDates::all() gives it for the record's code exactly. The dates come from a table read
// with LineDates::Kept, so no table of every asset's dates is made.
struct RecordFigures
{
    std::vector<documents::AssetValues> values;
    std::vector<QDate> dates; // empty without `dates`
};
RecordFigures recordFigures(const AssetRecords &assets, const documents::ValueTable &values,
                            documents::AcquisitionDates *dates);
// What `fact` takes from each record's LineFacts (those of its code exactly).
template<typename F>
auto recordFacts(const AssetRecords &assets, Session &session, F fact)
{
    const QHash<QString, LineFacts> facts = allLineFacts(session);
    std::vector<decltype(fact(LineFacts()))> out;
    out.reserve(assets.inOrder().size());
    for (const AssetRecord &a : assets.inOrder())
        out.push_back(fact(facts.value(a.sosa)));
    return out;
}

// A location record of `tecaj` (the first of its code in entry order).
struct LocationRecord
{
    QString imetec;
    QString zaduzen;
};
QHash<QString, LocationRecord> locationRecords(Session &session);

// The inventory numbers (`broj` as stored) of every asset at every location, in the current order
// of the `brojevi` view; a disposed number is no piece on hand and is not among them.
class NumbersByPlace
{
public:
    explicit NumbersByPlace(Session &session);
    QStringList of(const QString &sosa, const QString &sifratec) const { return m_numbers.value(key(sosa, sifratec)); }

private:
    static QString key(const QString &sosa, const QString &sifratec);
    QHash<QString, QStringList> m_numbers;
};

// `kojibrojevi` as the lists print it: trimmed numbers joined by ", ", cut to 250 characters.
QString joinedNumbers(const QStringList &numbers);

// A range of codes compared as text, without surrounding blanks: "1" to "3" holds 1, 12, 2 and 3
// but not 31. An open end has no bound.
struct CodeRange
{
    QString from;
    QString to;
    bool fromOpen = false;
    bool toOpen = false;

    bool contains(const QString &code) const;
    // Both ends bounded and the first after the last: nothing can lie between.
    bool isReversed() const;
};

// The message for a range that holds no code; `what` names the codes ("lokacija", "konta").
QString emptyRangeMessage(const CodeRange &range, const QString &what);

// " na dan dd/mm/yyyy", or nothing for an empty date.
QString onDate(const QDate &date);
// A line of n underscores (for the counted quantity and for signatures).
QString underscores(int n);

// The header cells of a list: the headings whose flag is true, in order.
QList<Cell> headings(std::initializer_list<std::pair<QString, bool>> columns);

// After writeX(): opens the page written with the viewer of `viewerSetting`, or shows why it could
// not be written. Returns `written`.
WriteResult openWritten(Session &session, const WriteResult &written, const QString &viewerSetting);

// Page pieces the lists share (fixed markup).
void lineBreaks(PageWriter &page, int count);
// A borderless table of three equal cells, 28 underscores over "predsjednik", "član", "član".
void commissionSignatures(PageWriter &page);
// A borderless table: 28 underscores over "zadužio", an empty cell, 28 underscores over "ravnatelj".
void inChargeSignatures(PageWriter &page);

} // namespace osa::reports
