/*
 * Supplies the data and shared steps of the balance reports: it reads the asset records, joins
 * each with its computed quantity and values, and groups them into blocks per code. The blocks
 * point into the vector that balanceAssets() returns, so that vector must outlive them and must
 * not grow. While a run writes its rows, RunProgress counts them and ValueWriteBack queues the
 * changed values, which reach the asset table in flush(), before the run's transaction commits.
 * The account totals then pass through recapitulation(), which turns them into an ordered list of
 * rows, and writeRecapitulation() puts these on the page. finishPrint() ends the dialogs' variants
 * by reporting the result.
 */
#include "reports/balancedata.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/reportassets.h"
#include "session/session.h"
#include "store/sidereader.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <QMap>
#include <sqlite3.h>
#include <algorithm>
#include <charconv>
#include <QSet>
#include <atomic>
#include <optional>

namespace osa::reports {

using store::Table;

namespace {

constexpr int CodeWidth = 10;  // racun, racun1 and izvor of the totals lists

} // namespace

namespace {

// The records of the balances in the current order of the asset table, their figures still to come.
// The few distinct accounts, groups and sources are shared by every record that names them: a
// library's register is held once, not one and a half times.
class BalanceRecords
{
public:
    // Both statements are prepared here, on the constructing thread, so that read() needs nothing
    // of the session and can run on another thread.
    BalanceRecords(Session &session, store::Database &db)
        : m_count(db.prepare(QStringLiteral("SELECT count(*) FROM ") + session.store().name(Table::osa)
                             + QStringLiteral(" WHERE deleted = 0"))),
          m_rows(reg::visibleRows(session, db, Table::osa,
                                  QStringLiteral("recno, sosa, imeosa, racun, sgra, izvor, iznos, ispravak")))
    {
    }

    // May run on another thread than the one that made the reader; returns early once `abandon` is set.
    void read(const std::atomic<bool> *abandon)
    {
        // The count is only a size hint that spares the vector's regrowth; the loop below takes
        // whatever rows come.
        if (m_count.step())
            out.reserve(size_t(m_count.integer(0)));
        store::SharedCodes shared;
        while (m_rows.step()) {
            // The flag is looked at before records 0, 4096, 8192 and so on, which keeps the atomic
            // load out of most steps. An abandoned read leaves `out` incomplete.
            if (abandon && (out.size() & 4095) == 0 && abandon->load())
                return;
            BalanceAsset a;
            a.recno = m_rows.integer(0);
            a.sosa = m_rows.text(1);
            a.imeosa = m_rows.text(2);
            a.racun = shared(m_rows.utf8(3));
            a.sgra = shared(m_rows.utf8(4));
            a.izvor = shared(m_rows.utf8(5));
            a.storedA = m_rows.decimal(6);
            a.storedW = m_rows.decimal(7);
            out.push_back(std::move(a));
        }
    }

