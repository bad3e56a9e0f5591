#include "reports/inventorybyaccount.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "documents/values.h"
#include "session/session.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/store.h"

#include <algorithm>
#include <optional>

namespace osa::reports {

using store::Table;

AccountListOptions AccountListOptions::fromSettings(const store::Settings &st)
{
    AccountListOptions o;
    o.range.from = st.text(QStringLiteral("korracunod"));
    o.range.to = st.text(QStringLiteral("korracundo"));
    // The setting is a choice number, not a flag: only 1 turns the quantity column on, and any
    // other value leaves it off.
    o.quantities = st.integer(QStringLiteral("korkoli")) == 1;
    o.pagePerList = st.flag(QStringLiteral("korispinvstr"));
    o.acquisitionValues = st.flag(QStringLiteral("korispnab3"));
    o.notes = st.flag(QStringLiteral("kornapo"));
    o.byName = st.integer(QStringLiteral("korredoslijedinv")) == 2;
    return o;
}

WriteResult writeAccountLists(Session &s)
{
    s.procedura = QStringLiteral("INVENTURNELISTE3.ispis.start.");
    const AccountListOptions o = AccountListOptions::fromSettings(s.settings());

    // The accounts of the range come from the distinct accounts of the assets, so that a range that
    // holds none is answered before any record is read, and only the records the page lists are
    // read; the lines are read only when it lists an asset (one without an account, then).
    QStringList accounts;       // as the lists name them: without surrounding blanks
    QStringList storedAccounts; // the `racun` values, as stored, of the records listed
    QStringList withoutAccount; // the stored values that are blank
    {
        store::Statement st = s.db().prepare(QStringLiteral("SELECT DISTINCT racun FROM ") + s.store().name(Table::osa)
                                             + QStringLiteral(" WHERE deleted = 0"));
        while (st.step()) {
            const QString stored = st.text(0);
            const QString racun = stored.trimmed();
            if (racun.isEmpty()) {
                withoutAccount << stored;
            } else if (o.range.contains(racun)) {
                storedAccounts << stored;
                if (!accounts.contains(racun))
                    accounts << racun;
            }
        }
    }
    if (accounts.isEmpty()) {
        s.prompter().inform(QStringLiteral("OSA"), emptyRangeMessage(o.range, QStringLiteral("nijednog konta")),
                            MessageIcon::Information);
        accounts << QString();
        storedAccounts = withoutAccount;
    }
    // The records are read beside the values. Every stored account of the list names a record, so
    // an empty list reads no line.
    const QString assetTable = s.store().name(Table::osa);
    std::optional<AssetRecords> accountRecords;
    std::optional<documents::ValueTable> table;
    readAlongside(
        s,
        [&](store::Database &db) {
            accountRecords.emplace(db, assetTable, o.byName ? QStringLiteral("imeosa") : QStringLiteral("valsosa"),
                                   AssetRecords::Account | (o.notes ? AssetRecords::Notes : 0), storedAccounts);
        },
        [&] {
            if (!storedAccounts.isEmpty())
                table = documents::allAssetValues(s);
        });
    const AssetRecords &assets = *accountRecords;
    const std::vector<AssetRecord> &records = assets.inOrder();
    // Each record's quantity and unit price, parallel to the records.
    std::vector<Decimal> quantities;
    std::vector<Decimal> prices;
    if (!records.empty()) {
        if (!table)
            table = documents::allAssetValues(s);
        for (const documents::AssetValues &v : recordValues(assets, *table))
            quantities.push_back(v.stanje);
        table.reset();
        if (o.acquisitionValues)
            prices = recordFacts(assets, s, [](const LineFacts &f) { return f.unitPrice(); });
    }
    // The records of each account that are on hand, by their place among the records.
    QHash<QString, std::vector<size_t>> byAccount;
    for (size_t i = 0; i < records.size(); ++i)
        if (!quantities[i].isZero())
            byAccount[records[i].racun.trimmed()].push_back(i);

    QHash<QString, QString> accountNames;
    {
        store::Statement st = s.db().prepare(QStringLiteral("SELECT racun, imerac FROM ") + s.store().name(Table::kpl)
                                             + QStringLiteral(" WHERE deleted = 0 ORDER BY recno DESC"));
        while (st.step()) // the last written is the first record of its account
            accountNames.insert(st.text(0), st.text(1));
    }
    std::sort(accounts.begin(), accounts.end());

    const QString title = QStringLiteral("Inventurne liste - osnovna sredstva");
    PageWriter page(s, QStringLiteral("inventura.html"));
    page.head(QStringLiteral("inventurne liste"), PageWriter::Head::LinkFirst);
    for (const QString &racun : std::as_const(accounts)) {
        s.procedura = QStringLiteral("INVENTURNELISTE3.ispis.") + racun + QLatin1Char('.');
        if (o.pagePerList) {
            page.organisation();
            page.title(title);
        }
        const auto name = accountNames.constFind(racun);
        page.textLine(racun + QLatin1Char(' ') + (name == accountNames.cend() ? QStringLiteral("nepoznato") : *name), 3,
                      true);
        page.openTable();
        page.header(headings({{QStringLiteral("Po."), true},
                              {QStringLiteral("šifra"), true},
                              {QStringLiteral("naziv"), true},
                              {QStringLiteral("nabavna vrijednost"), o.acquisitionValues},
                              {QStringLiteral("količina"), o.quantities},
                              {QStringLiteral("stanje"), true},
                              {QStringLiteral("napomena"), o.notes}}));

        Decimal sum;
        qint64 number = 0;
        for (const size_t i : byAccount.value(racun)) {
            const AssetRecord *a = &records[i];
            const Decimal q = quantities[i];
            QList<Cell> cells{Cell::number(++number).center(), Cell(a->shownCode()), Cell(a->imeosa)};
            if (o.acquisitionValues) {
                const Decimal value = q * prices[i];
                sum += value;
                cells << Cell(zarez(value)).right();
            }
            if (o.quantities)
                cells << Cell(zarez3(q)).right();
            cells << Cell(underscores(20)).center();
            if (o.notes)
                cells << Cell(a->napomena);
            page.row(cells);
        }
        QList<Cell> total{Cell().span(3)};
        if (o.acquisitionValues)
            total << Cell::total(zarez(sum));
        const int rest = int(o.quantities) + 1 + int(o.notes);
        for (int i = 0; i < rest; ++i)
            total << Cell();
        page.totalRow(total);
        page.closeTable();
        lineBreaks(page, 2);
        commissionSignatures(page);
        if (o.pagePerList)
            page.pageBreak();
    }
    const WriteResult result = page.commit();
    s.procedura = QStringLiteral("INVENTURNELISTE3.ispis.end.");
    return result;
}

WriteResult printAccountLists(Session &s)
{
    return openWritten(s, writeAccountLists(s), QStringLiteral("korpr_inv3"));
}

} // namespace osa::reports
