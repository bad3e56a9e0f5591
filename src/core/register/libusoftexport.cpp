#include "register/libusoftexport.h"
#include "store/arfajl.h"

#include "common/datafiles.h"
#include "common/formats.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/reportassets.h"
#include "register/xlsxsheet.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/sidereader.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>


#include <atomic>
#include <optional>

#include <string>
#include <string_view>
#include <unordered_map>

namespace osa::reg {

namespace {

using store::Table;

const QString Unknown = QStringLiteral("nepoznato");

// The file called `name` in `folder`, the exact name first, else in any case; empty when none.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    // The file test turns away a folder that happens to carry the name.
    const QString found = store::findNoCase(folder, name);
    return QFileInfo(found).isFile() ? found : QString();
}

// The cells of a group (E, F and G, Q) or of an account (K, L), prepared once for all its rows.
struct GroupCells
{
    QByteArray code;
    Decimal rate;
    QByteArray name;
};

struct AccountCells
{
    QString racun;
    QByteArray code;
    QByteArray counter;
    bool counterRead = false; // the counter-account is looked up when a row first needs it
};

// One asset code as the rows name it: the first record of the code in the register, or a code
// that only placements name (then "nepoznato" in its group and account cells).
struct Entry
{
    QString sosa;
    QString name;
    qint64 recno = 0;
    int group = -1;   // index into the groups' cells; -1 for a code without a record
    int account = -1; // likewise into the accounts'
    bool named = true; // false until a code without a record has been looked up
    documents::AssetValues values;
    QDate acquired;
    Decimal placed; // the sum of its quantities at locations
};

// A quantity at a location (the location is the list it is kept in).
struct Placement
{
    int entry;
    Decimal kol;
};

// What each stored spelling of a code resolves to, found again from the bytes of a row without
// making a string: a code that many rows repeat is resolved once.
class ResolvedCodes
{
public:
    template <typename Resolve>
    int operator()(std::string_view bytes, Resolve &&resolve)
    {
        const auto it = m_codes.find(bytes);
        if (it != m_codes.end())
            return it->second;
        const int resolved = resolve();
        m_codes.emplace(std::string(bytes), resolved);
        return resolved;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_codes;
};

// "yyyy-MM-dd" of a valid date, without a format string read per row.
QStringView isoDate(const QDate &date, char16_t (&buffer)[10], QString &wide)
{
    const int y = date.year(), m = date.month(), d = date.day();
    if (y < 1000 || y > 9999) {
        wide = date.toString(QStringLiteral("yyyy-MM-dd"));
        return wide;
    }
    const int digits[8] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, d / 10, d % 10};
    int at = 0;
    for (int i = 0; i < 8; ++i) {
        if (i == 4 || i == 6)
            buffer[at++] = u'-';
        buffer[at++] = char16_t(u'0' + digits[i]);
    }
    return QStringView(buffer, 10);
}

// What the rows print beyond the values, read from the records, the placements and the code
// lists: every code a row can name is resolved once into an entry, so the rows look nothing up.
// The statements are prepared where the reader is made; read() may then run on another thread
// (its connection is then its own), and an `abandon` set ends it early.
class RegisterRows
{
public:
    RegisterRows(Session &session, store::Database &db, const XlsxFiller &sheet)
        : m_sheet(sheet),
          m_groups(visibleRows(session, db, Table::gra, QStringLiteral("sgra, imegra, stopagra"))),
          m_assets(visibleRows(session, db, Table::osa, QStringLiteral("sosa, imeosa, racun, sgra, recno"))),
          m_locations(visibleRows(session, db, Table::tecaj, QStringLiteral("sifratec, imetec"))),
          m_placements(visibleRows(session, db, Table::tkokamo, QStringLiteral("sosa, sifratec, kol")))
    {
    }

    // Every location row, grouped by location in the order the codes first occur.
    struct Location
    {
        QByteArray code, name;
        std::vector<Placement> placements;
    };

    std::vector<Entry> entries; // without their values and dates, which come from another pass
    std::vector<GroupCells> groups;
    std::vector<AccountCells> accounts;
    std::vector<int> listed; // the assets in the list's order (its restriction removed)
    std::vector<Location> locations;

    void read(const std::atomic<bool> *abandon)
    {
        const auto goOn = [abandon] { return !abandon || !abandon->load(std::memory_order_relaxed); };
        readGroups(goOn);
        readAssets(goOn);
        readLocations(goOn);
        readPlacements(goOn);
    }

private:
    int newEntry(const QString &sosa)
    {
        Entry e;
        e.sosa = sosa;
        entries.push_back(std::move(e));
        m_entryOf.insert(sosa, int(entries.size()) - 1);
        return int(entries.size()) - 1;
    }

