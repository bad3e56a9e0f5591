#include "reports/inventorybylocation.h"

#include "common/formats.h"
#include "common/htmlescape.h"
#include "pages/pagewriter.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "reports/fineamount.h"
#include "session/session.h"
#include "store/database.h"
#include "store/store.h"
#include "store/storedtext.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace osa::reports {

using store::Table;

namespace {

// One row of a location list or of the unassigned list.
struct ListRow
{
    // What the name cell shows: the record's name, one blank (for an empty code), or the not-found text.
    enum class Name : quint8 { Record, Blank, Unknown };

    QString sosa;             // only for a code the register does not have: a record gives its own
    const AssetRecord *asset; // null for a code the register does not have
    Name shown;
    quint32 numbers;  // the "inv. brojevi" cell: its place among the page's NumberCells
    Decimal quantity; // Q

    QString name() const
    {
        switch (shown) {
        case Name::Record: return asset->imeosa;
        case Name::Blank: return QStringLiteral(" ");
        case Name::Unknown: break;
        }
        return QStringLiteral("*** nepoznato ***");
    }
};

// The "inv. brojevi" cells of a page's rows, held apart from the rows, which most often have none.
class NumberCells
{
public:
    quint32 add(QString cell)
    {
        if (cell.isEmpty())
            return 0;
        m_cells.push_back(std::move(cell));
        return quint32(m_cells.size());
    }
    QString of(const ListRow &row) const { return row.numbers == 0 ? QString() : m_cells[row.numbers - 1]; }

private:
    std::vector<QString> m_cells;
};

// The rows of `tkokamo` by asset code, then entry order, read one at a time: "sosa, sifratec, kol".
store::Statement placeRows(store::Database &db, const QString &table)
{
    return db.prepare(QStringLiteral("SELECT sosa, sifratec, kol FROM ") + table
                      + QStringLiteral(" WHERE deleted = 0 ORDER BY sosa, recno"));
}

// The lists' order of location codes: as text without surrounding blanks, then as stored.
void sortCodes(QStringList &codes)
{
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) {
        const QString ta = a.trimmed();
        const QString tb = b.trimmed();
        return ta != tb ? ta < tb : a < b;
    });
}

// The locations of the range: the distinct non-empty codes of the rows of `tkokamo`, in the lists'
// order. The codes come from the index on the code alone, and only a code of the range is looked
// for in a row not deleted, so the answer costs no pass over the rows.
QStringList rangeCodes(Session &s, const CodeRange &range)
{
    const QString table = s.store().name(Table::tkokamo);
    store::Statement codes = s.db().prepare(QStringLiteral("SELECT DISTINCT sifratec FROM ") + table
                                            + QStringLiteral(" WHERE sifratec <> ''"));
    store::Statement live = s.db().prepare(QStringLiteral("SELECT 1 FROM ") + table
                                           + QStringLiteral(" WHERE sifratec = ?1 AND deleted = 0 LIMIT 1"));
    QStringList out;
    while (codes.step()) {
        const QString code = codes.text(0);
        if (!range.contains(code))
            continue;
        live.reset();
        live.bind(1, code);
        if (live.step())
            out << code;
    }
    sortCodes(out);
    return out;
}

// Whether a row of `tkokamo` without a location code holds a quantity: the one list of an empty
// range lists such rows.
bool anyRowWithoutLocation(Session &s)
{
    store::Statement st = s.db().prepare(QStringLiteral("SELECT 1 FROM ") + s.store().name(Table::tkokamo)
                                         + QStringLiteral(" WHERE sifratec = '' AND deleted = 0 AND kol <> 0 LIMIT 1"));
    return st.step();
}

QString listTitle(const Session &s)
{
    return s.booksMode() ? QStringLiteral("Inventurne liste - knjige") : QStringLiteral("Inventurne liste - osnovna sredstva");
}

