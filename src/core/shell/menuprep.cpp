/*
 * Sets the shared session state that a screen relies on before it opens: pick lists, report dates,
 * and the filter, order and position of the table views. The prepare functions write their tag
 * into procedura before any other change, then refresh the state their own screen needs.
 */
#include "shell/menuprep.h"

#include "session/session.h"
#include "session/picklists.h"

namespace osa::shell {

using store::Table;

namespace {

void selectFirst(Session &s, Table table)
{
    s.store().select(table);
    s.view(table).first();
}

} // namespace

void prepareLocations(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.tecaj.");
    selectFirst(s, Table::tecaj);
}

void prepareAccounts(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.kpl.");
    selectFirst(s, Table::kpl);
}

void prepareGroups(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.gra.");
    selectFirst(s, Table::gra);
}

void prepareAssets(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.osa.");
    // The placeholder row replaces whatever an earlier screen left in the list, and is what
    // remains when no account qualifies.
    s.arkpl = {store::noAccountsRow()};
    store::buildArkpl(s);
    store::buildArgra(s);
    s.view(Table::promet).clearFilter();
    s.datdo = store::latestLineDate(s);
    s.view(Table::osa).clearFilter();
    // The filter is cleared before this step, so the first record is that of the whole table.
    s.view(Table::osa).first();
    s.trazi01.clear();
    s.trazi02.clear();
}

void buildDocumentPickLists(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.tem.");
    store::buildArkplForDocuments(s);
    store::buildArtec(s);
    store::buildArgra(s);
    store::buildArosa(s);
}

void placeDocumentRegister(Session &s)
{
    // The order has to be set before first(), because it decides which record is the first one.
    s.view(Table::tem).setOrder(QStringLiteral("brojtemd"));
    s.view(Table::tem).first();
}

void prepareDocuments(Session &s)
{
    buildDocumentPickLists(s);
    placeDocumentRegister(s);
}

void prepareReportPeriod(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.datumi.");
    s.datod = store::earliestLineDate(s);
    s.datdo = store::latestLineDate(s);
}

void prepareInventoryLists(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.inventura.");
    s.datdo = store::latestLineDate(s);
    store::copyErbeToTkokamo(s);
}

void prepareInventoryCopies(Session &s)
{
    s.procedura = QStringLiteral("NAVIROSA.inventura.");
    store::copyErbeToTkokamo(s);
}

QString currentRecordText(Session &s)
{
    const Table t = s.store().selected();
    // Record 12 of tecaj gives "tecaj", eight spaces and "12"; a number longer than 10 digits
    // would widen the text, not be cut.
    return store::tableName(t) + QString::number(s.view(t).current()).rightJustified(10, QLatin1Char(' '));
}

} // namespace osa::shell