    template <typename GoOn>
    void readGroups(const GoOn &goOn)
    {
        store::Statement &st = m_groups;
        while (goOn() && st.step())
            if (!m_groupRecords.contains(st.text(0)))
                m_groupRecords.insert(st.text(0), {st.text(1), st.decimal(2)});
    }

    // A group code's cells as an asset's record gives it; a code missing from the groups keeps its
    // own code, with "nepoznato" for a name and no rate.
    int groupCells(const QString &sgra)
    {
        auto it = m_groupOf.constFind(sgra);
        if (it == m_groupOf.cend()) {
            const auto g = m_groupRecords.constFind(sgra);
            const bool known = g != m_groupRecords.cend();
            groups.push_back({m_sheet.textCell(sgra), known ? g->second : Decimal(), m_sheet.textCell(known ? g->first : Unknown)});
            it = m_groupOf.insert(sgra, int(groups.size()) - 1);
        }
        return it.value();
    }

    int accountCells(const QString &racun)
    {
        auto it = m_accountOf.constFind(racun);
        if (it == m_accountOf.cend()) {
            accounts.push_back({racun, m_sheet.textCell(racun), {}, false});
            it = m_accountOf.insert(racun, int(accounts.size()) - 1);
        }
        return it.value();
    }

    // Each code's first record by record number gives its name, account and group.
    template <typename GoOn>
    void readAssets(const GoOn &goOn)
    {
        ResolvedCodes accountCode, groupCode;
        store::Statement &st = m_assets;
        while (goOn() && st.step()) {
            const QString sosa = st.text(0);
            const qint64 recno = st.integer(4);
            int at = m_entryOf.value(sosa, -1);
            const bool first = at < 0;
            if (first)
                at = newEntry(sosa);
            Entry &e = entries[std::size_t(at)];
            if (first || recno < e.recno) {
                e.recno = recno;
                e.name = st.text(1);
                e.account = accountCode(st.utf8(2), [&] { return accountCells(st.text(2)); });
                e.group = groupCode(st.utf8(3), [&] { return groupCells(st.text(3)); });
            }
            listed.push_back(at);
        }
        m_groupRecords.clear();
    }

    template <typename GoOn>
    void readLocations(const GoOn &goOn)
    {
        store::Statement &st = m_locations;
        while (goOn() && st.step())
            if (!m_locationNames.contains(st.text(0)))
                m_locationNames.insert(st.text(0), st.text(1));
    }

    template <typename GoOn>
    void readPlacements(const GoOn &goOn)
    {
        ResolvedCodes locationCode;
        QHash<QString, int> locationOf;
        store::Statement &st = m_placements;
        while (goOn() && st.step()) {
            // -1: a row without a location.
            const int location = locationCode(st.utf8(1), [&] {
                const QString sifratec = st.text(1);
                if (sifratec.trimmed().isEmpty())
                    return -1;
                auto it = locationOf.constFind(sifratec);
                if (it == locationOf.cend()) {
                    const auto name = m_locationNames.constFind(sifratec);
                    locations.push_back({m_sheet.textCell(sifratec),
                                         m_sheet.textCell(name == m_locationNames.cend() ? Unknown : name.value()), {}});
                    it = locationOf.insert(sifratec, int(locations.size()) - 1);
                }
                return it.value();
            });
            if (location < 0)
                continue;
            const QString sosa = st.text(0);
            int at = m_entryOf.value(sosa, -1);
            if (at < 0) {
                at = newEntry(sosa);
                entries[std::size_t(at)].named = false;
            }
            const Decimal kol = st.decimal(2);
            entries[std::size_t(at)].placed += kol;
            locations[std::size_t(location)].placements.push_back({at, kol});
        }
        m_locationNames.clear();
        m_entryOf.clear();
    }

    const XlsxFiller &m_sheet;
    store::Statement m_groups, m_assets, m_locations, m_placements;
    QHash<QString, int> m_entryOf;
    QHash<QString, std::pair<QString, Decimal>> m_groupRecords;
    QHash<QString, int> m_groupOf, m_accountOf;
    QHash<QString, QString> m_locationNames;
};

} // namespace

QString libusoftTemplateName()
{
    return QStringLiteral("libusoft_osa.xlsx");
}

QString libusoftCopyName(const Session &session)
{
    return QStringLiteral("osa_") + folde(session.settings().text(QStringLiteral("korime1"))) + QStringLiteral(".xlsx");
}