// Writes the tables of the lists with the figures read once for the whole page.
class ListTables
{
public:
    // Without `values` (read with LineDates::Kept) no line is read, and every row shows the figures
    // of an asset without lines.
    ListTables(Session &s, const LocationListOptions &o, const AssetRecords &assets, const documents::ValueTable *table)
        : m_options(o), m_assets(assets)
    {
        if (!table) {
            m_figures.values.resize(assets.inOrder().size());
            m_figures.dates.resize(assets.inOrder().size());
            return;
        }
        const documents::ValueTable &values = *table;
        documents::AcquisitionDates dates(s);
        // Each record's figures once: its rows and the unassigned list need no lookup by code.
        m_figures = recordFigures(assets, values, &dates);
        qsizetype withRecord = 0; // codes of the lines that name a record exactly, each counted once
        for (const AssetRecord &a : assets.inOrder())
            if (&assets.firstOfCode(a) == &a && store::rightTrimmed(a.sosa).size() == a.sosa.size()
                && values.contains(a.sosa))
                ++withRecord;
        // Only the lines of codes without a record are looked up by code later, so only theirs are
        // kept. Where every code of the lines has its record there are none to look for.
        if (withRecord != values.size())
            for (const auto &[code, figures] : values.all().asKeyValueRange())
                if (!assets.find(code)) {
                    QDate earliestLine;
                    values.value(code, &earliestLine);
                    m_unknownCodes.insert(code, {figures, dates.completed(code, earliestLine)});
                }
    }

    // A date, not its text, so that a library's records cost no string each until they are written.
    struct Figures
    {
        documents::AssetValues values;
        QDate date;
    };

    // The figures of an asset record, or of a code the register does not have.
    Figures of(const QString &sosa, const AssetRecord *asset) const
    {
        if (asset) {
            const size_t i = size_t(asset - m_assets.inOrder().data());
            return {m_figures.values[i], m_figures.dates[i]};
        }
        return m_unknownCodes.value(store::rightTrimmed(sosa));
    }

    void write(PageWriter &page, const std::vector<ListRow> &rows, const NumberCells &numbers)
    {
        page.openTable();
        const LocationListOptions &o = m_options;
        const QList<Cell> header = headings({{QStringLiteral("Po."), true},
                                             {QStringLiteral("šifra"), true},
                                             {QStringLiteral("naziv"), true},
                                             {QStringLiteral("datum nabave"), true},
                                             {QStringLiteral("nabavna vrijednost"), o.acquisitionValues},
                                             {QStringLiteral("sadašnja vrijednost"), o.presentValues},
                                             {QStringLiteral("količina"), o.quantities},
                                             {QStringLiteral("stanje"), true},
                                             {QStringLiteral("napomena"), o.notes},
                                             {QStringLiteral("inv. brojevi"), o.inventoryNumbers}});
        page.header(header);

        FineAmount acquisitionSum;
        FineAmount presentSum;
        qint64 number = 0;
        const Cell counted = Cell(underscores(20)).center(); // where the counted quantity is written
        for (const ListRow &r : rows) {
            const AssetRecord *asset = r.asset;
            const Figures f = of(r.sosa, asset);
            const documents::AssetValues &v = f.values;
            const FineAmount acquisition = FineAmount::proportion(v.nabavnado, r.quantity, v.stanje);
            const FineAmount present = FineAmount::proportion(v.sadasnja(), r.quantity, v.stanje);
            acquisitionSum += acquisition;
            presentSum += present;
            QList<Cell> cells{Cell::number(++number).center(),
                              Cell(asset ? asset->shownCode() : r.sosa).center(), Cell(r.name()),
                              Cell(dateText(f.date)).center()};
            if (m_options.acquisitionValues)
                cells << Cell(zarez(acquisition.rounded(2))).right();
            if (m_options.presentValues)
                cells << Cell(zarez(present.rounded(2))).right();
            if (m_options.quantities)
                cells << Cell(zarez3(r.quantity)).right();
            cells << counted;
            if (m_options.notes)
                cells << Cell(asset ? asset->napomena : QString());
            if (m_options.inventoryNumbers)
                cells << Cell(numbers.of(r));
            page.row(cells);
        }

        QList<Cell> total{Cell().span(4)};
        if (m_options.acquisitionValues)
            total << Cell::total(zarez(acquisitionSum.rounded(2)));
        if (m_options.presentValues)
            total << Cell::total(zarez(presentSum.rounded(2)));
        const int rest = 1 + int(m_options.quantities) + int(m_options.notes) + int(m_options.inventoryNumbers);
        for (int i = 0; i < rest; ++i)
            total << Cell();
        page.totalRow(total);
        page.closeTable();
    }


private:
    const LocationListOptions &m_options;
    const AssetRecords &m_assets;
    QHash<QString, Figures> m_unknownCodes; // the figures of codes with lines but no record
    RecordFigures m_figures; // parallel to m_assets.inOrder()
};