    // Filled by read() with the stored fields alone; balanceAssets() adds quantity, values and
    // date before moving it out.
    std::vector<BalanceAsset> out;

private:
    store::Statement m_count;
    store::Statement m_rows;
};

} // namespace

// Without `dates` the acquisition date of the records is left unset; without `unchanged` there is
// no second connection, and the values and the records are worked out one after the other.
std::vector<BalanceAsset> balanceAssets(Session &session, documents::AcquisitionDates *dates,
                                        const store::ChangeMark *unchanged)
{
    session.view(Table::promet).clearFilter();
    session.view(Table::osa).clearFilter();
    const bool current = !session.datdo.isValid();
    // The line dates are asked for only when `dates` will complete them into an acquisition date
    // in the loop at the end.
    const documents::LineDates lineDates = dates ? documents::LineDates::Kept : documents::LineDates::Left;
    // Optional because the table is built later, in one of two branches, one of them inside a
    // lambda.
    std::optional<documents::ValueTable> values;
    // The records are read on a connection of their own while this one works out the values,
    // where that connection sees what this one does.
    const std::unique_ptr<store::Database> reader = unchanged ? store::sideReader(session.db(), *unchanged) : nullptr;
    // Declared after `reader`, so it is destroyed first: its statements are gone before the
    // connection they were prepared on.
    BalanceRecords records(session, reader ? *reader : session.db());
    if (reader) {
        store::alongside([&](const std::atomic<bool> &abandon) { records.read(&abandon); },
                         [&] { values.emplace(documents::allAssetValues(session, lineDates)); });
    } else {
        values.emplace(documents::allAssetValues(session, lineDates));
        records.read(nullptr);
    }
    // Both halves must be finished here, since each record looks up its figures in the value table
    // by `sosa`.
    for (BalanceAsset &a : records.out) {
        QDate earliestLine;
        const documents::AssetValues v = values->value(a.sosa, &earliestLine);
        if (dates)
            a.acquired = dates->completed(a.sosa, earliestLine);
        a.q = current ? v.stanje : v.stanjedo;
        // These rounded figures are the ones ValueWriteBack compares with the stored values and
        // writes back.
        a.a = v.nabavnado.roundTo(5);
        a.w = v.otpisanodo.roundTo(5);
    }
    // A member is not moved implicitly on return; without the move the whole register would be
    // copied.
    return std::move(records.out);
}

// The decision is made on the sum, not on the single assets: a code whose quantities are 2 and -2
// sums to zero and gets no block. Otherwise the block takes the assets on hand in the order given.
void BalanceBlocks::add(const QString &code, const std::vector<const BalanceAsset *> &assets)
{
    Decimal stock;
    for (const BalanceAsset *a : assets)
        stock += a->q;
    if (stock.isZero())
        return;
    BalanceBlock block{code, {}};
    for (const BalanceAsset *a : assets)
        if (a->onHand())
            block.rows.push_back(a);
    // Counted before the block is moved from. The sum over all blocks becomes the total that the
    // progress display counts towards.
    rowCount += qint64(block.rows.size());
    blocks.push_back(std::move(block));
}

// Reads the chart once into memory. The order set here is the order of accounts(), and so the
// order of the blocks in the reports by account.
BalanceChart::BalanceChart(Session &session)
{
    session.view(Table::kpl).setOrder(QStringLiteral("racun"));
    store::Statement st = reg::visibleRows(session, Table::kpl, QStringLiteral("racun, imerac, protukonto"));
    while (st.step()) {
        const QString racun = st.text(0);
        // Of several records with the same code the first one read counts, for the name as well as
        // for `protukonto`.
        if (m_names.contains(racun))
            continue;
        m_accounts << racun;
        m_names.insert(racun, st.text(1));
        m_protukonto.insert(racun, st.text(2));
    }
}

// A code missing from the chart gives an empty name too. Trailing blanks are cut before the
// lookup, so the padded codes of the recapitulation find their account.
QString BalanceChart::name(const QString &racun) const
{
    // kojiracun2 of a blank code is blanks only: on the page, an empty name.
    return m_names.value(store::rightTrimmed(racun));
}

// There are three outcomes: a blank code gives a single blank, a code missing from the chart gives
// ten blanks, and a known code gives its stored `protukonto`, which may itself be empty.
QString BalanceChart::depreciationAccount(const QString &racun) const
{
    const QString key = store::rightTrimmed(racun);
    if (key.trimmed().isEmpty())
        return QStringLiteral(" ");
    const auto it = m_protukonto.constFind(key);
    return it == m_protukonto.cend() ? QString(CodeWidth, QLatin1Char(' ')) : it.value();
}

// The statement is prepared once and run for each batch. Its parameter is a JSON array that SQLite
// unfolds into rows and joins to the asset table by record number.
ValueWriteBack::ValueWriteBack(Session &session)
    : m_update(session.db().prepare(
          QStringLiteral("UPDATE ") + session.store().name(Table::osa)
          + QStringLiteral(" SET iznos = c.a, ispravak = c.w FROM (SELECT json_extract(value, '$[0]') AS recno, "
                           "json_extract(value, '$[1]') AS a, json_extract(value, '$[2]') AS w FROM json_each(?1)) "
                           "AS c WHERE ")
          + session.store().name(Table::osa) + QStringLiteral(".recno = c.recno")))
{
}

// Queues a record only when one of its two values differs from what was read, so an unchanged
// register causes no writes. Nothing reaches the table before flush().
void ValueWriteBack::store(const BalanceAsset &asset)
{
    if (asset.a == asset.storedA && asset.w == asset.storedW)
        return;
    m_changes.push_back({asset.recno, asset.a, asset.w});
}

void ValueWriteBack::flush()
{
    // The changes were queued in the order the rows were printed, block by block, which need not
    // be record order.
    std::sort(m_changes.begin(), m_changes.end(), [](const Change &x, const Change &y) { return x.recno < y.recno; });
    // A statement for each few thousand changes, given as a JSON array of [recno, iznos, ispravak]
    // in record order: a statement per record would open and close a statement journal each time,
    // and write every page the journal's trigger touches into it once per record.
    constexpr size_t Batch = 4096;
    QByteArray changes;
    // The longest qint64 takes 20 characters with its sign, and to_chars adds no terminator.
    char number[24];
    const auto put = [&](qint64 n) { changes.append(number, std::to_chars(number, number + sizeof number, n).ptr - number); };
    for (size_t from = 0; from < m_changes.size(); from += Batch) {
        changes.clear();
        changes += '[';
        // With 10000 changes the batches hold 4096, 4096 and 1808 records.
        for (size_t i = from; i < std::min(m_changes.size(), from + Batch); ++i) {
            const Change &c = m_changes[i];
            if (i > from)
                changes += ',';
            changes += '[';
            put(c.recno);
            changes += ',';
            // Amounts travel as raw integers, a hundred thousand to the unit: record 7 with 12,5
            // and 2,5 becomes [7,1250000,250000].
            put(c.a.raw());
            changes += ',';
            put(c.w.raw());
            changes += ']';
        }
        changes += ']';
        // SQLITE_STATIC makes SQLite read the buffer in place, so `changes` must stay untouched
        // until the statement has run. The reset afterwards is what allows the next batch to be
        // bound.
        sqlite3_bind_text(m_update.handle(), 1, changes.constData(), int(changes.size()), SQLITE_STATIC);
        m_update.exec();
        m_update.reset();
    }
    m_changes.clear();
}

void RunProgress::label(const QString &text) const
{
    if (m_progress)
        m_progress(text, m_done, m_total);
}

void RunProgress::row(const QString &code, const QString &sosa)
{
    // The row counts even when nobody listens; the check below merely saves building the text.
    ++m_done;
    if (m_progress)
        label(code + QLatin1Char(' ') + sosa);
}

void RunProgress::clear() const
{
    label(QString());
}

// Makes no test of its own: the caller decides which quantity is too low, as startRow() does with
// 0,001.
void warnQuantity(Session &session, const BalanceAsset &asset)
{
    session.prompter().inform(QString(), asset.sosa + QStringLiteral(" - ") + asset.imeosa.trimmed()
                                             + QStringLiteral(" ima stanje manje od nule."));
}

void warnWrittenOff(Session &session, const BalanceAsset &asset)
{
    // The tolerance is 0,01: against an acquisition value of 100, a written-off 100,01 passes and
    // 100,02 is reported with a difference of 0,02.
    if (asset.w > asset.a + Decimal::fromRaw(1000))
        session.prompter().inform(QString(), asset.sosa + QStringLiteral(" - ") + asset.imeosa.trimmed()
                                                 + QStringLiteral(" ima otpisanu vrijednost veću od nabavne za ")
                                                 + zarez5(asset.w - asset.a));
}

// Pads short codes so that a prefix of up to four characters always has its full length; a code
// longer than the width is kept whole.
QString paddedCode(const QString &code)
{
    return code.leftJustified(CodeWidth, QLatin1Char(' '), false);
}

// Lists each prefix before the longer ones under it, and the entries after their four-character
// prefix. Entries 0110 with 100 and 0120 with 50 give 0 (150), 01 (150), 011 (100), 0110 (100),
// entry 1, then 012 (50), 0120 (50), entry 2.
std::vector<RecapRow> recapitulation(const std::vector<TotalEntry> &entries)
{
    // Sums per prefix of every length, and the entries under each four-character prefix in list order.
    QMap<QString, std::pair<Decimal, Decimal>> sums;
    QHash<QString, std::vector<const TotalEntry *>> under;
    for (const TotalEntry &e : entries) {
        const QString code = paddedCode(e.code);
        // Each entry is added once per level, so the sums of any one level add up to the grand
        // total.
        for (int n = 1; n <= 4; ++n) {
            auto &s = sums[code.left(n)];
            s.first += e.a;
            s.second += e.w;
        }
        under[code.left(4)].push_back(&e);
    }
    // A prefix of length n sorts directly before its longer prefixes in the map's ascending order
    // only when compared level by level, so the levels are walked as a tree.
    std::vector<RecapRow> out;
    qint64 number = 0;
    std::function<void(const QString &, int)> walk = [&](const QString &prefix, int n) {
        // Keys sharing a prefix stand together in the sorted map, so the scan starts at the first
        // of them and stops at the first key that differs. Keys of another length are skipped: the
        // prefix itself, and the longer ones that the recursion reaches.
        for (auto it = sums.lowerBound(prefix); it != sums.cend() && it.key().startsWith(prefix); ++it) {
            if (it.key().size() != n)
                continue;
            out.push_back({true, it.key(), it.value().first, it.value().second, 0});
            if (n < 4) {
                walk(it.key(), n + 1);
                continue;
            }
            // The running number goes through the whole list and does not restart under a new
            // prefix.
            for (const TotalEntry *e : under.value(it.key()))
                out.push_back({false, paddedCode(e->code), e->a, e->w, ++number});
        }
    };
    walk(QString(), 1);
    return out;
}

// Prefix rows are bold and carry no number. `detailName`, when given, names the entry rows from
// their padded code; otherwise the chart names them as it does the prefixes.
void writeRecapitulation(PageWriter &page, const BalanceChart &chart, const std::vector<RecapRow> &rows,
                         const QString &codeHeading, const std::function<QString(Decimal)> &format,
                         const std::function<QString(const QString &code)> &detailName)
{
    page.openTable();
    page.header({Cell(QStringLiteral("po")), Cell(codeHeading), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("nabavna")), Cell(QStringLiteral("otpisano")), Cell(QStringLiteral("stanje"))});
    for (const RecapRow &r : rows) {
        const QString code = store::rightTrimmed(r.code);
        if (r.level)
            page.row({Cell(QString()), Cell(code).bold(), Cell(chart.name(r.code)).bold(),
                      Cell(format(r.a)).right().bold(), Cell(format(r.w)).right().bold(),
                      Cell(format(r.a - r.w)).right().bold()});
        else
            page.row({Cell::number(r.number).italic().center(), Cell(code),
                      Cell(detailName ? detailName(r.code) : chart.name(r.code)),
                      Cell(format(r.a)).right(), Cell(format(r.w)).right(), Cell(format(r.a - r.w)).right()});
    }
    page.closeTable();
}

