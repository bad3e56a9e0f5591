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
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace osa::reg {

namespace {

using store::Table;

const QString Unknown = QStringLiteral("nepoznato");

// The file called `name` in `folder`, the exact name first, else in any case; empty when none.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    const QString found = store::findNoCase(folder, name);
    return QFileInfo(found).isFile() ? found : QString();
}

struct Group
{
    QString name;
    Decimal rate;
};

// What one row of the sheet needs to know beyond its quantity and location.
class RowSource
{
public:
    explicit RowSource(Session &session) : m_session(session)
    {
        store::Statement assets = session.db().prepare(QStringLiteral("SELECT sosa, imeosa, racun, sgra FROM ")
                                                       + session.store().name(Table::osa)
                                                       + QStringLiteral(" WHERE deleted = 0 ORDER BY recno"));
        store::SharedCodes shared; // the accounts and groups, held once each
        while (assets.step()) {
            const QString sosa = assets.text(0); // one string for the key and the record
            if (!m_assets.contains(sosa))
                m_assets.insert(sosa, {sosa, assets.text(1), shared(assets.text(2)), shared(assets.text(3))});
        }
        store::Statement groups = visibleRows(session, Table::gra, QStringLiteral("sgra, imegra, stopagra"));
        while (groups.step())
            if (!m_groups.contains(groups.text(0)))
                m_groups.insert(groups.text(0), {groups.text(1), groups.decimal(2)});
    }

    struct Asset
    {
        QString sosa, imeosa, racun, sgra;
    };

    const Asset *asset(const QString &sosa) const
    {
        const auto it = m_assets.constFind(sosa);
        return it == m_assets.cend() ? nullptr : &it.value();
    }

    QString counterAccount(const QString &racun)
    {
        auto it = m_counter.find(racun);
        if (it == m_counter.end())
            it = m_counter.insert(racun, lookups::kojiprotukonto(m_session, racun).trimmed());
        return it.value();
    }

    std::optional<Group> group(const QString &sgra) const
    {
        const auto it = m_groups.constFind(sgra);
        if (it == m_groups.cend())
            return std::nullopt;
        return it.value();
    }

private:
    Session &m_session;
    QHash<QString, Asset> m_assets;
    QHash<QString, Group> m_groups;
    QHash<QString, QString> m_counter;
};

// A quantity at a location (the location is the key it is kept under).
struct Placement
{
    QString sosa;
    Decimal kol;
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
    store::TableView &placements = session.view(Table::tkokamo);
    placements.clearFilter();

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
    const documents::ValuesAndDates figures = documents::allValuesAndDates(session);
    const documents::ValueTable &values = figures.values;
    const QHash<QString, QDate> &dates = figures.dates;
    RowSource source(session);

    QHash<QString, QString> locationNames;
    {
        store::Statement st = visibleRows(session, Table::tecaj, QStringLiteral("sifratec, imetec"));
        while (st.step())
            if (!locationNames.contains(st.text(0)))
                locationNames.insert(st.text(0), st.text(1));
    }

    // Every location row, grouped by location in the order the codes first occur.
    QStringList locationOrder;
    QHash<QString, std::vector<Placement>> byLocation;
    QHash<QString, Decimal> placed;
    {
        store::Statement st = visibleRows(session, Table::tkokamo, QStringLiteral("sosa, sifratec, kol"));
        while (st.step()) {
            const QString sifratec = st.text(1);
            if (sifratec.trimmed().isEmpty())
                continue;
            QString sosa = st.text(0);
            // The asset record's string where there is one, so that a library's placements add none.
            if (const RowSource::Asset *asset = source.asset(sosa))
                sosa = asset->sosa;
            Placement p{sosa, st.decimal(2)};
            placed[p.sosa] += p.kol;
            auto it = byLocation.find(sifratec);
            if (it == byLocation.end()) {
                locationOrder << sifratec;
                it = byLocation.insert(sifratec, {});
            }
            it->push_back(std::move(p));
        }
    }

    auto writeRow = [&](const QString &sosa, const QString &sifratec, const QString &locationName, Decimal q,
                        Decimal share, Decimal of, bool unplaced) {
        const documents::AssetValues v = values.value(sosa);
        const Decimal purchase = Decimal::mulDiv(v.nabavnado, share, of);
        const Decimal writtenOff = Decimal::mulDiv(v.otpisanodo, share, of);
        QString group = Unknown, groupName = Unknown, account = Unknown, counter = Unknown, name;
        Decimal rate;
        if (const RowSource::Asset *asset = source.asset(sosa)) {
            group = asset->sgra;
            account = asset->racun;
            counter = source.counterAccount(asset->racun);
            name = asset->imeosa;
            if (const std::optional<Group> g = source.group(asset->sgra)) {
                groupName = g->name;
                rate = g->rate;
            }
        } else {
            name = lookups::kojiosa1(session, sosa);
        }
        const int r = 2 + sheet.rowsAdded();
        const QDate acquired = dates.value(sosa);
        const QString rowNo = QString::number(r);
        sheet.addRow({SheetCell::integer(r - 1), SheetCell::integer(1), SheetCell::integer(1), SheetCell::str(sifratec),
                      SheetCell::str(group), SheetCell::num(rate), SheetCell::num(rate), SheetCell::integer(1),
                      SheetCell::integer(1), SheetCell::num(q), SheetCell::str(account), SheetCell::str(counter),
                      SheetCell::num(purchase), SheetCell::num(writtenOff),
                      SheetCell::formula(QStringLiteral("M") + rowNo + QStringLiteral("-N") + rowNo, purchase - writtenOff),
                      SheetCell::str(locationName), SheetCell::str(groupName), SheetCell::str(QStringLiteral("A")),
                      SheetCell::str(name),
                      acquired.isValid() ? SheetCell::str(acquired.toString(QStringLiteral("yyyy-MM-dd"))) : SheetCell(),
                      SheetCell::str(unplaced ? QLatin1Char('"') + sosa + QLatin1Char('"') : sosa)});
    };

    session.procedura = QStringLiteral("LIBUSOFT.6.");
    for (const QString &sifratec : std::as_const(locationOrder)) {
        const auto name = locationNames.constFind(sifratec);
        const QString locationName = name == locationNames.cend() ? Unknown : name.value();
        for (const Placement &p : byLocation.constFind(sifratec).value()) {
            if (p.kol.isZero())
                continue;
            const Decimal stock = values.value(p.sosa).stanjedo;
            if (stock.isZero())
                continue;
            session.sosa = p.sosa;
            writeRow(p.sosa, sifratec, locationName, p.kol, p.kol, stock, false);
        }
    }

    // The placements are written; only their sums per asset are needed from here on.
    byLocation.clear();
    session.procedura = QStringLiteral("LIBUSOFT.7.");
    session.view(Table::osa).clearFilter();
    // The assets of the list one at a time, as listedAssets() gives them, without holding them all.
    store::Statement listed = visibleRows(session, Table::osa, QStringLiteral("sosa"));
    while (listed.step()) {
        const QString sosa = listed.text(0);
        const Decimal stock = values.value(sosa).stanjedo;
        const Decimal q = stock - placed.value(sosa);
        if (stock > placed.value(sosa)) {
            session.sosa = sosa;
            writeRow(sosa, QString(), QStringLiteral("neraspoređeno"), q, q, stock, true);
        }
    }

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
