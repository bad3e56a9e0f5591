#include "documents/depreciationrun.h"

#include "common/session.h"
#include "documents/linekind.h"
#include "documents/values.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/tableview.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace osa::documents {

namespace {

using store::Filter;
using store::Table;

QString trimRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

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

// Runs `sql` (whose WHERE condition ends where the view's visible condition is appended) over the
// records of `table` that its view shows, in the view's order, and hands every row to `onRow`.
template<class OnRow>
void forEachVisible(Session &session, Table table, const QString &columns, const Filter &extra, OnRow onRow)
{
    store::TableView &view = session.view(table);
    const Filter cond = view.visibleCondition(extra);
    store::Statement st = session.db().prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ")
                                               + session.store().name(table) + QStringLiteral(" WHERE ")
                                               + cond.condition() + QStringLiteral(" ORDER BY ")
                                               + view.orderBySql());
    for (int i = 0; i < cond.values().size(); ++i)
        store::bindValue(st, i + 1, cond.values()[i]);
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

QHash<QString, Decimal> rateByGroup(Session &session)
{
    QHash<QString, Decimal> out;
    forEachVisible(session, Table::gra, QStringLiteral("sgra, stopagra"), Filter(), [&](store::Statement &st) {
        const QString sgra = st.text(0);
        if (!out.contains(sgra))
            out.insert(sgra, st.decimal(1));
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
    QString imeosa;
    Decimal iznos;
    QDate datum;
};

// The sums of one asset over its lines; "dated" means on or before the document date.
struct Figures
{
    qint64 stock = 0;          // q: stanje, no date limit
    qint64 acquired = 0;       // P: Σ kol × iznos of pr lines, dated
    qint64 acquiredWritten = 0; // P0: Σ kol × duguje of pr lines, dated
    qint64 corrected = 0;      // Σ kol × iznos of io lines, dated
    qint64 disposed = 0;       // R: Σ a1r of ra lines, dated
    qint64 written = 0;        // W before the cap: see add()
    bool hasStart = false;
    QDate start;               // kojidatumu
    std::vector<Correction> corrections; // every io line, entry order
};

struct Asset
{
    QString sosa;
    QString imeosa;
    QString racun;
    QString sgra;
    Figures f;
};

struct BytesHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

enum Column { Sosa, Codedok, Dated, Kol, Iznos, Duguje, A1r, A2r, NoCodeproAm, Datumu, Datum, Imeosa, HasWriteOffDate };

void addLine(Figures &f, sqlite3_stmt *row, bool korrasjeotOn)
{
    const std::string_view code = columnBytes(row, Codedok);
    const LineKind kind = lineKind(code.data(), qsizetype(code.size()));
    const bool dated = sqlite3_column_int(row, Dated) != 0;
    const bool counted = dated && sqlite3_column_int(row, NoCodeproAm) != 0;
    const qint64 kol = sqlite3_column_int64(row, Kol);
    switch (kind) {
    case LineKind::pr:
        f.stock += kol;
        if (!f.hasStart) {
            f.hasStart = true;
            f.start = startDate(storedDate(columnBytes(row, Datumu)), storedDate(columnBytes(row, Datum)));
        }
        if (dated) {
            f.acquired += product(kol, sqlite3_column_int64(row, Iznos));
            f.acquiredWritten += product(kol, sqlite3_column_int64(row, Duguje));
        }
        break;
    case LineKind::ra:
        if (disposalCountsInQuantity(korrasjeotOn, !korrasjeotOn && sqlite3_column_int(row, HasWriteOffDate) != 0))
            f.stock -= kol;
        if (dated)
            f.disposed += sqlite3_column_int64(row, A1r);
        break;
    case LineKind::io:
        if (dated)
            f.corrected += product(kol, sqlite3_column_int64(row, Iznos));
        f.corrections.push_back({QString::fromUtf8(columnBytes(row, Imeosa)),
                                 Decimal::fromRaw(sqlite3_column_int64(row, Iznos)),
                                 storedDate(columnBytes(row, Datum))});
        break;
    default:
        break;
    }
    if (counted) {
        if (kind == LineKind::pr || kind == LineKind::am || kind == LineKind::io)
            f.written += product(sqlite3_column_int64(row, Duguje), kol);
        else
            f.written -= sqlite3_column_int64(row, A2r);
    }
}

// The assets of osa in code order, one per code, with the sums of their lines from one pass over
// promet in entry order.
std::vector<Asset> readAssets(Session &session, const QDate &documentDate)
{
    std::vector<Asset> assets;
    std::unordered_map<std::string, size_t, BytesHash, std::equal_to<>> index;
    {
        store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, imeosa, racun, sgra FROM ")
                                                   + session.store().name(Table::osa)
                                                   + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
        while (st.step()) {
            std::string key(columnBytes(st.handle(), 0));
            if (index.contains(key))
                continue; // a second record of one code would depreciate the asset twice
            index.emplace(std::move(key), assets.size());
            assets.push_back({st.text(0), st.text(1), st.text(2), st.text(3), {}});
        }
    }
    const bool korr = korrasjeot(session);
    QString sql = QStringLiteral("SELECT sosa, codedok, datum <= ?1, kol, iznos, duguje, a1r, a2r, codepro_am = '', "
                                 "datumu, datum, imeosa");
    if (!korr)
        sql += QStringLiteral(", otpisano <> ''");
    sql += QStringLiteral(" FROM ") + session.store().name(Table::promet)
           + QStringLiteral(" WHERE deleted = 0 ORDER BY recno");
    store::Statement st = session.db().prepare(sql);
    st.bind(1, documentDate);
    while (st.step()) {
        const auto it = index.find(columnBytes(st.handle(), Sosa));
        if (it != index.end())
            addLine(assets[it->second].f, st.handle(), korr);
    }
    return assets;
}

} // namespace

Decimal kojastopa(Session &session, const QString &sgra)
{
    const QString key = trimRight(sgra);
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
    const QString key = trimRight(sosa);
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
    std::vector<Asset> assets = readAssets(session, target.datum);
    const QHash<QString, QString> counterAccounts = protukontoByAccount(session);
    const QHash<QString, Decimal> rates = rateByGroup(session);
    const store::TableDef &def = store::tableDef(Table::promet);
    const QString naziv = store::normaliseForField(*def.field(QStringLiteral("naziv")), target.naziv).toString();
    const Decimal hundred = Decimal::fromInt(100);

    session.procedura = QStringLiteral("AMORTIZACIJA.2.");
    store::Transaction tx(session.db());
    store::Statement insert = session.db().prepare(
        QStringLiteral("INSERT INTO ") + session.store().name(Table::promet)
        + QStringLiteral(" (codedok, codepro, datum, sosa, imeosa, racun, racun1, iznos, stopagra, kol, duguje, naziv)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    DepreciationRunResult result;
    auto write = [&](const Asset &a, const QString &imeosa, const QString &racun1, Decimal iznos, Decimal rate,
                     Decimal kol, Decimal duguje) {
        insert.bind(1, target.codedok)
            .bind(2, session.uniqueNames().name10())
            .bind(3, target.datum)
            .bind(4, a.sosa)
            .bind(5, imeosa)
            .bind(6, a.racun)
            .bind(7, racun1)
            .bind(8, iznos)
            .bind(9, rate)
            .bind(10, kol)
            .bind(11, duguje)
            .bind(12, naziv);
        insert.exec();
        ++result.lines;
        result.total += kol * duguje;
    };

    for (const Asset &a : assets) {
        const Figures &f = a.f;
        if (f.stock == 0)
            continue;
        session.sosa = a.sosa;
        const Decimal q = Decimal::fromRaw(f.stock);
        const Decimal gross = Decimal::fromRaw(f.acquired + f.corrected - f.disposed);
        Decimal written = Decimal::fromRaw(f.written);
        if (written > gross)
            written = gross;
        if (written == gross || gross.isZero())
            continue;
        const Decimal rate = a.sgra.isEmpty() ? Decimal() : rates.value(a.sgra);
        const QString racun1 = a.racun.isEmpty() ? QString() : counterAccounts.value(a.racun);
        const int before = result.lines;

        const Decimal base = Decimal::fromRaw(f.acquired - f.disposed);
        if ((base - Decimal::fromRaw(f.acquiredWritten)) > Decimal()) {
            // (p / 100) × (P − R) rounded, then per unit rounded; the base ignores P0 and corrections.
            Decimal u = Decimal::mulDiv(rate, base, hundred) / q;
            u = yearShare(u, f.start, rate, target.datum, target.godamo);
            const Decimal cap = (base - written) / q;
            if (u > cap)
                u = cap;
            if (u > Decimal())
                write(a, a.imeosa, racun1, gross, rate, q, u);
        }
        for (const Correction &c : f.corrections) {
            const Decimal v = yearShare(Decimal::mulDiv(rate, c.iznos, hundred), c.datum, rate, target.datum,
                                        target.godamo);
            if (v > Decimal())
                write(a, c.imeosa, racun1, c.iznos, rate, Decimal::fromInt(1), v);
        }
        if (result.lines > before)
            ++result.assets;
    }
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
    st.bind(1, trimRight(codedok));
    return st.step() ? st.decimal(0) : Decimal();
}

} // namespace osa::documents
