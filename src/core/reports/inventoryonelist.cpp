/*
 * Writes the assets whose quantity is not zero as an HTML page in one of two shapes: a list whose
 * columns, order and name filter come from the stored settings, or a fixed grid broken down by
 * location. Both writers gather their data before they open the page: asset records and placements
 * are read beside the value table, and the figures are then reduced to vectors parallel to the
 * records, so one index serves them all. Placements tells which locations hold an asset, and a
 * positive quantity they leave over gets a row of its own. The page ends with commit(), whose
 * result the print functions hand to the viewer.
 */
#include "reports/inventoryonelist.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "reports/fineamount.h"
#include "reports/inventorydata.h"
#include "session/session.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace osa::reports {

using store::Table;

namespace {

// A row of `tkokamo` with a quantity.
struct Placement
{
    // As stored, and possibly blank; locationName() decides what such a code shows.
    QString sifratec;
    // Not zero, as the query drops zero rows, but it can be below zero and then lowers the placed
    // sum.
    Decimal kol;
};

// The rows of `tkokamo` with a quantity, per asset code (as stored), each asset's in order of the
// location code and entry order. Held in two flat tables, the location codes once each: a table
// of a vector per code held a library's placements twice over.
class Placements
{
public:
    // From `table`, the register's name of `tkokamo`, on the connection `db`.
    Placements(store::Database &db, const QString &table)
    {
        // The order by sosa brings an asset's rows together, which the grouping below relies on:
        // an asset is one unbroken run in m_rows.
        store::Statement st = db.prepare(QStringLiteral("SELECT sosa, sifratec, kol FROM ") + table
                                             + QStringLiteral(" WHERE deleted = 0 AND kol <> 0 ORDER BY sosa, sifratec, recno"));
        store::SharedCodes codes;
        std::string current; // the code of the asset being read, as stored bytes
        while (st.step()) {
            const std::string_view sosa = st.utf8(0);
            // The test for an empty table matters when the first code is itself empty: it equals
            // the initial `current`, and without the test no asset would exist for back() to count
            // on.
            if (m_assets.empty() || sosa != current) {
                current = std::string(sosa);
                // The run starts where the next row will land, and its count grows with each row.
                // Rows for A, A, B give A first 0 count 2, and B first 2 count 1.
                m_assets.push_back({st.text(0), m_rows.size(), 0});
            }
            m_rows.push_back({codes(st.text(1)), st.decimal(2)});
            ++m_assets.back().count;
        }
        // Looked up in the order of the text, which a code of characters beyond the first 65,536
        // can leave from the stored order.
        const auto byCode = [](const Asset &a, const Asset &b) { return a.sosa < b.sosa; };
        // U+FF21 comes before U+1F600 in UTF-8 bytes (EF before F0) but after it in QString's
        // 16-bit units (FF21 after D83D). Sorting moves only the asset entries; their indexes into
        // m_rows stay right.
        if (!std::is_sorted(m_assets.begin(), m_assets.end(), byCode))
            std::sort(m_assets.begin(), m_assets.end(), byCode);
    }

    // The placements of the asset code `sosa`, exactly as stored.
    std::span<const Placement> of(const QString &sosa) const
    {
        // A binary search, valid only because the constructor leaves m_assets in this same QString
        // order. It finds the first code not less than `sosa`, so equality still has to be
        // checked.
        const auto it = std::lower_bound(m_assets.begin(), m_assets.end(), sosa,
                                         [](const Asset &a, const QString &code) { return a.sosa < code; });
        if (it == m_assets.end() || it->sosa != sosa)
            return {};
        // The span points into m_rows, so it must not outlive this object. An asset without
        // placements gets an empty span, which callers can loop over without a test.
        return {m_rows.data() + it->first, it->count};
    }

private:
    struct Asset
    {
        QString sosa;
        size_t first; // in m_rows
        size_t count;
    };
    std::vector<Asset> m_assets;
    std::vector<Placement> m_rows;
};

// `kojitec`: the location's name, its not-found text, three blanks for an empty code.
QString locationName(const QHash<QString, LocationRecord> &places, const QString &code)
{
    // Blanks are trimmed only for this test; the lookup below uses the code exactly as stored.
    if (code.trimmed().isEmpty())
        return QStringLiteral("   ");
    const auto it = places.constFind(code);
    return it == places.cend() ? QStringLiteral("*** lokacija ne postoji. ***") : it->imetec;
}

} // namespace