// Signature choice 1 belongs under each list, while 2 and 3 are handled by closingPage. The
// signatures of the persons in charge have their own switch and can be combined with any of the
// three.
void signaturesUnderList(PageWriter &page, const LocationListOptions &o)
{
    if (o.signatures == 1)
        commissionSignatures(page);
    if (o.inChargeSignatures) {
        lineBreaks(page, 2);
        inChargeSignatures(page);
    }
}

// A second-level heading of the stylesheet class "centered"; `bold` is written in bold before `text`.
QString centredHeading(const QString &text, const QString &bold = {})
{
    // Both texts are escaped before the tags are put around them, so names and amounts cannot
    // break the markup. The two are filled in by one arg call, which leaves a percent sign inside
    // either text alone.
    const QString lead = bold.isEmpty() ? QString() : QStringLiteral("<B>") + htmlEscape(bold) + QStringLiteral("</B>");
    return QStringLiteral("<H2 CLASS=\"centered\">%1%2</H2>").arg(lead, htmlEscape(text));
}

// Acts only on signature choices 2 and 3; with any other value nothing is added to the page.
void closingPage(Session &s, PageWriter &page, const LocationListOptions &o, const Progress &progress)
{
    const QString commission = QStringLiteral("Članovi komisije za popis osnovnih sredstava:");
    if (o.signatures == 2) {
        // The total is worked out for this choice alone, so progress is reported only when the
        // page with the total is wanted.
        const Decimal total = closingTotal(s, progress);
        page.pageBreak();
        lineBreaks(page, 7);
        page.organisation();
        lineBreaks(page, 5);
        page.markup(QStringLiteral("<TABLE WIDTH=\"%1%\" BORDER=\"2\">").arg(PageWriter::FullWidth));
        page.markup(QStringLiteral("<TR>"));
        page.markup(QStringLiteral("<TD ALIGN=\"CENTER\">"));
        // The date is part of the heading only when the session has a valid end date; otherwise
        // the shorter wording is used.
        page.markup(centredHeading(s.datdo.isValid() ? QStringLiteral("STANJE OSNOVNIH SREDSTAVA NA DAN ")
                                                           + dateText(s.datdo) + QLatin1Char(':')
                                                     : QStringLiteral("STANJE OSNOVNIH SREDSTAVA:")));
        // The closing total is in euro, the currency of the books since 2023.
        page.markup(centredHeading(QStringLiteral(" €"), zarez(total)));
        page.markup(centredHeading(commission));
        page.markup(underscores(39) + QStringLiteral("<BR>") + underscores(39) + QStringLiteral("<BR>") + underscores(39));
        page.markup(QStringLiteral("</TD>"));
        page.markup(QStringLiteral("</TR>"));
        page.markup(QStringLiteral("</TABLE>"));
    } else if (o.signatures == 3) {
        page.pageBreak();
        lineBreaks(page, 7);
        page.organisation();
        lineBreaks(page, 7);
        page.markup(centredHeading(commission));
        for (int i = 1; i <= 3; ++i)
            page.markup(QStringLiteral("%1. ").arg(i) + underscores(39) + QStringLiteral("<BR>"));
    }
}

} // namespace

