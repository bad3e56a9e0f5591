/*
 * Fills an empty database with made-up assets, documents, locations and inventory numbers inside
 * one transaction. The generator plays the years in order: each step writes its lines through
 * write() and updates the running totals in AssetState, from which later disposals, counts and
 * depreciation take their figures. The locations and inventory numbers come last because they use
 * the final stock. Every random choice comes from one seeded engine, so an added, removed or
 * reordered draw changes everything generated after it.
 */
#pragma once

// A library-size register for the benchmarks: 100 000 assets and 1 000 000 document lines over the
// ten years 2016–2025 (acquisitions, yearly depreciation, value corrections, partial and whole
// disposals, inventory counts, a few deleted lines), 150 000 location rows, 100 000 inventory
// numbers, 200 accounts, 30 groups and 50 locations, plus one disposal document of 1 000 lines
// dated 15/01/2026 that is not valued yet. Deterministic: a fixed seed, no clock.

#include "common/decimal.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <random>
#include <vector>

namespace osa::bench {

struct GeneratedRegister
{
    // Counts every promet row written, the deleted ones included.
    qint64 lines = 0;
    qint64 assets = 0;
    qint64 disposalNumber = 0; // brojtem of the disposal document left for valuation
    QString disposalCode;
};

inline constexpr int RegisterAssets = 100000;
inline const QString MeasuredDisposalText = QStringLiteral("rashod za mjerenje");

namespace detail {

// One value correction of an asset. It is kept apart from the acquired value because it is
// depreciated from its own date.
struct Correction
{
    qint64 amount;
    QDate date;
};

// Running totals of one asset, held as raw Decimal values so that each new line can be worked out
// without reading promet back.
struct AssetState
{
    int group = 0;
    qint64 kol = 0;      // raw quantity in stock
    // Purchases and disposals change acquired and gross by the same amounts and a correction
    // raises gross alone, so gross − acquired stays the sum of the corrections.
    qint64 acquired = 0; // P − R so far
    qint64 gross = 0;    // G
    qint64 written = 0;  // W
    // Depreciation start of the asset, set by its first purchase only.
    QDate start;
    bool exists = false;
    std::vector<Correction> corrections;
};

class Generator
{
public:
    // Keeps references to the store and its database, so the store must outlive the generator. The
    // line target is ten per asset: 100 000 assets give 1 000 000.
    Generator(store::Store &store, int assets)
        : m_store(store), m_db(store.db()), m_rng(20260101), m_assets(assets), m_lineTarget(qint64(assets) * 10)
    {
    }

    GeneratedRegister run()
    {
        // One transaction around all inserts spares a commit for each row; nothing is committed
        // until the last table is filled.
        store::Transaction tx(m_db);
        prepare();
        codeLists();
        assets();
        // The yearly steps index m_state by asset number, so it must have its full size before the
        // first of them.
        m_state.resize(m_assets);
        for (int year = 2016; year <= 2025; ++year)
            oneYear(year);
        // Lowers the stock of 1 000 assets, so it has to run before the locations and inventory
        // numbers are derived from that stock.
        GeneratedRegister out = measuredDisposal();
        locationsAndNumbers();
        tx.commit();
        out.lines = m_lines;
        out.assets = m_assets;
        return out;
    }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }
    // Code of a zero-based asset index: 0 gives "000001" and 99999 gives "100000".
    static QString code(int asset) { return QStringLiteral("%1").arg(asset + 1, 6, 10, QLatin1Char('0')); }
    // Turns a count of pieces, or a percentage, into the raw fixed-point form used for all
    // quantities, rates and amounts here.
    static qint64 whole(qint64 n) { return n * Decimal::One; }
    qint64 mul(qint64 a, qint64 b) const { return (Decimal::fromRaw(a) * Decimal::fromRaw(b)).raw(); }
    static qint64 mulDiv(qint64 a, qint64 b, qint64 c)
    {
        return Decimal::mulDiv(Decimal::fromRaw(a), Decimal::fromRaw(b), Decimal::fromRaw(c)).raw();
    }