NameFilter NameFilter::fromTexts(const QString &first, const QString &second, int join)
{
    NameFilter f{first.trimmed(), second.trimmed(), join};
    // From here on `first` is empty only when both texts are, which is what lets isEmpty() and
    // matches() test `first` alone. Texts "" and "stol" become "stol" and "stol".
    if (f.first.isEmpty())
        f.first = f.second;
    return f;
}

// With "stol" and "drveni", the name "Drveni stol" passes And and Or but not Except, while
// "Metalni stol" passes Or and Except but not And.
bool NameFilter::matches(const QString &name) const
{
    if (first.isEmpty())
        return true;
    const bool hasFirst = name.contains(first, Qt::CaseInsensitive);
    // Every name contains an empty text, so without this return an empty second text would make Or
    // pass every name and Except none.
    if (second.isEmpty())
        return hasFirst;
    const bool hasSecond = name.contains(second, Qt::CaseInsensitive);
    switch (join) {
    case Or: return hasFirst || hasSecond;
    case Except: return hasFirst && !hasSecond;
    // A stored join outside 1 to 3 also lands here and counts as And; title() likewise falls back
    // to " i " for it.
    default: return hasFirst && hasSecond;
    }
}

QString NameFilter::title() const
{
    QString t = QStringLiteral("ispis OSA koje u nazivu imaju: ") + first;
    if (!second.isEmpty()) {
        t += join == Or ? QStringLiteral(" ili ") : join == Except ? QStringLiteral(" osim ") : QStringLiteral(" i ");
        t += second;
    }
    return t;
}

// Every field is overwritten, so the defaults in the struct hold only for options made some other
// way.
OneListOptions OneListOptions::fromSettings(const store::Settings &st)
{
    OneListOptions o;
    // Only the exact value 1 turns the column on, just as only 2 in `korredoslijedinv` sorts by
    // name; any other value means no quantities, or order by code.
    o.quantities = st.integer(QStringLiteral("korkoli")) == 1;
    o.withoutDate = st.flag(QStringLiteral("korbezdatuma"));
    o.byName = st.integer(QStringLiteral("korredoslijedinv")) == 2;
    o.withLocations = st.flag(QStringLiteral("korsalokacijama"));
    o.filter = NameFilter::fromTexts(st.text(QStringLiteral("korfilimeosa1")), st.text(QStringLiteral("korfilimeosa2")),
                                     st.integer(QStringLiteral("korfildaliimeosa1")));
    o.acquisitionValues = st.flag(QStringLiteral("korispnab2"));
    o.writtenOffValues = st.flag(QStringLiteral("korispotp2"));
    o.presentValues = st.flag(QStringLiteral("korispsad2"));
    o.notes = st.flag(QStringLiteral("kornapo"));
    o.signatures = st.integer(QStringLiteral("korinvpotpis"));
    return o;
}