LocationListOptions LocationListOptions::fromSettings(const store::Settings &st)
{
    LocationListOptions o;
    const QString from = st.text(QStringLiteral("korsifratecod"));
    const QString to = st.text(QStringLiteral("korsifratecdo"));
    o.range.from = from;
    o.range.to = to;
    // An end counts as open when the setting is blank or holds the word that stands for no limit.
    // The text itself is kept in the range as well.
    o.range.fromOpen = from.trimmed().isEmpty() || from.trimmed() == rangeStartText();
    o.range.toOpen = to.trimmed().isEmpty() || to.trimmed() == rangeEndText();
    o.quantities = st.integer(QStringLiteral("korkoli")) == 1;
    o.pagePerList = st.flag(QStringLiteral("korispinvstr"));
    o.unassigned = st.flag(QStringLiteral("korispinvneras"));
    o.acquisitionValues = st.flag(QStringLiteral("korispnab"));
    o.presentValues = st.flag(QStringLiteral("korispsad"));
    o.notes = st.flag(QStringLiteral("kornapo"));
    o.inventoryNumbers = st.flag(QStringLiteral("korispinvbr"));
    // 1 puts the commission's signatures under each list, 2 adds a closing page with the total
    // value, and 3 a closing page with three numbered signature lines.
    o.signatures = st.integer(QStringLiteral("korinvpotpis"));
    o.inChargeSignatures = st.flag(QStringLiteral("korinvpotpiszadrav"));
    o.byName = st.integer(QStringLiteral("korredoslijedinv")) == 2;
    return o;
}

// fromSettings compares the stored setting with this text, so a changed wording would turn an
// already stored open start into an ordinary code.
QString rangeStartText()
{
    return QStringLiteral("početka");
}

QString rangeEndText()
{
    return QStringLiteral("kraja");
}

// Offers only codes that have both a location record and at least one placement row, neither of
// them deleted. The order starts with leadnum and uses the code to settle ties, unlike the printed
// lists, which are sorted as text.
QStringList locationRangeCodes(Session &s)
{
    store::Statement st = s.db().prepare(
        QStringLiteral("SELECT DISTINCT c.sifratec FROM ") + s.store().name(Table::tecaj)
        + QStringLiteral(" c WHERE c.deleted = 0 AND c.sifratec <> '' AND EXISTS (SELECT 1 FROM ")
        + s.store().name(Table::tkokamo)
        + QStringLiteral(" t WHERE t.deleted = 0 AND t.sifratec = c.sifratec) ORDER BY leadnum(c.sifratec), c.sifratec"));
    QStringList codes;
    while (st.step())
        codes << st.text(0);
    return codes;
}

// Covers the whole register whatever the location range. Each asset is rounded to two decimals
// before it is added, so 3 at 0.33333 counts as 1.00 and not 0.99999; the corrections are added
// after the rounding.
Decimal closingTotal(Session &s, const Progress &progress)
{
    const QHash<QString, LineFacts> facts = allLineFacts(s);
    // Grouping makes a code with several records count once; min() merely picks one of their names
    // for the progress report.
    store::Statement st = s.db().prepare(QStringLiteral("SELECT sosa, min(imeosa) FROM ") + s.store().name(Table::osa)
                                         + QStringLiteral(" WHERE deleted = 0 GROUP BY sosa ORDER BY sosa"));
    Decimal total;
    while (st.step()) {
        const QString sosa = st.text(0);
        // Reported before the facts are looked up, so codes that add nothing to the total still
        // move the progress on.
        if (progress)
            progress(sosa, st.text(1));
        const auto it = facts.constFind(sosa);
        if (it == facts.cend())
            continue;
        total += FineAmount::product(it->netQuantity, it->firstPrice).rounded(2) + it->corrections;
    }
    return total;
}

