#include "documents/depreciationrun.h"

#include "session/session.h"
#include "store/storedtext.h"
#include "documents/linekind.h"
#include "documents/values.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedrange.h"
#include "store/tableview.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <cstring>
#include <string_view>
#include <vector>

namespace osa::documents {

namespace {

using store::Filter;
using store::Table;

qint64 product(qint64 a, qint64 b)
{
    return (Decimal::fromRaw(a) * Decimal::fromRaw(b)).raw();
}

std::string_view columnBytes(sqlite3_stmt *row, int column)
{
    const char *t = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(row, column))) : std::string_view();
}

// A stored date ("yyyy-MM-dd", "" for none) without the cost of a general parser.
QDate storedDate(std::string_view t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return {};
    auto digits = [&](size_t from, size_t n) {
        int v = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

// Hands `columns` of every record of `table` that its view shows (and that passes `extra`), in the
// view's order, to `onRow` until it returns false: what the lookups see of that table.
template<class OnRow>
void forEachVisible(Session &session, Table table, const QString &columns, const Filter &extra, OnRow onRow)
{
    store::TableView &view = session.view(table);
    const Filter cond = view.visibleCondition(extra);
    store::Statement st = session.db().prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ")
                                               + session.store().name(table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(" ORDER BY ")
                                               + view.orderBySql());
    store::bindValues(st, cond.values());
    while (st.step())
        if (!onRow(st))
            break;
}

// What a lookup on `table` answers for every key at once: the first visible record per key.
QHash<QString, QString> protukontoByAccount(Session &session)
{
    QHash<QString, QString> out;
    forEachVisible(session, Table::kpl, QStringLiteral("racun, protukonto"), Filter(), [&](store::Statement &st) {
        const QString racun = st.text(0);
        if (!out.contains(racun))
            out.insert(racun, st.text(1));
        return true;
    });
    return out;
}

// The rate of every group; a group whose stored rate is out of range has none (std::nullopt).
QHash<QString, std::optional<Decimal>> rateByGroup(Session &session)
{
    QHash<QString, std::optional<Decimal>> out;
    forEachVisible(session, Table::gra, QStringLiteral("sgra, stopagra"), Filter(), [&](store::Statement &st) {
        const QString sgra = st.text(0);
        const Decimal rate = st.decimal(1);
        if (!out.contains(sgra))
            out.insert(sgra, store::groupRateInRange(rate) ? std::optional<Decimal>(rate) : std::nullopt);
        return true;
    });
    return out;
}

// The date a pr line puts the asset into use.
QDate startDate(const QDate &datumu, const QDate &datum)
{
    return datumu.isValid() ? datumu : datum;
}

// The first-year, later-start and part-of-year rules, shared by asset lines (from the start date
// of the asset) and value-correction lines (from the date of the correction). Each step rounds.
Decimal yearShare(Decimal amount, const QDate &start, Decimal rate, const QDate &documentDate, int godamo)
{
    const Decimal twelve = Decimal::fromInt(12);
    if (start.isValid() && start.year() == godamo && rate != Decimal::fromInt(100)
        && !(start.month() == 1 && start.day() == 1))
        amount = Decimal::mulDiv(amount, Decimal::fromInt(12 - start.month()), twelve);
    if (start.isValid() && start.year() > godamo)
        amount = Decimal();
    if (documentDate.month() != 12)
        amount = Decimal::mulDiv(amount, Decimal::fromInt(documentDate.month()), twelve);
    return amount;
}

struct Correction
{
    qint64 recno = 0;
    Decimal iznos;
    QDate datum;
};

// The sums of one asset over its lines; "dated" means on or before the document date.
struct Figures
{
    qint64 stock = 0;           // q: stanje, no date limit
    qint64 acquired = 0;        // P: Σ kol × iznos of pr lines, dated
    qint64 acquiredWritten = 0; // P0: Σ kol × duguje of pr lines, dated
    qint64 corrected = 0;       // Σ kol × iznos of io lines, dated
    qint64 disposed = 0;        // R: Σ a1r of ra lines, dated
    qint64 written = 0;         // W before the cap: writtenOff() of dated lines with an empty codepro_am
    qint64 firstAcquisition = 0; // recno of the first pr line in entry order (0: none)
    QDate firstAcquisitionDate;  // its datum, then the date the asset is depreciated from
    std::vector<Correction> corrections; // every io line, in entry order once completed
};

// What a dated line adds to the value already written off (W): duguje × kol of pr, am and io
// lines, less a2r of the lines of every other kind.
qint64 writtenOff(LineKind kind, qint64 kol, qint64 duguje, qint64 a2r)
{
    if (kind == LineKind::pr || kind == LineKind::am || kind == LineKind::io)
        return product(duguje, kol);
    return checkedSub(0, a2r);
}

// SQLite's BINARY order of two stored texts.
int compareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string_view bytesOf(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// The lines the covering index promet_sosa cannot tell apart, each read through its own small
// partial index: the dated lines whose codepro_am is filled (what each takes out of W again, per
// asset in record order) and the dates of putting into use, by record number.
struct LinesOutsideTheIndex
{
    QHash<QByteArray, std::vector<qint64>> notWrittenOff;
    QHash<qint64, QDate> datumu;
};

LinesOutsideTheIndex linesOutsideTheIndex(Session &session, const QDate &documentDate)
{
    LinesOutsideTheIndex out;
    const QString promet = session.store().name(Table::promet);
    store::Statement marked = session.db().prepare(
        QStringLiteral("SELECT sosa, codedok, kol, duguje, a2r FROM ") + promet
        + QStringLiteral(" WHERE deleted = 0 AND codepro_am <> '' AND datum <= ?1 ORDER BY sosa, recno"));
    marked.bind(1, documentDate);
    while (marked.step()) {
        const std::string_view key = columnBytes(marked.handle(), 0);
        out.notWrittenOff[QByteArray(key.data(), qsizetype(key.size()))].push_back(
            writtenOff(lineKind(marked.text(1)), marked.integer(2), marked.integer(3), marked.integer(4)));
    }
    store::Statement inUse = session.db().prepare(QStringLiteral("SELECT recno, datumu FROM ") + promet
                                                  + QStringLiteral(" WHERE deleted = 0 AND datumu <> ''"));
    while (inUse.step()) {
        const QDate date = inUse.date(1);
        if (date.isValid())
            out.datumu.insert(inUse.integer(0), date);
    }
    return out;
}

// The main pass over promet in the order of the covering index promet_sosa (BINARY order of sosa),
// walked once beside the assets in the same order: take() hands each asset its lines and passes
// over the lines of codes that are not assets. It counts every dated line into W; the lines of
// LinesOutsideTheIndex are taken out again when the asset is completed.
class LinesByAsset
{
public:
    LinesByAsset(Session &session, const QDate &documentDate, bool korrasjeotOn)
        : m_korrasjeot(korrasjeotOn)
    {
        QString sql = QStringLiteral("SELECT sosa, codedok, datum <= ?1, kol, iznos, duguje, a1r, a2r, recno, datum");
        if (!korrasjeotOn)
            sql += QStringLiteral(", otpisano <> ''");
        sql += QStringLiteral(" FROM ") + session.store().name(Table::promet)
               + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa");
        m_st = session.db().prepare(sql);
        m_st.bind(1, documentDate);
        m_row = m_st.handle();
        m_more = m_st.step();
    }

    // Adds the lines of the asset whose stored code is `key` to `f`. Keys come in ascending order.
    void take(std::string_view key, Figures &f)
    {
        while (m_more && compareBytes(columnBytes(m_row, MSosa), key) < 0)
            m_more = m_st.step();
        while (m_more && compareBytes(columnBytes(m_row, MSosa), key) == 0) {
            add(f);
            m_more = m_st.step();
        }
    }

private:
    enum Column { MSosa, MCodedok, MDated, MKol, MIznos, MDuguje, MA1r, MA2r, MRecno, MDatum, MHasWriteOffDate };

    void add(Figures &f)
    {
        sqlite3_stmt *row = m_row;
        const std::string_view code = columnBytes(row, MCodedok);
        const LineKind kind = lineKind(code.data(), qsizetype(code.size()));
        const bool dated = sqlite3_column_int(row, MDated) != 0;
        const qint64 kol = sqlite3_column_int64(row, MKol);
        switch (kind) {
        case LineKind::pr: {
            f.stock = checkedAdd(f.stock, kol);
            const qint64 recno = sqlite3_column_int64(row, MRecno);
            if (f.firstAcquisition == 0 || recno < f.firstAcquisition) {
                f.firstAcquisition = recno;
                f.firstAcquisitionDate = storedDate(columnBytes(row, MDatum));
            }
            if (dated) {
                f.acquired = checkedAdd(f.acquired, product(kol, sqlite3_column_int64(row, MIznos)));
                f.acquiredWritten = checkedAdd(f.acquiredWritten, product(kol, sqlite3_column_int64(row, MDuguje)));
            }
            break;
        }
        case LineKind::ra:
            if (disposalCountsInQuantity(m_korrasjeot,
                                         !m_korrasjeot && sqlite3_column_int(row, MHasWriteOffDate) != 0))
                f.stock = checkedSub(f.stock, kol);
            if (dated)
                f.disposed = checkedAdd(f.disposed, sqlite3_column_int64(row, MA1r));
            break;
        case LineKind::io:
            if (dated)
                f.corrected = checkedAdd(f.corrected, product(kol, sqlite3_column_int64(row, MIznos)));
            f.corrections.push_back({sqlite3_column_int64(row, MRecno),
                                     Decimal::fromRaw(sqlite3_column_int64(row, MIznos)),
                                     storedDate(columnBytes(row, MDatum))});
            break;
        default:
            break;
        }
        if (dated)
            f.written = checkedAdd(f.written, writtenOff(kind, kol, sqlite3_column_int64(row, MDuguje),
                                                         sqlite3_column_int64(row, MA2r)));
    }

    bool m_korrasjeot;
    store::Statement m_st;
    sqlite3_stmt *m_row = nullptr;
    bool m_more = false;
};

// The figures of one asset once all its lines are read: W less the lines outside the index, the
// corrections in entry order, and the date the asset is depreciated from.
void complete(Figures &f, std::string_view key, const LinesOutsideTheIndex &outside)
{
    const auto marked = outside.notWrittenOff.constFind(QByteArray::fromRawData(key.data(), qsizetype(key.size())));
    if (marked != outside.notWrittenOff.constEnd())
        for (qint64 amount : *marked)
            f.written = checkedSub(f.written, amount);
    std::sort(f.corrections.begin(), f.corrections.end(),
              [](const Correction &x, const Correction &y) { return x.recno < y.recno; });
    if (f.firstAcquisition != 0)
        f.firstAcquisitionDate = startDate(outside.datumu.value(f.firstAcquisition), f.firstAcquisitionDate);
}

// The lines go into promet LinesPerInsert at a time, in record order, through one statement
// prepared once (the last few through one of their own): a statement per line would pay SQLite's
// setup of a statement, and of the journal's trigger, for every line.
constexpr int LinesPerInsert = 64;
constexpr int InsertColumns = 13;

QString insertSql(const QString &promet, int rows)
{
    QString sql = QStringLiteral("INSERT INTO ") + promet
                  + QStringLiteral(" (codedok, codepro, datum, sosa, imeosa, racun, racun1, iznos, stopagra, kol, duguje,"
                                   " naziv, izvor) VALUES ");
    for (int r = 0; r < rows; ++r)
        sql += (r ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

// Stored texts kept as the bytes SQLite hands over, each distinct one once: the run writes them back
// as they were read, with no conversion either way.
class SharedBytes
{
public:
    QByteArray operator()(std::string_view t)
    {
        const auto found = m_texts.constFind(QByteArray::fromRawData(t.data(), qsizetype(t.size())));
        return found != m_texts.constEnd() ? *found : *m_texts.insert(QByteArray(t.data(), qsizetype(t.size())));
    }

private:
    QSet<QByteArray> m_texts;
};

QByteArray storedBytes(std::string_view t)
{
    return QByteArray(t.data(), qsizetype(t.size()));
}

void bindStored(store::Statement &st, int index, const QByteArray &utf8)
{
    sqlite3_bind_text(st.handle(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A line the run writes, planned before any is written so that its keys are taken in one go.
struct Planned
{
    QByteArray sosa; // the texts as stored (UTF-8); shared by the lines of one asset, the codes by all
    QByteArray imeosa;
    QByteArray racun;
    QByteArray racun1;
    QByteArray izvor;
    Decimal iznos;
    Decimal rate;
    Decimal kol;
    Decimal duguje;
};

// The lines of the run, asset by asset in code order; the groups skipped and the count of assets
// with a line go into `result`. Every statement it reads through has ended when it returns.
std::vector<Planned> planLines(Session &session, const DepreciationTarget &target, DepreciationRunResult &result)
{
    const LinesOutsideTheIndex outside = linesOutsideTheIndex(session, target.datum);
    // The lookups keyed by the codes as osa stores them.
    QHash<QByteArray, QByteArray> counterAccounts;
    for (const auto &[racun, protukonto] : protukontoByAccount(session).asKeyValueRange())
        counterAccounts.insert(racun.toUtf8(), protukonto.toUtf8());
    QHash<QByteArray, std::optional<Decimal>> rates;
    for (const auto &[sgra, rate] : rateByGroup(session).asKeyValueRange())
        rates.insert(sgra.toUtf8(), rate);
    const Decimal hundred = Decimal::fromInt(100);
    const QString promet = session.store().name(Table::promet);

    // The assets in code order beside their lines: each asset is planned as soon as its lines are
    // read, and only the lines to write are kept. A second record of one code would depreciate
    // the asset twice: the first one stands.
    store::Statement osa = session.db().prepare(QStringLiteral("SELECT sosa, imeosa, racun, sgra, izvor FROM ")
                                                + session.store().name(Table::osa)
                                                + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
    LinesByAsset lines(session, target.datum, korrasjeot(session));
    // A line computed from a value correction carries the name stored on that correction's line.
    store::Statement nameOfLine =
        session.db().prepare(QStringLiteral("SELECT imeosa FROM ") + promet + QStringLiteral(" WHERE recno = ?1"));
    SharedBytes shared; // accounts, groups and sources, held once each
    std::vector<Planned> planned;
    QByteArray previous;
    bool first = true;
    Figures f;
    session.procedura = QStringLiteral("AMORTIZACIJA.2.");
    while (osa.step()) {
        const std::string_view key = columnBytes(osa.handle(), 0);
        if (!first && compareBytes(key, bytesOf(previous)) == 0)
            continue;
        first = false;
        previous = QByteArray(key.data(), qsizetype(key.size()));
        f = Figures();
        lines.take(key, f);
        if (f.stock == 0)
            continue;
        complete(f, key, outside);
        session.sosa = osa.text(0);
        const Decimal q = Decimal::fromRaw(f.stock);
        const Decimal gross = Decimal::fromRaw(f.acquired) + Decimal::fromRaw(f.corrected) - Decimal::fromRaw(f.disposed);
        Decimal written = Decimal::fromRaw(f.written);
        if (written > gross)
            written = gross;
        if (written == gross || gross.isZero())
            continue;
        const QByteArray sgra = shared(columnBytes(osa.handle(), 3));
        const std::optional<Decimal> groupRate = sgra.isEmpty() ? std::optional<Decimal>(Decimal()) : rates.value(sgra, Decimal());
        if (!groupRate) {
            const QString text = store::groupRateSkippedText(QString::fromUtf8(sgra));
            if (!result.skipped.contains(text))
                result.skipped << text;
            continue;
        }
        const Decimal rate = *groupRate;
        const QByteArray sosa = previous;
        const QByteArray imeosa = storedBytes(columnBytes(osa.handle(), 1));
        const QByteArray racun = shared(columnBytes(osa.handle(), 2));
        const QByteArray izvor = shared(columnBytes(osa.handle(), 4));
        const QByteArray racun1 = racun.isEmpty() ? QByteArray() : counterAccounts.value(racun);
        const size_t before = planned.size();

        // What the run may still write off: no line takes the written-off value above the gross
        // value, whatever the corrections add or take away.
        Decimal left = gross - written;
        const Decimal base = Decimal::fromRaw(f.acquired) - Decimal::fromRaw(f.disposed);
        if ((base - Decimal::fromRaw(f.acquiredWritten)) > Decimal()) {
            // (p / 100) × (P − R) rounded, then per unit rounded; the base ignores P0 and corrections.
            Decimal u = Decimal::mulDiv(rate, base, hundred) / q;
            u = yearShare(u, f.firstAcquisitionDate, rate, target.datum, target.godamo);
            // The remaining acquisition value, or the gross value where corrections lowered it.
            const Decimal cap = (std::min(base, gross) - written) / q;
            if (u > cap)
                u = cap;
            if (u > Decimal()) {
                planned.push_back({sosa, imeosa, racun, racun1, izvor, gross, rate, q, u});
                left -= q * u;
            }
        }
        // Each correction its own year, in entry order, as far as what is left allows.
        for (const Correction &c : f.corrections) {
            Decimal v = yearShare(Decimal::mulDiv(rate, c.iznos, hundred), c.datum, rate, target.datum,
                                  target.godamo);
            if (v > left)
                v = left;
            if (v > Decimal()) {
                nameOfLine.bind(1, c.recno);
                const QByteArray name = nameOfLine.step() ? storedBytes(columnBytes(nameOfLine.handle(), 0)) : QByteArray();
                nameOfLine.reset();
                planned.push_back({sosa, name, racun, racun1, izvor, c.iznos, rate, Decimal::fromInt(1), v});
                left -= v;
            }
        }
        if (planned.size() > before)
            ++result.assets;
    }
    session.sosa.clear();
    return planned;
}

} // namespace

Decimal kojastopa(Session &session, const QString &sgra)
{
    const QString key = store::rightTrimmed(sgra);
    if (key.isEmpty())
        return {};
    Decimal rate;
    forEachVisible(session, Table::gra, QStringLiteral("stopagra"), Filter::equals(QStringLiteral("sgra"), key),
                   [&](store::Statement &st) {
                       rate = st.decimal(0);
                       return false;
                   });
    return rate;
}

QDate kojidatumu(Session &session, const QString &sosa)
{
    const QString key = store::rightTrimmed(sosa);
    if (key.isEmpty())
        return {};
    store::Statement st = session.db().prepare(QStringLiteral("SELECT codedok, datumu, datum FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND sosa = ?1 ORDER BY recno"));
    st.bind(1, key);
    while (st.step())
        if (lineKind(st.text(0)) == LineKind::pr)
            return startDate(st.date(1), st.date(2));
    return {};
}

DepreciationRunResult runDepreciation(Session &session, const DepreciationTarget &target)
{
    session.procedura = QStringLiteral("AMORTIZACIJA.1.");
    DepreciationRunResult result;
    const std::vector<Planned> planned = planLines(session, target, result);
    const QString promet = session.store().name(Table::promet);

    session.procedura = QStringLiteral("AMORTIZACIJA.3.");
    const QStringList keys = session.uniqueNames().names10(int(planned.size()));
    const store::TableDef &def = store::tableDef(Table::promet);
    const QString naziv = store::normaliseForField(*def.field(QStringLiteral("naziv")), target.naziv).toString();
    store::Transaction tx(session.db());
    // The document's code, date and description stay bound from one statement to the next.
    auto insertOf = [&](int rows) {
        store::Statement st = session.db().prepare(insertSql(promet, rows));
        for (int r = 0; r < rows; ++r)
            st.bind(r * InsertColumns + 1, target.codedok).bind(r * InsertColumns + 3, target.datum).bind(r * InsertColumns + 12, naziv);
        return st;
    };
    store::Statement full = insertOf(LinesPerInsert);
    for (size_t from = 0; from < planned.size(); from += LinesPerInsert) {
        const int rows = int(std::min(planned.size() - from, size_t(LinesPerInsert)));
        store::Statement rest = rows < LinesPerInsert ? insertOf(rows) : store::Statement();
        store::Statement &insert = rows < LinesPerInsert ? rest : full;
        for (int r = 0; r < rows; ++r) {
            const size_t i = from + size_t(r);
            const Planned &p = planned[i];
            const int o = r * InsertColumns;
            if (i == 0 || p.sosa.constData() != planned[i - 1].sosa.constData())
                session.sosa = QString::fromUtf8(p.sosa);
            insert.bind(o + 2, keys[qsizetype(i)]).bind(o + 8, p.iznos).bind(o + 9, p.rate).bind(o + 10, p.kol).bind(o + 11, p.duguje);
            bindStored(insert, o + 4, p.sosa);
            bindStored(insert, o + 5, p.imeosa);
            bindStored(insert, o + 6, p.racun);
            bindStored(insert, o + 7, p.racun1);
            bindStored(insert, o + 13, p.izvor); // the overview sums by the line's source, printed or not
            result.total += p.kol * p.duguje;
        }
        insert.exec();
    }
    result.lines = int(planned.size());
    tx.commit();
    session.sosa.clear();
    session.datdo = target.datum;
    return result;
}

Decimal documentTotal(Session &session, const QString &codedok)
{
    store::Statement st = session.db().prepare(QStringLiteral("SELECT coalesce(sum(mul5(kol, duguje)), 0) FROM ")
                                               + session.store().name(Table::promet)
                                               + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1"));
    st.bind(1, store::rightTrimmed(codedok));
    return st.step() ? st.decimal(0) : Decimal();
}

} // namespace osa::documents