// The order must match the cells that writeRow() adds: 21 captions for 21 cells, columns A to U.
QStringList libusoftColumnCaptions()
{
    return {QStringLiteral("redni broj"),        QStringLiteral("B"),
            QStringLiteral("C"),                 QStringLiteral("šifra lokacije"),
            QStringLiteral("šifra grupe"),       QStringLiteral("stopa"),
            QStringLiteral("stopa"),             QStringLiteral("H"),
            QStringLiteral("I"),                 QStringLiteral("količina"),
            QStringLiteral("konto nabave"),      QStringLiteral("konto ispravka"),
            QStringLiteral("nabavna vrijednost"), QStringLiteral("ispravak vrijednosti"),
            QStringLiteral("sadašnja vrijednost"), QStringLiteral("lokacija"),
            QStringLiteral("grupa"),             QStringLiteral("R"),
            QStringLiteral("naziv"),             QStringLiteral("datum nabave"),
            QStringLiteral("šifra")};
}

// An existing file counts whatever the case of its name, and is then left as it is.
bool installLibusoftTemplate(const QString &folder, QString *error)
{
    if (!findIgnoringCase(folder, libusoftTemplateName()).isEmpty())
        return true;
    return writeTemplateWorkbook(QDir(folder).filePath(libusoftTemplateName()), libusoftColumnCaptions(), error);
}