WriteResult writeLocationLists(Session &s, const Progress &progress)
{
    s.procedura = QStringLiteral("INVENTURNELISTE.ispis.1.");
    const LocationListOptions o = LocationListOptions::fromSettings(s.settings());
    // A range that holds no location is answered before anything else is read. Its page lists only
    // the rows without a location and, when asked, the unassigned assets; the lines are read only
    // when it lists either.
    QStringList codes = rangeCodes(s, o.range);
    const bool noneInRange = codes.isEmpty();
    if (noneInRange)
        s.prompter().inform(QStringLiteral("OSA"), emptyRangeMessage(o.range, QStringLiteral("nijedne lokacije")),
                            MessageIcon::Information);
    const bool withFigures = !noneInRange || o.unassigned || anyRowWithoutLocation(s);
    // The records and the placements are read on a connection of their own while this one works
    // out the values; where there is none, or the numbers are held besides, one after the other.
    // The figures of the whole register are reduced to the records' before the lists are written,
    // and the lists go before the closing page's pass.
    const QHash<QString, LocationRecord> places = locationRecords(s);
    std::optional<NumbersByPlace> numbers;
    if (o.inventoryNumbers)
        numbers.emplace(s);
    const QString assetTable = s.store().name(Table::osa);
    const QString placeTable = s.store().name(Table::tkokamo);
    std::optional<AssetRecords> assets;
    NumberCells numberCells;
    // The rows of each location of the range; what every asset record has at locations at all (KT)
    // and at codes without a location record (KN). The rows come by asset code, so each code is
    // looked up once.
    QHash<QString, std::vector<ListRow>> lists;
    for (const QString &code : std::as_const(codes))
        lists.insert(code, {});
    std::vector<ListRow> withoutLocation;
    std::vector<Decimal> placed;
    std::vector<Decimal> unknownPlace;
    // What a location code of the rows leads to, worked out once per code.
    struct PlaceOfRows
    {
        QString code;
        bool known = false;                 // it has a location record
        std::vector<ListRow> *list = nullptr; // the list its rows go into; none outside the range
    };
    const auto readRecords = [&](store::Database &db) {
        assets.emplace(db, assetTable, o.byName ? QStringLiteral("imeosa") : QStringLiteral("sosa"),
                       AssetRecords::ByCode | (o.notes ? AssetRecords::Notes : 0));
    };
    const auto readPlaces = [&](store::Database &db) {
        placed.resize(assets->inOrder().size());
        unknownPlace.resize(assets->inOrder().size());
        std::unordered_map<std::string, PlaceOfRows> placesOfRows;
        std::optional<std::string> runCode; // compared as stored bytes, so a code is made text once
        QString sosa;
        const AssetRecord *asset = nullptr;
        ListRow::Name name = ListRow::Name::Record;
        {
            store::Statement rows = placeRows(db, placeTable);
            while (rows.step()) {
                const std::string_view sosaBytes = rows.utf8(0);
                if (!runCode || sosaBytes != *runCode) {
                    runCode = std::string(sosaBytes);
                    sosa = rows.text(0);
                    asset = assets->find(sosa);
                    // kojiosa1: the name, its not-found text, one blank for an empty code.
                    name = sosa.trimmed().isEmpty() ? ListRow::Name::Blank
                           : asset                  ? ListRow::Name::Record
                                                    : ListRow::Name::Unknown;
                }
                const std::string_view placeBytes = rows.utf8(1);
                auto place = placesOfRows.find(std::string(placeBytes));
                if (place == placesOfRows.end()) {
                    PlaceOfRows p{rows.text(1)};
                    p.known = places.contains(p.code);
                    if (p.code.isEmpty())
                        p.list = &withoutLocation;
                    else if (const auto it = lists.find(p.code); it != lists.end())
                        p.list = &it.value();
                    place = placesOfRows.emplace(std::string(placeBytes), std::move(p)).first;
                }
                const PlaceOfRows &p = place->second;
                const Decimal kol = rows.decimal(2);
                if (asset && !p.code.isEmpty()) {
                    const size_t index = size_t(asset - assets->inOrder().data());
                    placed[index] += kol;
                    if (!p.known)
                        unknownPlace[index] += kol;
                }
                if (p.list && !kol.isZero())
                    p.list->push_back({asset ? QString() : sosa, asset, name,
                                       numberCells.add(numbers ? numbers->of(sosa, p.code).join(QLatin1Char(' ')) : QString()),
                                       kol});
            }
        }
    };
    std::optional<ListTables> tables;
    const auto readValues = [&] {
        return withFigures ? std::optional(documents::allAssetValues(s, documents::LineDates::Kept)) : std::nullopt;
    };
    // The inventory numbers of every place are held while the placements are read: then the
    // figures of the whole register are reduced to the records' first, and the passes take turns.
    if (!o.inventoryNumbers) {
        std::optional<documents::ValueTable> values;
        readAlongside(
            s,
            [&](store::Database &db) {
                readRecords(db);
                readPlaces(db);
            },
            [&] { values = readValues(); });
        tables.emplace(s, o, *assets, values ? &*values : nullptr);
    } else {
        readRecords(s.db());
        {
            const std::optional<documents::ValueTable> values = readValues();
            tables.emplace(s, o, *assets, values ? &*values : nullptr);
        }
        readPlaces(s.db());
    }
    if (noneInRange) {
        lists.insert(QString(), std::move(withoutLocation));
        codes << QString();
    }

    PageWriter page(s, QStringLiteral("inventura.html"));
    page.head(QStringLiteral("inventurne liste"), PageWriter::Head::LinkFirst);
    page.organisation();
    page.title(listTitle(s));

    for (const QString &code : std::as_const(codes)) {
        std::vector<ListRow> &list = lists[code];
        // The rows come by code and entry order (order sosa); by name, a stable sort keeps that
        // order among equal names.
        if (o.byName)
            std::stable_sort(list.begin(), list.end(), [](const ListRow &a, const ListRow &b) { return a.name() < b.name(); });
        const auto place = places.constFind(code);
        if (o.pagePerList) {
            page.organisation();
            page.title(listTitle(s) + onDate(s.datdo));
        }
        const QString placeName = code.isEmpty()            ? QString()
                                  : place != places.cend() ? place->imetec
                                                           : QStringLiteral("nepoznato");
        page.textLine(code + QLatin1Char(' ') + placeName, 3, true);
        if (place != places.cend() && !place->zaduzen.trimmed().isEmpty())
            page.textLine(QStringLiteral("Zadužen-a: ") + place->zaduzen, 3, true);
        tables->write(page, list, numberCells);
        lineBreaks(page, 2);
        signaturesUnderList(page, o);
        if (o.pagePerList)
            page.pageBreak();
    }
    lists = {};

    if (o.unassigned) {
        s.procedura = QStringLiteral("INVENTURNELISTE.ispis.2.");
        page.textLine((s.booksMode() ? QStringLiteral("neraspoređene knjige") : QStringLiteral("neraspoređena osnovna sredstva"))
                          + onDate(s.datdo),
                      3, true);
        std::vector<ListRow> list;
        for (const AssetRecord &a : assets->inOrder()) {
            // KT and KN belong to the code: its first record carries them for every record of it.
            const size_t index = size_t(&assets->firstOfCode(a) - assets->inOrder().data());
            const Decimal k = tables->of(a.sosa, &a).values.stanje;
            const Decimal kt = placed[index];
            const Decimal kn = unknownPlace[index];
            if (k > kt || !kn.isZero())
                list.push_back({a.sosa, &a, ListRow::Name::Record,
                                numberCells.add(numbers ? joinedNumbers(numbers->of(a.sosa, QString())) : QString()),
                                k + kn - kt});
        }
        tables->write(page, list, numberCells);
        signaturesUnderList(page, o);
    }
    tables.reset();
    assets.reset();
    std::vector<Decimal>().swap(placed);
    std::vector<Decimal>().swap(unknownPlace);

    s.procedura = QStringLiteral("INVENTURNELISTE.ispis.3.");
    closingPage(s, page, o, progress);
    return page.commit();
}

WriteResult printLocationLists(Session &s, const Progress &progress)
{
    return openWritten(s, writeLocationLists(s, progress), QStringLiteral("korpr_inv"));
}

} // namespace osa::reports