QString period(const Session &session)
{
    return dateText(session.datod) + QStringLiteral(" - ") + dateText(session.datdo);
}

// The spans must fill the table: two blank columns, the code and `nameColumns`, so the
// twelve-column page by account passes 9. That caller asks for no own page on the first block,
// whose page already has its title.
void writeBlockHeading(PageWriter &page, const Session &session, const QString &code, const QString &name,
                       bool ownPage, int nameColumns)
{
    if (ownPage)
        page.newPage(QStringLiteral("bilanca ") + code + QStringLiteral(" - ") + name + QStringLiteral(" ")
                     + period(session));
    page.totalRow({Cell(QString()).span(2), Cell(code).bold(), Cell(name).bold().span(nameColumns)});
}

// With an empty `viewerSetting` nothing is opened and only a failure is shown. Otherwise
// openPage() receives the result either way, failed or not. The closing message appears on success
// alone, and the result is handed back unchanged.
WriteResult finishPrint(Session &session, const WriteResult &written, const QString &viewerSetting)
{
    if (viewerSetting.isEmpty()) {
        if (!written)
            session.prompter().inform(QStringLiteral("OSA"), written.error, MessageIcon::Stop);
    } else {
        reg::openPage(session, written, session.settings().integer(viewerSetting));
    }
    if (written)
        session.prompter().inform(QString(), QStringLiteral("gotovo"), MessageIcon::Information, 100);
    return written;
}

} // namespace osa::reports
