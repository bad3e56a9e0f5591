#pragma once

#include "common/decimal.h"
#include "common/pagecell.h"
#include "reports/balance.h"
#include "store/database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace osa {
class PageWriter;
}
namespace osa::documents {
class AcquisitionDates;
}
namespace osa::store {
class ChangeMark;
}

namespace osa::reports {

// One asset as the balances list it: its record and its quantity and values at the cut-off
// (A and W at five decimals), taken from the one pass over promet.
struct BalanceAsset
{
    qint64 recno = 0;
    QString sosa;
    QString imeosa;
    QString racun;
    QString sgra;
    QString izvor;
    Decimal q;
    Decimal a;
    Decimal w;
    Decimal storedA; // iznos and ispravak as the asset holds them
    Decimal storedW;
    QDate acquired; // read only when the balance prints it
    bool onHand() const { return !q.isZero(); }
};

// Every asset of the register (no filter, not deleted) in the current order of the asset table,
// with its figures. The promet and osa views lose their filters, as every balance starts from all records.
// With `dates`, each asset's `acquired` is its date by those rules, from the same pass over promet.
// With `unchanged` (taken before the run's transaction began), the records are read on a second
// connection during that pass while the session has written nothing yet.
std::vector<BalanceAsset> balanceAssets(Session &session, documents::AcquisitionDates *dates = nullptr,
                                        const store::ChangeMark *unchanged = nullptr);

// The rows of a block in their order, each asset's record and texts asked of memory a few rows
// before the loop reaches them: a block gathers assets from all over a library's register, and a
// row that waited for each of them in turn would cost more than writing it.
class AheadRows
{
public:
    explicit AheadRows(const std::vector<const BalanceAsset *> &rows) : m_rows(rows) {}

    class Iterator
    {
    public:
        Iterator(const std::vector<const BalanceAsset *> &rows, size_t at) : m_rows(&rows), m_at(at) { ahead(); }
        const BalanceAsset *operator*() const { return (*m_rows)[m_at]; }
        Iterator &operator++()
        {
            ++m_at;
            ahead();
            return *this;
        }
        bool operator!=(const Iterator &other) const { return m_at != other.m_at; }