// Loads the data, then builds each asset's rows in memory before writing them, because the note
// belongs on the last row and that is known only once all are made.
WriteResult writeOneList(Session &s)
{
    s.procedura = QStringLiteral("INVENTURNELISTE2.ispis.");
    const OneListOptions o = OneListOptions::fromSettings(s.settings());
    // The records, and the placements where they are listed, are read beside the values.
    const QString assetTable = s.store().name(Table::osa);
    // Table names are fetched before the reading starts, so that the function that may run on
    // another thread needs only its own connection and these captured values, not the session.
    const QString placeTable = s.store().name(Table::tkokamo);
    std::optional<AssetRecords> assets;
    std::optional<Placements> placements;
    std::optional<documents::ValueTable> table;
    // The two functions fill different optionals, so they share nothing they write. All of them
    // may be used only after this call returns; `placements` stays empty without locations and is
    // dereferenced only with them.
    readAlongside(
        s,
        [&](store::Database &db) {
            assets.emplace(db, assetTable, o.byName ? QStringLiteral("imeosa") : QStringLiteral("sosa"),
                           o.notes ? AssetRecords::Notes : 0);
            if (o.withLocations)
                placements.emplace(db, placeTable);
        },
        [&] { table = documents::allAssetValues(s, o.withoutDate ? documents::LineDates::Left : documents::LineDates::Kept); });
    const std::vector<AssetRecord> &records = assets->inOrder();
    RecordFigures figures;
    {
        // Exists only while the figures are made. With the date column left out, the null pointer
        // leaves `dates` empty, so the loop may index it only when dates are shown.
        std::optional<documents::AcquisitionDates> acquired;
        if (!o.withoutDate)
            acquired.emplace(s);
        figures = recordFigures(*assets, *table, acquired ? &*acquired : nullptr);
    }
    // The records' figures have been copied out, so the table for the whole register is released
    // before the page is built.
    table.reset();
    const std::vector<documents::AssetValues> &values = figures.values;
    const std::vector<QDate> &dates = figures.dates;
    // The unit price of each record, for its unassigned part.
    std::vector<Decimal> unitPrices;
    // Left empty in all other cases; the one place that indexes it is reached only with both
    // options on.
    if (o.withLocations && o.acquisitionValues)
        unitPrices = recordFacts(*assets, s, [](const LineFacts &f) { return f.unitPrice(); });
    QHash<QString, LocationRecord> places;
    if (o.withLocations)
        places = locationRecords(s);

    PageWriter page(s, QStringLiteral("inventura2.html"));
    page.head(QStringLiteral("inventurna lista"));
    page.organisation();
    if (o.filter.isEmpty())
        page.textLine(QStringLiteral("Inventurne liste - osnovna sredstva") + onDate(s.datdo), 3, true);
    else
        page.textLine(o.filter.title() + onDate(s.datdo), 3);

    page.openTable();
    // This order of columns is the pattern for `first`, `further`, `part` and the total row. A
    // column added or moved here must change in all of them, or cells slip under the wrong
    // heading.
    const QList<Cell> header = headings({{QStringLiteral("Po."), true},
                                         {QStringLiteral("šifra"), true},
                                         {QStringLiteral("naziv"), true},
                                         {QStringLiteral("datum"), !o.withoutDate},
                                         {QStringLiteral("nabavna vrijednost"), o.acquisitionValues},
                                         {QStringLiteral("otpisana vrijednost"), o.writtenOffValues},
                                         {QStringLiteral("sadašnja vrijednost"), o.presentValues},
                                         {QStringLiteral("lokacija"), o.withLocations},
                                         {QStringLiteral("količina"), o.quantities},
                                         {QStringLiteral("stanje"), true},
                                         {QStringLiteral("napomena"), o.notes}});
    page.header(header);

    Decimal acquisitionSum;
    Decimal writtenOffSum;
    qint64 number = 0;
    const Cell counted = Cell(underscores(20)).center(); // where the counted quantity is written
    std::vector<QList<Cell>> rows; // of one asset
    for (size_t i = 0; i < records.size(); ++i) {
        const AssetRecord &a = records[i];
        const documents::AssetValues &v = values[i];
        // Only a zero quantity drops an asset; one below zero is still listed. Skipped assets take
        // no number and add nothing to the sums.
        const Decimal q = v.stanje;
        if (q.isZero() || !o.filter.matches(a.imeosa))
            continue;
        // Rounded before being added, so the totals sum the same figures the rows show, and the
        // present value total equals the sum of the present value cells. Adding here, once per
        // asset, keeps the split into locations from counting a value twice.
        const Decimal acquisition = v.nabavnado.roundTo(5);
        const Decimal writtenOff = v.otpisanodo.roundTo(5);
        acquisitionSum += acquisition;
        writtenOffSum += writtenOff;

        QList<Cell> first{Cell::number(++number).center(), Cell(a.shownCode()), Cell(a.imeosa)};
        if (!o.withoutDate)
            first << Cell(dateText(dates[i])).center();
        if (o.acquisitionValues)
            first << Cell(zarez5(acquisition)).right();
        if (o.writtenOffValues)
            first << Cell(zarez5(writtenOff)).right();
        if (o.presentValues)
            first << Cell(zarez5(acquisition - writtenOff)).right();

        // The rows after the first begin with an empty cell, the code and the name, and leave
        // the date and value cells empty; `cell` fills the acquisition value.
        const auto further = [&](const QString &acquisitionCell) {
            QList<Cell> cells{Cell(), Cell(a.sosa), Cell(a.imeosa)};
            if (!o.withoutDate)
                cells << Cell();
            if (o.acquisitionValues)
                cells << Cell(acquisitionCell).right();
            if (o.writtenOffValues)
                cells << Cell();
            if (o.presentValues)
                cells << Cell();
            return cells;
        };
        // `cells` is taken by value so that `first` can be reused. No place at all means there is
        // no location column; an empty text would still add a cell.
        const auto part = [&](QList<Cell> cells, const std::optional<QString> &place, Decimal quantity) {
            if (place)
                cells << Cell(*place);
            if (o.quantities)
                cells << Cell(zarez3(quantity)).right();
            cells << counted;
            return cells;
        };

        rows.clear();
        if (!o.withLocations) {
            rows.push_back(part(std::move(first), std::nullopt, q));
        } else {
            Decimal placedSum;
            // Whichever row comes first carries the number, date and values.
            for (const Placement &p : placements->of(a.sosa)) {
                placedSum += p.kol;
                const QString place = p.sifratec + QLatin1Char(' ') + locationName(places, p.sifratec);
                rows.push_back(part(rows.empty() ? first : further(QString()), place, p.kol));
            }
            // A quantity of 10 with placements of 4 and 3 gives rows of 4, 3 and an unassigned 3.
            // Placements of 12 leave -2, which gets no row. With no placements the unassigned row
            // is the first one, and so shows the full values instead of the unit price.
            const Decimal remainder = q - placedSum;
            if (remainder > Decimal()) {
                // The unit price stands beside the unassigned part for information only: the
                // asset's whole acquisition value is already in its first row and in the sum.
                const QString price = o.acquisitionValues ? zarez(unitPrices[i]) : QString();
                rows.push_back(part(rows.empty() ? first : further(price), QStringLiteral("neraspoređeno"), remainder));
            }
            if (rows.empty()) {
                // Neither a location nor a remainder (a quantity below zero): the row keeps its columns.
                QList<Cell> cells = first;
                cells << Cell();
                if (o.quantities)
                    cells << Cell();
                cells << counted;
                rows.push_back(cells);
            }
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            // The note goes on the asset's last row; the others get an empty cell so that every
            // row has the same number of columns.
            if (o.notes)
                rows[r] << Cell(r + 1 == rows.size() ? a.napomena : QString());
            page.row(rows[r]);
        }
    }

    // The span covers number, code and name, the three columns that are always present.
    QList<Cell> total{Cell(QStringLiteral("Po.")).bold().span(3)};
    if (!o.withoutDate)
        total << Cell();
    if (o.acquisitionValues)
        total << Cell::total(zarez5(acquisitionSum));
    if (o.writtenOffValues)
        total << Cell::total(zarez5(writtenOffSum));
    if (o.presentValues)
        total << Cell::total(zarez5(acquisitionSum - writtenOffSum));
    // Counts the columns right of the values: location, quantity, the always present `stanje` (the
    // 1) and note. With every option on, 3 + 1 + 3 + 4 makes the header's eleven.
    const int rest = int(o.withLocations) + int(o.quantities) + 1 + int(o.notes);
    for (int i = 0; i < rest; ++i)
        total << Cell();
    page.totalRow(total);
    page.closeTable();

    // Any value other than 1 or 3 prints no signatures.
    if (o.signatures == 1) {
        lineBreaks(page, 2);
        commissionSignatures(page);
    } else if (o.signatures == 3) {
        lineBreaks(page, 2);
        inChargeSignatures(page);
    }
    return page.commit();
}

