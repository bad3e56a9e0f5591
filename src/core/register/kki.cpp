#include "register/kki.h"

#include "common/formats.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "documents/acquisitiondate.h"
#include "documents/values.h"
#include "register/reportassets.h"
#include "session/lookups.h"
#include "session/session.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"

#include <QSet>

namespace osa::reg {

namespace {

using store::Table;

int accountWidth()
{
    return store::tableDef(Table::osa).field(QStringLiteral("racun"))->width;
}

// The account as the register keeps it; nothing when it would not fit the field.
std::optional<QString> normalisedAccount(const QString &racun)
{
    QString account = racun.trimmed();
    if (account.isEmpty())
        return QStringLiteral("0");
    if (!account.startsWith(QLatin1Char('0')))
        account.prepend(QLatin1Char('0'));
    if (account.size() > accountWidth())
        return std::nullopt;
    return account;
}

// An asset on hand as its account's rows print it.
struct KkiRow
{
    QString sosa;
    QString imeosa;
    QString napomena;
    QDate acquired;
    Decimal stanjedo;
    Decimal nabavnado;
};

} // namespace

int normaliseAssetAccounts(Session &session)
{
    session.procedura = QStringLiteral("KKI.konta.");
    store::Store &store = session.store();
    store::Transaction transaction(session.db());
    store::Statement read = session.db().prepare(QStringLiteral("SELECT recno, racun FROM ") + store.name(Table::osa)
                                                 + QStringLiteral(" WHERE deleted = 0"));
    store::Statement write = session.db().prepare(QStringLiteral("UPDATE ") + store.name(Table::osa)
                                                  + QStringLiteral(" SET racun = ?1 WHERE recno = ?2"));
    QSet<QString> used;
    int changed = 0;
    while (read.step()) {
        const QString racun = read.text(1);
        const std::optional<QString> account = normalisedAccount(racun);
        used.insert(account.value_or(racun));
        if (account && *account != racun) {
            write.bind(1, *account);
            write.bind(2, read.integer(0));
            write.exec();
            write.reset();
            ++changed;
        }
    }
    QSet<QString> known;
    store::Statement chart = session.db().prepare(QStringLiteral("SELECT racun FROM ") + store.name(Table::kpl)
                                                  + QStringLiteral(" WHERE deleted = 0"));
    while (chart.step())
        known.insert(chart.text(0));
    QStringList missing;
    for (const QString &account : std::as_const(used))
        if (!known.contains(account))
            missing << account;
    missing.sort();
    for (const QString &account : std::as_const(missing))
        store.append(Table::kpl, {{QStringLiteral("racun"), account}});
    transaction.commit();
    return changed;
}

WriteResult writeKki(Session &session)
{
    store::TableView &list = session.view(Table::osa);
    list.setOrder(QStringLiteral("valsosa"));
    normaliseAssetAccounts(session);
    session.procedura = QStringLiteral("KKI.ispis.");

    // Only what a row prints is kept of an asset on hand, and the figures of the whole register are
    // freed before the page is written: a library's register fits in a bounded footprint.
    QHash<QString, std::vector<KkiRow>> byAccount;
    {
        const documents::ValuesAndDates figures = documents::allValuesAndDates(session);
        store::Statement assets = visibleRows(session, Table::osa, QStringLiteral("sosa, imeosa, racun, napomena"));
        while (assets.step()) {
            const QString sosa = assets.text(0);
            const documents::AssetValues v = figures.values.value(sosa);
            if (!v.stanjedo.isZero())
                byAccount[assets.text(2)].push_back(
                    {sosa, assets.text(1), assets.text(3), figures.dates.value(sosa), v.stanjedo, v.nabavnado});
        }
    }

    PageWriter page(session, QStringLiteral("KKI.html"));
    page.head(session.booksMode() ? QStringLiteral("knjige") : QStringLiteral("osnovna sredstva"));
    page.organisation();
    QString heading = QStringLiteral("knjiga kapitalne imovine");
    if (session.datdo.isValid())
        heading += QStringLiteral(" na dan: ") + dateText(session.datdo);
    page.title(heading);
    page.openTable();
    page.header({Cell(QStringLiteral("Po.")), Cell(QStringLiteral("šifra")), Cell(QStringLiteral("naziv")),
                 Cell(QStringLiteral("datum\nnabavke")), Cell(QStringLiteral("količina")),
                 Cell(QStringLiteral("nabavna\nvrijednost")), Cell(QStringLiteral("napomena"))});

    // The chart in account order, its only order.
    session.view(Table::kpl).setOrder(QStringLiteral("racun"));
    store::Statement accounts = visibleRows(session, Table::kpl, QStringLiteral("racun"));
    QSet<QString> printed;
    Decimal total;
    qint64 number = 0;
    while (accounts.step()) {
        const QString racun = accounts.text(0);
        if (printed.contains(racun))
            continue;
        printed.insert(racun);
        // An account is listed when any of its assets is on hand: quantities of opposite signs
        // that add up to zero must not hide the assets, or the register no longer reconciles with
        // the asset list.
        const auto it = byAccount.constFind(racun);
        if (it == byAccount.cend())
            continue;
        page.totalRow({Cell(lookups::kojiracun(session, racun)).bold().span(7)});
        for (const KkiRow &asset : it.value()) {
            page.row({Cell::number(++number).center(), Cell(asset.sosa).center(), Cell(asset.imeosa),
                      Cell(dateText(asset.acquired)).center(), Cell(zarez3(asset.stanjedo)).center(),
                      Cell(decimalText(asset.nabavnado, 5, false)).right(), Cell(asset.napomena)});
            total += asset.nabavnado;
        }
    }
    page.totalRow({Cell(QString()).span(5), Cell::total(zarez(total)), Cell(QString())});
    return page.commit();
}

WriteResult printKki(Session &session)
{
    return openPage(session, writeKki(session), session.settings().integer(QStringLiteral("korpr_osa")));
}

} // namespace osa::reg