    private:
        static constexpr size_t Records = 16; // rows ahead whose record is fetched
        static constexpr size_t Texts = 8;    // rows ahead whose code and name are fetched
        void ahead() const
        {
            const std::vector<const BalanceAsset *> &rows = *m_rows;
            if (m_at + Records < rows.size())
                __builtin_prefetch(rows[m_at + Records]);
            if (m_at + Texts < rows.size()) {
                __builtin_prefetch(rows[m_at + Texts]->sosa.constData());
                __builtin_prefetch(rows[m_at + Texts]->imeosa.constData());
            }
        }
        const std::vector<const BalanceAsset *> *m_rows;
        size_t m_at;
    };
    Iterator begin() const { return Iterator(m_rows, 0); }
    Iterator end() const { return Iterator(m_rows, m_rows.size()); }

private:
    const std::vector<const BalanceAsset *> &m_rows;
};

// One code's block of a balance (an account or a source): the code and its assets on hand, in the
// order they were grouped.
struct BalanceBlock
{
    QString code;
    std::vector<const BalanceAsset *> rows;
    AheadRows walk() const { return AheadRows(rows); }
};

// The blocks of a balance in the order they are added, and the count of their rows (the progress total).
struct BalanceBlocks
{
    std::vector<BalanceBlock> blocks;
    qint64 rowCount = 0;
    // Adds the block of `code` with those of `assets` on hand; a code whose assets' quantities sum
    // to zero gets no block.
    void add(const QString &code, const std::vector<const BalanceAsset *> &assets);
};

// The chart as the balances read it: its records in account order (through the chart's view), and
// the lookups kojiracun2 and kojiprotukonto answered from them (the first record of a code).
class BalanceChart
{
public:
    explicit BalanceChart(Session &session);
    const QStringList &accounts() const { return m_accounts; } // distinct codes in account order
    QString name(const QString &racun) const;                  // kojiracun2
    QString depreciationAccount(const QString &racun) const;   // kojiprotukonto
    bool contains(const QString &racun) const { return m_names.contains(racun); }

private:
    QStringList m_accounts;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_protukonto;
};

// Writes the values of a printed row back into `iznos` and `ispravak` of its asset (only where
// they differ from what it holds).
//
// The changes are kept and written by flush() in record order, inside the run's transaction: a
// library's register written in account order would meet a different page of the table at each
// row, and SQLite's cache would write the journal again and again.
class ValueWriteBack
{
public:
    explicit ValueWriteBack(Session &session);
    void store(const BalanceAsset &asset);
    // Writes what store() kept; call before the page is committed, so that a failed write leaves
    // no page that the register does not match.
    void flush();

private:
    struct Change
    {
        qint64 recno;
        Decimal a;
        Decimal w;
    };
    store::Statement m_update;
    std::vector<Change> m_changes;
};

// The cells of the asset rows, gathered anew for each row in one list that keeps its room: the
// cells move in, and a record's texts go in borrowed (see borrowedCell), so a row shares no string
// of a record that lies far from the last one in memory, as a block's assets do.
class RowCells
{
public:
    RowCells() { m_cells.reserve(12); }
    // The list emptied for the next row.
    QList<Cell> &next()
    {
        m_cells.clear();
        return m_cells;
    }

private:
    QList<Cell> m_cells;
};

// A cell whose text is `text` without a share of it: valid while `text` stays as it is, which a
// record's texts do until the run ends.
inline Cell borrowedCell(const QString &text)
{
    return Cell(QString::fromRawData(text.constData(), text.size()));
}

// The progress of a run: label and count of asset rows done.
class RunProgress
{
public:
    RunProgress(const BalanceProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    void label(const QString &text) const;
    // One more row done, labelled "code sosa".
    void row(const QString &code, const QString &sosa);
    void clear() const;

private:
    const BalanceProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// The two warnings of the asset rows (information icon, empty title).
void warnQuantity(Session &session, const BalanceAsset &asset);   // " ima stanje manje od nule."
void warnWrittenOff(Session &session, const BalanceAsset &asset); // when W > A + 0,01

// One entry of the totals list (code blank-padded to ten characters) and the recapitulation rows
// made of it: for each distinct one-, then two-, three- and four-character prefix in ascending order
// a level row with the plain sums of the entries beginning with it (so that a level always adds up
// to the rows under it), and under each four-character prefix its entries in list order, numbered
// from 1.
struct TotalEntry
{
    QString code;
    Decimal a;
    Decimal w;
};
struct RecapRow
{
    bool level = false;
    QString code; // the prefix of a level row, the code of a detail row (blank-padded)
    Decimal a;
    Decimal w;
    qint64 number = 0; // detail rows
};
std::vector<RecapRow> recapitulation(const std::vector<TotalEntry> &entries);
QString paddedCode(const QString &code);

// Writes the recapitulation table: headings, level rows (bold) and detail rows (running number in
// italics), names from the chart (a detail row's from `detailName` where one is given), numbers
// through `format`.
void writeRecapitulation(PageWriter &page, const BalanceChart &chart, const std::vector<RecapRow> &rows,
                         const QString &codeHeading, const std::function<QString(Decimal)> &format,
                         const std::function<QString(const QString &code)> &detailName = {});

// "d1 - d2" of the titles; an empty date as empty text.
QString period(const Session &session);

// The heading row of one account's (or source's) block: the code in bold and its name across
// `nameColumns`; with `ownPage` the block starts a page of its own titled "bilanca CODE - NAME d1 - d2".
void writeBlockHeading(PageWriter &page, const Session &session, const QString &code, const QString &name,
                       bool ownPage, int nameColumns);

// The end of a dialog's button: the page written is opened with the viewer of `viewerSetting`
// (none when empty), a failure is shown; a written file ends with the short wait message "gotovo".
WriteResult finishPrint(Session &session, const WriteResult &written, const QString &viewerSetting);

} // namespace osa::reports