WriteResult printOneList(Session &s)
{
    return openWritten(s, writeOneList(s), QStringLiteral("korpr_inv2"));
}

// Takes no options: the name filter and column choices of the other list have no effect here, and
// the order is by code.
WriteResult writeFlatTable(Session &s)
{
    s.procedura = QStringLiteral("INVENTURNELISTE2a.ispis.");
    // The records and placements are read beside the values.
    const QString assetTable = s.store().name(Table::osa);
    const QString placeTable = s.store().name(Table::tkokamo);
    std::optional<AssetRecords> assets;
    std::optional<Placements> placementRows;
    std::vector<documents::AssetValues> values;
    {
        // The block frees the register-wide value table as soon as the records' figures are taken
        // from it.
        std::optional<documents::ValueTable> table;
        readAlongside(
            s,
            [&](store::Database &db) {
                assets.emplace(db, assetTable, QStringLiteral("sosa"), AssetRecords::Account | AssetRecords::Group);
                placementRows.emplace(db, placeTable);
            },
            [&] { table = documents::allAssetValues(s); });
        values = recordValues(*assets, *table);
    }
    const std::vector<AssetRecord> &records = assets->inOrder();
    // The earliest date among the acquisition lines; an asset without such lines has a null date.
    const std::vector<QDate> dates = recordFacts(*assets, s, [](const LineFacts &f) { return f.firstAcquisition; });
    const Placements &placements = *placementRows;
    QHash<QString, QString> counterAccounts;
    {
        // Read from the last entry to the first, because insert() replaces an earlier value: if
        // entries 3 and 8 share an account, 8 goes in first and 3 overwrites it, so the first
        // entry wins.
        store::Statement st = s.db().prepare(QStringLiteral("SELECT racun, protukonto FROM ") + s.store().name(Table::kpl)
                                             + QStringLiteral(" WHERE deleted = 0 ORDER BY recno DESC"));
        while (st.step())
            counterAccounts.insert(st.text(0), st.text(1));
    }

    PageWriter page(s, QStringLiteral("inventura2a.html"));
    page.head(QStringLiteral("inventurna lista"));
    page.openStyledTable(1);
    page.header({Cell(), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")), Cell(QStringLiteral("datum")),
                 Cell(QStringLiteral("šifra amortizacije")), Cell(QStringLiteral("konto nabave")),
                 Cell(QStringLiteral("konto ispravka")), Cell(QStringLiteral("nabavna vrijednost")),
                 Cell(QStringLiteral("ispravak")), Cell(QStringLiteral("sadašnja vrijednost")),
                 Cell(QStringLiteral("lokacija")), Cell(QStringLiteral("količina"))});
    // Rounding to two decimals comes last, after the proportion has been taken.
    const auto plain = [](FineAmount x) { return decimalText(x.rounded(2), 2, false); };
    for (size_t i = 0; i < records.size(); ++i) {
        const AssetRecord &a = records[i];
        const documents::AssetValues &v = values[i];
        const Decimal q = v.stanje;
        // Besides leaving out assets with nothing on hand, this keeps zero from being the whole
        // that row() takes proportions of.
        if (q.isZero())
            continue;
        const QString date = dateText(dates[i]);
        const QString counter = counterAccounts.value(a.racun);
        // `k` is the part of `q` this row stands for: with a value of 1000, q 10 and k 4, the cell
        // shows 400. The present value is apportioned by itself, not subtracted from the two
        // rounded cells before it.
        const auto row = [&](const QString &code, Decimal k, const QString &place) {
            page.row({Cell(QStringLiteral("S")), Cell(code), Cell(a.imeosa), Cell(date).center(), Cell(a.sgra),
                      Cell(a.racun), Cell(counter),
                      Cell(plain(FineAmount::proportion(v.nabavnado, k, q))).right(),
                      Cell(plain(FineAmount::proportion(v.otpisanodo, k, q))).right(),
                      Cell(plain(FineAmount::proportion(v.sadasnja(), k, q))).right(), Cell(place),
                      Cell(zarez3(k)).right()});
        };
        Decimal placedSum;
        for (const Placement &p : placements.of(a.sosa)) {
            placedSum += p.kol;
            row(a.shownCode(), p.kol, p.sifratec);
        }
        // The part no location holds, with an empty location cell. Unlike in the other list, an
        // asset with a quantity below zero and no placements gets no row.
        const Decimal remainder = q - placedSum;
        if (remainder > Decimal())
            row(a.sosa, remainder, QString());
    }
    return page.commit();
}

// Uses the same viewer setting as printOneList(), so changing that setting affects both lists.
WriteResult printFlatTable(Session &s)
{
    return openWritten(s, writeFlatTable(s), QStringLiteral("korpr_inv2"));
}

} // namespace osa::reports