    // Prepares the two inserts that newDocument and write reuse for every document and line, so it
    // must run before either is called.
    void prepare()
    {
        m_line = m_db.prepare(QStringLiteral(
            "INSERT INTO promet (codedok, codepro, sosa, imeosa, datum, datumu, kol, kolinv, iznos, duguje, racun, "
            "racun1, izvor, stopagra, naziv, a1r, a2r, otpisano, sifratec, deleted, codepro_am) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)"));
        m_document = m_db.prepare(QStringLiteral(
            "INSERT INTO tem (brojtem, codedok, datumtem, imetem, godamo) VALUES (?1, ?2, ?3, ?4, ?5)"));
    }

    void codeLists()
    {
        store::Statement account = m_db.prepare(
            QStringLiteral("INSERT INTO kpl (racun, imerac, protukonto) VALUES (?1, ?2, ?3)"));
        for (int i = 0; i < 150; ++i) {
            const QString racun = QStringLiteral("02%1").arg(200 + i, 3, 10, QLatin1Char('0'));
            m_assetAccounts.push_back(racun);
            // The counter account repeats the number of the asset account: 02200 goes with 029200.
            // The methods assets and write build it again from the account index, so the three
            // patterns must stay the same.
            account.bind(1, racun).bind(2, QStringLiteral("Knjige i oprema %1").arg(i + 1))
                .bind(3, QStringLiteral("029%1").arg(200 + i, 3, 10, QLatin1Char('0')));
            account.exec();
        }
        for (int i = 0; i < 50; ++i) {
            const QString racun = QStringLiteral("91%1").arg(100 + i, 3, 10, QLatin1Char('0'));
            m_sources.push_back(racun);
            account.bind(1, racun).bind(2, QStringLiteral("Izvor %1").arg(i + 1)).bind(3, QString());
            account.exec();
        }
        static const char *const rates[30] = {"2.5",  "5",  "5",  "10", "10", "10", "12.5", "12.5", "14.29", "20",
                                              "20",   "20", "20", "25", "25", "25", "33.33", "50",  "100",   "10",
                                              "10",   "12.5", "20", "25", "6.67", "8.33", "4",  "3",   "2",     "1.5"};
        store::Statement group = m_db.prepare(QStringLiteral("INSERT INTO gra (sgra, imegra, stopagra) VALUES (?1, ?2, ?3)"));
        for (int i = 0; i < 30; ++i) {
            // Rates are parsed from decimal text, so 33.33 never passes through a binary
            // floating-point value. Index i in m_rates belongs to group i + 1, as in G01 for index
            // 0.
            m_rates.push_back(Decimal::parse(QString::fromLatin1(rates[i]))->raw());
            group.bind(1, QStringLiteral("G%1").arg(i + 1, 2, 10, QLatin1Char('0')))
                .bind(2, QStringLiteral("Grupa amortizacije %1").arg(i + 1))
                .bind(3, Decimal::fromRaw(m_rates.back()));
            group.exec();
        }
        store::Statement location = m_db.prepare(
            QStringLiteral("INSERT INTO tecaj (sifratec, imetec, zaduzen) VALUES (?1, ?2, ?3)"));
        for (int i = 0; i < 50; ++i) {
            // Codes run from 000001 to 000050. Counts, location rows and inventory numbers draw
            // from 1 to 50 with the same padding, so a change in the number of locations must be
            // made there too.
            location.bind(1, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')))
                .bind(2, QStringLiteral("Odjel %1").arg(i + 1))
                .bind(3, QStringLiteral("Knjižničar %1").arg(i % 7 + 1));
            location.exec();
        }
    }

    // Gives each asset a random account, group and source and remembers their indexes, so that
    // write can repeat them on every line without a query.
    void assets()
    {
        store::Statement asset = m_db.prepare(QStringLiteral(
            "INSERT INTO osa (sosa, imeosa, racun, racun1, sgra, izvor, erbe) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
        for (int i = 0; i < m_assets; ++i) {
            const int a = uniform(0, 149);
            const int g = uniform(0, 29);
            m_assetAccount.push_back(a);
            m_assetGroup.push_back(g);
            m_assetSource.push_back(uniform(0, 49));
            asset.bind(1, code(i))
                .bind(2, QStringLiteral("Naslov knjige broj %1").arg(i + 1))
                .bind(3, m_assetAccounts[size_t(a)])
                .bind(4, QStringLiteral("029%1").arg(200 + a, 3, 10, QLatin1Char('0')))
                .bind(5, QStringLiteral("G%1").arg(g + 1, 2, 10, QLatin1Char('0')))
                .bind(6, m_sources[size_t(m_assetSource.back())])
                .bind(7, qint64(i + 1));
            asset.exec();
        }
    }

    // Inserts a document header and returns its code, the running number followed by the
    // two-letter kind: the first purchase is B0000001pr. The kind must stay at the end, since the
    // benchmark's SQL tells documents apart by the last two characters. A year is passed for
    // depreciation only; other documents store 0.
    QString newDocument(const QString &kind, const QDate &date, const QString &text, int year = 0)
    {
        const QString codedok = QStringLiteral("B%1").arg(++m_documents, 7, 10, QLatin1Char('0')) + kind;
        m_document.bind(1, m_documents).bind(2, codedok).bind(3, date).bind(4, text).bind(5, qint64(year));
        m_document.exec();
        return codedok;
    }

    // Values of one promet row that differ by kind of document. Fields a kind does not use keep
    // their zero, empty or invalid default; account, source and title are added by write from the
    // asset.
    struct Line
    {
        QString codedok;
        int asset = 0;
        QDate datum;
        QDate datumu;
        qint64 kol = 0;
        qint64 kolinv = 0;
        qint64 iznos = 0;
        qint64 duguje = 0;
        qint64 stopagra = 0;
        QString naziv;
        qint64 a1r = 0;
        qint64 a2r = 0;
        QDate otpisano;
        QString sifratec;
        QString codeproAm;
        bool deleted = false;
    };

    void write(const Line &l)
    {
        const int a = m_assetAccount[size_t(l.asset)];
        m_line.bind(1, l.codedok)
            .bind(2, QStringLiteral("_%1").arg(++m_lines, 9, 36, QLatin1Char('0')).toUpper())
            .bind(3, code(l.asset))
            .bind(4, QStringLiteral("Naslov knjige broj %1").arg(l.asset + 1))
            .bind(5, l.datum)
            .bind(6, l.datumu)
            .bind(7, l.kol)
            .bind(8, l.kolinv)
            .bind(9, l.iznos)
            .bind(10, l.duguje)
            .bind(11, m_assetAccounts[size_t(a)])
            .bind(12, QStringLiteral("029%1").arg(200 + a, 3, 10, QLatin1Char('0')))
            .bind(13, m_sources[size_t(m_assetSource[size_t(l.asset)])])
            .bind(14, l.stopagra)
            .bind(15, l.naziv)
            .bind(16, l.a1r)
            .bind(17, l.a2r)
            .bind(18, l.otpisano)
            .bind(19, l.sifratec)
            .bind(20, qint64(l.deleted ? 1 : 0))
            .bind(21, l.codeproAm);
        m_line.exec();
    }

    QDate dayOf(int year) { return QDate(year, 1, 1).addDays(uniform(0, QDate(year, 1, 1).daysInYear() - 1)); }

    // Writes one purchase line and adds it to the asset's totals. It serves both a first purchase
    // and further copies.
    void acquire(int asset, const QString &codedok, const QDate &date)
    {
        AssetState &s = m_state[size_t(asset)];
        Line l;
        l.codedok = codedok;
        l.asset = asset;
        l.datum = date;
        // One first purchase in ten is put into use up to 60 days later. That can fall in the next
        // year, in which case yearly returns 0 for the year of purchase.
        if (!s.exists && chance(10))
            l.datumu = date.addDays(uniform(1, 60));
        const int r = uniform(1, 100);
        // Seven lines in ten are of a single piece, two of 2 to 5 pieces and one of 6 to 30.
        l.kol = whole(r <= 70 ? 1 : r <= 90 ? uniform(2, 5) : uniform(6, 30));
        l.iznos = qint64(uniform(500, 200000)) * 1000; // 5,00 to 2.000,00
        // A few purchases arrive already written off by 30 percent. The price is a multiple of
        // 1000 raw units, so the division leaves no remainder.
        if (chance(3))
            l.duguje = l.iznos * 3 / 10;
        write(l);
        // Further copies leave group and start date alone, so the whole asset is depreciated from
        // its first purchase.
        if (!s.exists) {
            s.exists = true;
            s.group = m_assetGroup[size_t(asset)];
            s.start = l.datumu.isValid() ? l.datumu : l.datum;
        }
        // Price and write-off are per piece on the line, while the totals are for the whole
        // quantity.
        s.kol += l.kol;
        s.acquired += mul(l.kol, l.iznos);
        s.gross += mul(l.kol, l.iznos);
        s.written += mul(l.kol, l.duguje);
        if (chance(1)) { // a line entered by mistake and deleted
            // The copy is written after the totals were updated, so it changes no stock or value,
            // though it counts as a line and gets its own code.
            l.deleted = true;
            write(l);
        }
    }

    // Picks an asset among the first acquiredAssets that has stock and is not reserved. It gives
    // up after 20 draws and returns -1, so callers must handle that; the count must be above zero.
    int randomInStock(int acquiredAssets)
    {
        for (int tries = 0; tries < 20; ++tries) {
            const int a = uniform(0, acquiredAssets - 1);
            if (m_state[size_t(a)].kol > 0 && !m_reserved[size_t(a)])
                return a;
        }
        return -1;
    }

    // Writes a disposal of k pieces and lowers the totals. The asset must have stock, since a
    // valued disposal divides by it.
    void dispose(int asset, const QString &codedok, const QDate &date, qint64 k, bool valued)
    {
        AssetState &s = m_state[size_t(asset)];
        Line l;
        l.codedok = codedok;
        l.asset = asset;
        l.datum = date;
        l.kol = k;
        if (valued) {
            // The disposed pieces take their share of value and write-off. With 5 in stock, gross
            // 1 000 and written 400, disposing of 2 gives a1r 400 and a2r 160. This must precede
            // the lowering of kol below.
            l.a1r = mulDiv(s.gross, k, s.kol);
            l.a2r = mulDiv(s.written, k, s.kol);
        }
        if (chance(10))
            l.otpisano = date;
        write(l);
        // For an unvalued disposal both amounts are zero, so only the quantity falls.
        s.acquired -= l.a1r;
        s.gross -= l.a1r;
        s.written -= l.a2r;
        s.kol -= k;
    }

    // Depreciation of one amount by the first-year and part-year rules (the document is always of
    // 31 December here).
    qint64 yearly(qint64 amount, qint64 rate, const QDate &from, int year) const
    {
        // The rate is a percentage: 12.5 on 1 000 gives 125 for a full year.
        qint64 u = mulDiv(rate, amount, whole(100));
        // In the first year only the months after the starting one count: 120 a year from 10 April
        // gives 120 × 8 / 12 = 80, and a December start gives 0. A start on 1 January or a rate of
        // 100 keeps the full amount.
        if (from.year() == year && rate != whole(100) && !(from.month() == 1 && from.day() == 1))
            u = mulDiv(u, whole(12 - from.month()), whole(12));
        if (from.year() > year)
            u = 0;
        return u;
    }

    // Plays one year: purchases, corrections, disposals, count and depreciation. The order matters
    // because each step works on the stock and values the steps before it left.
    void oneYear(int year)
    {
        // Each year brings in the next tenth of the assets. With 100 000, 2016 takes indexes 0 to
        // 9 999 and 2017 takes 10 000 to 19 999, so everything below last has been purchased.
        const int first = (year - 2016) * (m_assets / 10);
        const int last = first + m_assets / 10;
        // Reservations last for one year: an asset disposed of in this year's documents is not
        // picked again before the next.
        m_reserved.assign(size_t(m_assets), false);
        // Acquisitions of the year's new titles, 20 documents, and further copies of older ones.
        for (int d = 0; d < 20; ++d) {
            // Spreads the 20 documents from 1 January to 20 December. Lines are dated up to 10
            // days later, so the latest is 30 December and stays within the year.
            const QDate date(year, 1 + d * 12 / 20, 1 + d % 28);
            const QString pr = newDocument(QStringLiteral("pr"), date, QStringLiteral("primka %1/%2").arg(d + 1).arg(year));
            // Both bounds come from the same formula, so neighbouring documents meet without gap
            // or overlap even when the titles do not divide by 20.
            for (int a = first + d * (last - first) / 20; a < first + (d + 1) * (last - first) / 20; ++a)
                acquire(a, pr, date.addDays(uniform(0, 10)));
            // In the first year there are no older titles, and the range 0 to first - 1 would be
            // empty.
            if (first > 0)
                for (int i = 0; i < 1000; ++i)
                    acquire(uniform(0, first - 1), pr, date);
        }
        // Value corrections.
        for (int d = 0; d < 4; ++d) {
            const QString io = newDocument(QStringLiteral("io"), QDate(year, 3 * d + 2, 10),
                                           QStringLiteral("investicijsko održavanje %1/%2").arg(d + 1).arg(year));
            for (int i = 0; i < 500; ++i) {
                const int a = randomInStock(last);
                if (a < 0)
                    continue;
                Line l;
                l.codedok = io;
                l.asset = a;
                // Corrections fall in February, May, August and November; stopping at day 28 keeps
                // the date valid in February.
                l.datum = QDate(year, 3 * d + 2, uniform(1, 28));
                // The amount is for the asset as a whole, whatever its stock, so the quantity is
                // one.
                l.kol = whole(1);
                l.iznos = qint64(uniform(1000, 100000)) * 1000;
                write(l);
                AssetState &s = m_state[size_t(a)];
                // Only gross rises. The correction is remembered with its date, and depreciation
                // gives it lines of its own.
                s.gross += l.iznos;
                s.corrections.push_back({l.iznos, l.datum});
            }
        }
        // Disposals, half of them of the whole stock.
        for (int d = 0; d < 6; ++d) {
            const QDate date(year, 2 * d + 1, 20);
            const QString ra = newDocument(QStringLiteral("ra"), date, QStringLiteral("rashod %1/%2").arg(d + 1).arg(year));
            for (int i = 0; i < 500; ++i) {
                const int a = randomInStock(last);
                if (a < 0)
                    continue;
                m_reserved[size_t(a)] = true;
                const qint64 stock = m_state[size_t(a)].kol;
                // A single piece always goes whole, because the range for a partial disposal would
                // be empty. With 5 in stock, a partial disposal takes 1 to 4.
                const qint64 k = chance(50) || stock <= whole(1) ? stock : whole(uniform(1, int(stock / Decimal::One) - 1));
                dispose(a, ra, date, k, true);
            }
        }
        // An inventory count over part of the register.
        const QString in = newDocument(QStringLiteral("in"), QDate(year, 11, 15), QStringLiteral("inventura %1").arg(year));
        // Count lines only record the stock and leave the totals alone. The same asset can be
        // drawn more than once, also with no stock left.
        for (int i = 0; i < 10000; ++i) {
            const int a = uniform(0, last - 1);
            Line l;
            l.codedok = in;
            l.asset = a;
            l.datum = QDate(year, 11, 15);
            l.kol = m_state[size_t(a)].kol;
            // About one line in twenty records the asset as not found.
            l.kolinv = chance(95) ? l.kol : 0;
            l.sifratec = QStringLiteral("%1").arg(uniform(1, 50), 6, 10, QLatin1Char('0'));
            l.deleted = chance(3);
            write(l);
        }
        depreciation(year, last);
    }

    // Writes the year's depreciation for assets below last: one line for the acquired value and
    // one for each correction.
    void depreciation(int year, int last)
    {
        const QDate date(year, 12, 31);
        const QString naziv = QStringLiteral("amortizacija %1").arg(year);
        const QString am = newDocument(QStringLiteral("am"), date, naziv, year);
        for (int a = 0; a < last; ++a) {
            AssetState &s = m_state[size_t(a)];
            // Skips assets never purchased, out of stock or fully written off; the stock test also
            // protects the divisions below.
            if (!s.exists || s.kol <= 0 || s.written >= s.gross)
                continue;
            const qint64 rate = m_rates[size_t(s.group)];
            Line l;
            l.codedok = am;
            l.asset = a;
            l.datum = date;
            l.naziv = naziv;
            l.stopagra = rate;
            // The line carries the amount per piece: 1 000 acquired at 10 percent with 4 pieces
            // gives 100 / 4 = 25.
            qint64 u = (Decimal::fromRaw(yearly(s.acquired, rate, s.start, year)) / Decimal::fromRaw(s.kol)).raw();
            // What is left of the acquired value, per piece. Write-offs of corrections are in
            // written too, so this can reach zero or below, and then no line is written.
            const qint64 cap = (Decimal::fromRaw(s.acquired - s.written) / Decimal::fromRaw(s.kol)).raw();
            u = std::min(u, cap);
            if (u > 0) {
                l.kol = s.kol;
                l.duguje = u;
                l.iznos = s.gross;
                // An older program marked some depreciation lines; they do not count as written off.
                l.codeproAm = chance(1) ? QStringLiteral("S%1").arg(a) : QString();
                write(l);
                // A marked line leaves written unchanged, so later years go on as if it had not
                // been charged.
                if (l.codeproAm.isEmpty())
                    s.written += mul(l.kol, u);
                // The same Line is reused for the corrections, which must not inherit the mark.
                l.codeproAm.clear();
            }
            for (const Correction &c : s.corrections) {
                const qint64 v = yearly(c.amount, rate, c.date, year);
                // Tested again for each correction, because the lines just written have raised the
                // write-off.
                if (v <= 0 || s.written >= s.gross)
                    continue;
                l.kol = whole(1);
                l.duguje = v;
                l.iznos = c.amount;
                write(l);
                s.written += v;
            }
        }
    }

    // Unvalued disposal of 1 000 assets in stock, and an inventory count that brings the lines to
    // exactly one million.
    GeneratedRegister measuredDisposal()
    {
        GeneratedRegister out;
        const QDate date(2026, 1, 15);
        m_reserved.assign(size_t(m_assets), false);
        out.disposalCode = newDocument(QStringLiteral("ra"), date, MeasuredDisposalText);
        // Read before the count document below takes the next number.
        out.disposalNumber = m_documents;
        // The counter moves only when an asset was found, so the document gets exactly 1 000
        // lines, each for a different asset.
        for (int i = 0; i < 1000;) {
            const int a = randomInStock(m_assets);
            if (a < 0)
                continue;
            m_reserved[size_t(a)] = true;
            const qint64 stock = m_state[size_t(a)].kol;
            // Takes one piece, and passes false so that a1r and a2r stay zero for the measured
            // valuation to fill.
            dispose(a, out.disposalCode, date, stock <= whole(1) ? stock : whole(1), false);
            ++i;
        }
        const QString in = newDocument(QStringLiteral("in"), QDate(2026, 1, 20), QStringLiteral("inventura 2026"));
        // Deleted lines count towards the target. If the years already reached it, this document
        // stays empty: 5 000 assets aim at 50 000 lines, but the ten yearly counts alone write 100
        // 000.
        while (m_lines < m_lineTarget) {
            Line l;
            l.codedok = in;
            l.asset = uniform(0, m_assets - 1);
            l.datum = QDate(2026, 1, 20);
            l.kol = m_state[size_t(l.asset)].kol;
            l.kolinv = l.kol;
            l.sifratec = QStringLiteral("%1").arg(uniform(1, 50), 6, 10, QLatin1Char('0'));
            write(l);
        }
        return out;
    }

    void locationsAndNumbers()
    {
        store::Statement row = m_db.prepare(QStringLiteral(
            "INSERT INTO tkokamo (sosa, sifratec, kol, imeosa, erbe) VALUES (?1, ?2, ?3, ?4, ?5)"));
        for (int i = 0; i < m_assets * 3 / 2; ++i) {
            // The first pass gives each asset a row with its stock less one piece; the second adds
            // one piece for every other asset. Five pieces thus become 4 + 1 for index 0, while
            // index 1 has 4 placed and one left unplaced.
            const int a = i < m_assets ? i : (i - m_assets) * 2;
            row.bind(1, code(a))
                .bind(2, QStringLiteral("%1").arg(uniform(1, 50), 6, 10, QLatin1Char('0')))
                .bind(3, i < m_assets ? std::max<qint64>(m_state[size_t(a)].kol - whole(1), 0) : whole(1))
                .bind(4, QStringLiteral("Naslov knjige broj %1").arg(a + 1))
                .bind(5, qint64(a + 1));
            row.exec();
        }
        store::Statement number = m_db.prepare(QStringLiteral(
            "INSERT INTO brojevi (broj, sosa, sifratec, kol, imeosa) VALUES (?1, ?2, ?3, ?4, ?5)"));
        int made = 0;
        for (int a = 0; a < m_assets && made < m_assets; ++a) {
            // An asset without stock still gets one number, so the total always reaches one per
            // asset. Assets with several pieces use up the total sooner, which can leave the last
            // assets without any.
            const int pieces = std::max(1, int(m_state[size_t(a)].kol / Decimal::One));
            for (int n = 1; n <= pieces && made < m_assets; ++n, ++made) {
                // Numbers are the asset code and the piece: 000001/1, 000001/2.
                number.bind(1, code(a) + QStringLiteral("/%1").arg(n))
                    .bind(2, code(a))
                    .bind(3, QStringLiteral("%1").arg(uniform(1, 50), 6, 10, QLatin1Char('0')))
                    .bind(4, whole(1))
                    .bind(5, QStringLiteral("Naslov knjige broj %1").arg(a + 1));
                number.exec();
            }
        }
    }

    store::Store &m_store;
    store::Database &m_db;
    std::mt19937_64 m_rng;
    int m_assets;
    qint64 m_lineTarget;
    store::Statement m_line;
    store::Statement m_document;
    qint64 m_lines = 0;
    qint64 m_documents = 0;
    std::vector<QString> m_assetAccounts;
    std::vector<QString> m_sources;
    std::vector<qint64> m_rates;
    // Per asset, an index into m_assetAccounts, which holds the account codes themselves.
    std::vector<int> m_assetAccount;
    std::vector<int> m_assetGroup;
    std::vector<int> m_assetSource;
    std::vector<AssetState> m_state;
    // Assets already used in a disposal of the current year, or of the measured document.
    std::vector<bool> m_reserved;
};

} // namespace detail

// Writes the register into the (new, empty) database of `folder`. Another number of assets scales
// the lines (ten per asset), the location rows (one and a half) and the inventory numbers (one).
inline GeneratedRegister generateRegister(const QString &folder, int assets = RegisterAssets)
{
    // Declared before the generator so that it is destroyed after it; the generator's statements
    // and references depend on this store.
    store::Store store;
    store.open(folder);
    detail::Generator generator(store, assets);
    return generator.run();
}

} // namespace osa::bench
