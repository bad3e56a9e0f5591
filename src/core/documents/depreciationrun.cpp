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
    QDate firstAcquisitionDate;  // its datum
    std::vector<Correction> corrections; // every io line, in entry order once read
};

struct Asset
{
    QByteArray key; // sosa as stored (UTF-8), for the merge with promet in the same order
    QString sosa;
    QString imeosa;
    QString racun;
    QString sgra;
    QString izvor;
    Figures f;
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
int compareBytes(std::string_view a, const QByteArray &b)
{
    const int c = std::memcmp(a.data(), b.constData(), std::min(a.size(), size_t(b.size())));
    if (c != 0)
        return c;
    return a.size() < size_t(b.size()) ? -1 : (a.size() > size_t(b.size()) ? 1 : 0);
}

std::vector<Asset> readOsa(Session &session)
{
    std::vector<Asset> assets;
    store::Statement st = session.db().prepare(QStringLiteral("SELECT sosa, imeosa, racun, sgra, izvor FROM ")
                                               + session.store().name(Table::osa)
                                               + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
    store::SharedCodes shared; // accounts, groups and sources, held once each
    while (st.step()) {
        const std::string_view key = columnBytes(st.handle(), 0);
        // A second record of one code would depreciate the asset twice: the first one stands.
        if (!assets.empty() && compareBytes(key, assets.back().key) == 0)
            continue;
        assets.push_back(
            {QByteArray(key.data(), qsizetype(key.size())), st.text(0), st.text(1), shared(st.text(2)),
             shared(st.text(3)), shared(st.text(4)), {}});
    }
    return assets;
}

// The main pass, in the order of the covering index promet_sosa, merged with the assets (both in
// BINARY order of sosa). It counts every dated line into W; linesWithCodeproAm() then takes out
// the few whose codepro_am is filled. Columns: see MainColumn.
enum MainColumn { MSosa, MCodedok, MDated, MKol, MIznos, MDuguje, MA1r, MA2r, MRecno, MDatum, MHasWriteOffDate };

void mainPass(Session &session, std::vector<Asset> &assets, const QDate &documentDate, bool korrasjeotOn)
{
    QString sql = QStringLiteral("SELECT sosa, codedok, datum <= ?1, kol, iznos, duguje, a1r, a2r, recno, datum");
    if (!korrasjeotOn)
        sql += QStringLiteral(", otpisano <> ''");
    sql += QStringLiteral(" FROM ") + session.store().name(Table::promet)
           + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa");
    store::Statement st = session.db().prepare(sql);
    st.bind(1, documentDate);
    sqlite3_stmt *row = st.handle();
    size_t next = 0;            // first asset not yet passed
    Figures *current = nullptr; // the asset of the current group, when it is one of osa
    QByteArray currentKey;
    bool inGroup = false;
    while (st.step()) {
        const std::string_view key = columnBytes(row, MSosa);
        if (!inGroup || compareBytes(key, currentKey) != 0) {
            inGroup = true;
            currentKey = QByteArray(key.data(), qsizetype(key.size()));
            while (next < assets.size() && compareBytes(key, assets[next].key) > 0)
                ++next;
            current = next < assets.size() && compareBytes(key, assets[next].key) == 0 ? &assets[next].f : nullptr;
        }
        if (!current)
            continue;
        Figures &f = *current;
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
            if (disposalCountsInQuantity(korrasjeotOn,
                                         !korrasjeotOn && sqlite3_column_int(row, MHasWriteOffDate) != 0))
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
            f.written = checkedAdd(f.written, writtenOff(kind, kol, sqlite3_column_int64(row, MDuguje), sqlite3_column_int64(row, MA2r)));
    }
}

// The lines the main pass cannot see through the index: those whose codepro_am is filled (taken
// out of W again) and the dates of putting into use, by record number.
QHash<qint64, QDate> linesOutsideTheIndex(Session &session, std::vector<Asset> &assets, const QDate &documentDate)
{
    QHash<QString, Figures *> byCode;
    QHash<qint64, QDate> datumu;
    store::Statement st = session.db().prepare(
        QStringLiteral("SELECT recno, sosa, codedok, datum <= ?1, kol, duguje, a2r, codepro_am <> '', datumu FROM ")
        + session.store().name(Table::promet)
        + QStringLiteral(" WHERE deleted = 0 AND (codepro_am <> '' OR datumu <> '')"));
    st.bind(1, documentDate);
    while (st.step()) {
        const QDate inUse = st.date(8);
        if (inUse.isValid())
            datumu.insert(st.integer(0), inUse);
        if (!st.flag(7) || !st.flag(3))
            continue;
        if (byCode.isEmpty())
            for (Asset &a : assets)
                byCode.insert(a.sosa, &a.f);
        if (Figures *f = byCode.value(st.text(1)))
            f->written = checkedSub(f->written, writtenOff(lineKind(st.text(2)), st.decimal(4).raw(), st.decimal(5).raw(),
                                                          st.decimal(6).raw()));
    }
    return datumu;
}

// The assets of osa in code order, one per code, with the sums of their lines.
std::vector<Asset> readAssets(Session &session, const QDate &documentDate)
{
    std::vector<Asset> assets = readOsa(session);
    mainPass(session, assets, documentDate, korrasjeot(session));
    const QHash<qint64, QDate> datumu = linesOutsideTheIndex(session, assets, documentDate);
    for (Asset &a : assets) {
        Figures &f = a.f;
        std::sort(f.corrections.begin(), f.corrections.end(),
                  [](const Correction &x, const Correction &y) { return x.recno < y.recno; });
        if (f.firstAcquisition != 0) {
            const QDate inUse = datumu.value(f.firstAcquisition);
            f.firstAcquisitionDate = startDate(inUse, f.firstAcquisitionDate);
        }
    }
    return assets;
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
    const std::vector<Asset> assets = readAssets(session, target.datum);
    const QHash<QString, QString> counterAccounts = protukontoByAccount(session);
    const QHash<QString, std::optional<Decimal>> rates = rateByGroup(session);
    const Decimal hundred = Decimal::fromInt(100);

    // The lines first, then their keys in one go, then one insert statement for all of them.
    struct Planned
    {
        const Asset *asset;
        qint64 correction; // recno of the value-correction line the line comes from; 0 for the asset's
        QString racun1;
        Decimal iznos;
        Decimal rate;
        Decimal kol;
        Decimal duguje;
    };
    std::vector<Planned> planned;
    DepreciationRunResult result;
    session.procedura = QStringLiteral("AMORTIZACIJA.2.");
    for (const Asset &a : assets) {
        const Figures &f = a.f;
        if (f.stock == 0)
            continue;
        session.sosa = a.sosa;
        const Decimal q = Decimal::fromRaw(f.stock);
        const Decimal gross = Decimal::fromRaw(f.acquired) + Decimal::fromRaw(f.corrected) - Decimal::fromRaw(f.disposed);
        Decimal written = Decimal::fromRaw(f.written);
        if (written > gross)
            written = gross;
        if (written == gross || gross.isZero())
            continue;
        const std::optional<Decimal> groupRate = a.sgra.isEmpty() ? std::optional<Decimal>(Decimal()) : rates.value(a.sgra, Decimal());
        if (!groupRate) {
            const QString text = store::groupRateSkippedText(a.sgra);
            if (!result.skipped.contains(text))
                result.skipped << text;
            continue;
        }
        const Decimal rate = *groupRate;
        const QString racun1 = a.racun.isEmpty() ? QString() : counterAccounts.value(a.racun);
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
                planned.push_back({&a, 0, racun1, gross, rate, q, u});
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
                planned.push_back({&a, c.recno, racun1, c.iznos, rate, Decimal::fromInt(1), v});
                left -= v;
            }
        }
        if (planned.size() > before)
            ++result.assets;
    }
    session.sosa.clear();