LibusoftExport writeLibusoftExport(Session &session)
{
    session.procedura = QStringLiteral("LIBUSOFT.1.");
    LibusoftExport result;
    store::TableView &placementView = session.view(Table::tkokamo);
    placementView.clearFilter();

    // The folder's own template wins; without one the program's is filled, so a new folder exports
    // too. Either way only the copy is written.
    QString templatePath = findIgnoringCase(session.folder(), libusoftTemplateName());
    if (templatePath.isEmpty())
        templatePath = shippedDataFile(libusoftTemplateName());
    if (templatePath.isEmpty()) {
        result.status = LibusoftExport::Status::NoTemplate;
        result.path = QDir::toNativeSeparators(session.filePath(libusoftTemplateName()));
        result.message = QStringLiteral("datoteka ") + result.path + QStringLiteral(" ne postoji");
        return result;
    }
    XlsxFiller sheet;
    if (!sheet.open(templatePath, 2)) {
        result.message = sheet.error();
        return result;
    }

    session.procedura = QStringLiteral("LIBUSOFT.2.");
    session.datdo = session.clock().today();

    // The records and placements are read on a connection of their own while this one works out
    // the values: where the register is a file, and this connection has no transaction open (whose
    // changes another connection would not see).
    session.view(Table::osa).clearFilter();
    std::unique_ptr<store::Database> reader = store::sideReader(session.db(), store::ChangeMark(session.db()));
    RegisterRows rows(session, reader ? *reader : session.db(), sheet);
    std::optional<documents::ValueTable> figures;
    const auto values = [&] { figures = documents::allAssetValues(session, documents::LineDates::Kept); };
    if (reader) {
        // A stopped or failed pass gives the reader up and waits for it before unwinding.
        store::alongside([&](const std::atomic<bool> &abandon) { rows.read(&abandon); }, values);
    } else {
        values();
        rows.read(nullptr);
    }
    {
        // Each asset is dated from the earliest line the pass kept with its figures, so no table of
        // every asset's dates is built.
        documents::AcquisitionDates dates(session);
        for (Entry &e : rows.entries) {
            QDate earliestLine;
            e.values = figures->value(e.sosa, &earliestLine);
            e.acquired = dates.completed(e.sosa, earliestLine);
        }
    }
    // Each entry holds its figures from here on.
    figures.reset();
    reader.reset();
    std::vector<Entry> &entries = rows.entries;
    std::vector<GroupCells> &groups = rows.groups;
    std::vector<AccountCells> &accounts = rows.accounts;

    const QByteArray unknownCell = sheet.textCell(Unknown);
    const QByteArray typeCell = sheet.textCell(QStringLiteral("A"));
    const QByteArray unplacedCell = sheet.textCell(QStringLiteral("neraspoređeno"));
    const QByteArray noCell;

    // Every row of the sheet in its order: the quantities at locations, then each asset's rest
    // that no location holds. What a row looks up in the session is looked up here, once, so the
    // rows can then be written on several threads from what no thread changes.
    struct SheetRow
    {
        int entry;
        int location; // -1: the unplaced rest
        Decimal quantity;
    };
    std::vector<SheetRow> sheetRows;
    const auto lookUp = [&](Entry &e) {
        if (e.account >= 0) {
            AccountCells &account = accounts[std::size_t(e.account)];
            if (!account.counterRead) {
                account.counter = sheet.textCell(lookups::kojiprotukonto(session, account.racun).trimmed());
                account.counterRead = true;
            }
        }
        if (!e.named) {
            e.name = lookups::kojiosa1(session, e.sosa);
            e.named = true;
        }
    };
    session.procedura = QStringLiteral("LIBUSOFT.6.");
    for (std::size_t l = 0; l < rows.locations.size(); ++l) {
        for (const Placement &p : rows.locations[l].placements) {
            if (p.kol.isZero())
                continue;
            Entry &e = entries[std::size_t(p.entry)];
            if (e.values.stanjedo.isZero())
                continue;
            lookUp(e);
            sheetRows.push_back({p.entry, int(l), p.kol});
        }
        // The placements are listed; only their sums per asset are needed from here on.
        rows.locations[l].placements = {};
    }
    session.procedura = QStringLiteral("LIBUSOFT.7.");
    for (const int at : rows.listed) {
        Entry &e = entries[std::size_t(at)];
        if (e.values.stanjedo > e.placed) {
            lookUp(e);
            sheetRows.push_back({at, -1, e.values.stanjedo - e.placed});
        }
    }
    rows.listed = {};

    const auto writeRows = [&](SheetRows &out, std::size_t from, std::size_t to, int r) {
        QString formula, wideDate, quoted;
        char16_t date[10];
        for (std::size_t i = from; i < to; ++i, ++r) {
            const SheetRow &row = sheetRows[i];
            const Entry &e = entries[std::size_t(row.entry)];
            const RegisterRows::Location *location = row.location < 0 ? nullptr : &rows.locations[std::size_t(row.location)];
            const Decimal q = row.quantity;
            const Decimal purchase = Decimal::mulDiv(e.values.nabavnado, q, e.values.stanjedo);
            const Decimal writtenOff = Decimal::mulDiv(e.values.otpisanodo, q, e.values.stanjedo);
            const GroupCells *group = e.group < 0 ? nullptr : &groups[std::size_t(e.group)];
            const AccountCells *account = e.account < 0 ? nullptr : &accounts[std::size_t(e.account)];
            out.beginRow(r);
            out.addInteger(r - 1);
            out.addInteger(1);
            out.addInteger(1);
            out.addTextCell(location ? location->code : noCell);
            out.addTextCell(group ? group->code : unknownCell);
            out.addNumber(group ? group->rate : Decimal());
            out.addNumber(group ? group->rate : Decimal());
            out.addInteger(1);
            out.addInteger(1);
            out.addNumber(q);
            out.addTextCell(account ? account->code : unknownCell);
            out.addTextCell(account ? account->counter : unknownCell);
            out.addNumber(purchase);
            out.addNumber(writtenOff);
            formula.clear();
            formula.append(u'M').append(QString::number(r)).append(u"-N").append(QString::number(r));
            out.addFormula(formula, purchase - writtenOff);
            out.addTextCell(location ? location->name : unplacedCell);
            out.addTextCell(group ? group->name : unknownCell);
            out.addTextCell(typeCell);
            out.addText(e.name);
            if (e.acquired.isValid())
                out.addText(isoDate(e.acquired, date, wideDate));
            else
                out.addEmpty();
            if (!location) {
                quoted.clear();
                quoted.append(u'"').append(e.sosa).append(u'"');
                out.addText(quoted);
            } else {
                out.addText(e.sosa);
            }
            out.endRow();
        }
    };
    sheet.addRows(sheetRows.size(), writeRows);
    if (!sheetRows.empty())
        session.sosa = entries[std::size_t(sheetRows.back().entry)].sosa;
    sheetRows = {};
    rows.locations.clear();
    session.procedura = QStringLiteral("LIBUSOFT.8.");
    const QString target = session.filePath(libusoftCopyName(session));
    if (!sheet.save(target)) {
        result.message = sheet.error();
        return result;
    }
    result.status = LibusoftExport::Status::Written;
    result.path = QDir::toNativeSeparators(target);
    result.rows = sheet.rowsAdded();
    return result;
}

LibusoftExport exportLibusoft(Session &session)
{
    const LibusoftExport result = writeLibusoftExport(session);
    switch (result.status) {
    case LibusoftExport::Status::NoTemplate:
        session.prompter().inform(QStringLiteral("OSA"), result.message, MessageIcon::Information, 1500);
        break;
    case LibusoftExport::Status::Failed:
        session.prompter().inform(QStringLiteral("OSA"), result.message, MessageIcon::Stop);
        break;
    case LibusoftExport::Status::Written:
        openWritten(session, result.path);
        break;
    }
    return result;
}

} // namespace osa::reg