    session.procedura = QStringLiteral("AMORTIZACIJA.3.");
    const QStringList keys = session.uniqueNames().names10(int(planned.size()));
    const store::TableDef &def = store::tableDef(Table::promet);
    const QString naziv = store::normaliseForField(*def.field(QStringLiteral("naziv")), target.naziv).toString();
    store::Transaction tx(session.db());
    store::Statement insert = session.db().prepare(
        QStringLiteral("INSERT INTO ") + session.store().name(Table::promet)
        + QStringLiteral(" (codedok, codepro, datum, sosa, imeosa, racun, racun1, iznos, stopagra, kol, duguje, naziv, izvor)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
    // Parameters kept bound from one line to the next: the document's code, date and description.
    insert.bind(1, target.codedok).bind(3, target.datum).bind(12, naziv);
    // A line computed from a value correction carries the name stored on that correction's line.
    store::Statement nameOfLine = session.db().prepare(QStringLiteral("SELECT imeosa FROM ")
                                                       + session.store().name(Table::promet)
                                                       + QStringLiteral(" WHERE recno = ?1"));
    for (size_t i = 0; i < planned.size(); ++i) {
        const Planned &p = planned[i];
        QString imeosa = p.asset->imeosa;
        if (p.correction != 0) {
            nameOfLine.bind(1, p.correction);
            imeosa = nameOfLine.step() ? nameOfLine.text(0) : QString();
            nameOfLine.reset();
        }
        session.sosa = p.asset->sosa;
        insert.bind(2, keys[qsizetype(i)])
            .bind(4, p.asset->sosa)
            .bind(5, imeosa)
            .bind(6, p.asset->racun)
            .bind(7, p.racun1)
            .bind(8, p.iznos)
            .bind(9, p.rate)
            .bind(10, p.kol)
            .bind(11, p.duguje)
            .bind(13, p.asset->izvor); // the overview sums by the line's source, printed or not
        insert.exec();
        result.total += p.kol * p.duguje;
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
