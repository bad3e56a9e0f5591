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

#include <QHash>
#include <QSet>

#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace osa::reg {

namespace {

using store::Table;

// Lookup of stored text by its bytes.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

int accountWidth()
{
    // Taken from the table definition, so the limit follows the field if its width changes.
    return store::tableDef(Table::osa).field(QStringLiteral("racun"))->width;
}

// The account as the register keeps it; nothing when it would not fit the field.
std::optional<QString> normalisedAccount(const QString &racun)
{
    QString account = racun.trimmed();
    if (account.isEmpty())
        return QStringLiteral("0");
    // "1234" becomes "01234", while "0123" stays. The width is checked after the zero is added, so
    // an account that already fills the field without one is refused.
    if (!account.startsWith(QLatin1Char('0')))
        account.prepend(QLatin1Char('0'));
    if (account.size() > accountWidth())
        return std::nullopt;
    return account;
}

// The assets on hand of every account, as the account's rows print them, in the order read. The
// texts of all rows stand in one block of UTF-8 bytes, so a library's register costs a few bytes
// beyond its text per asset rather than three strings.
class KkiRows
{
public:
    struct Row
    {
        qsizetype text;       // where sosa, imeosa and napomena begin in the block
        int sosaBytes;
        int imeosaBytes;
        int napomenaBytes;
        QDate acquired;
        Decimal stanjedo;
        Decimal nabavnado;
    };

    void add(const QString &racun, std::string_view sosa, std::string_view imeosa, std::string_view napomena,
             const QDate &acquired, Decimal stanjedo, Decimal nabavnado)
    {
        m_byAccount[racun].push_back({qsizetype(m_text.size()), int(sosa.size()), int(imeosa.size()), int(napomena.size()), acquired,
                              stanjedo, nabavnado});
        m_text.append(sosa).append(imeosa).append(napomena);
    }

    // The rows of `racun`; null when none of its assets is on hand.
    const std::vector<Row> *of(const QString &racun) const
    {
        const auto it = m_byAccount.constFind(racun);
        return it == m_byAccount.cend() ? nullptr : &it.value();
    }

    std::string_view sosa(const Row &r) const { return {m_text.data() + r.text, size_t(r.sosaBytes)}; }
    std::string_view imeosa(const Row &r) const
    {
        return {m_text.data() + r.text + r.sosaBytes, size_t(r.imeosaBytes)};
    }
    std::string_view napomena(const Row &r) const
    {
        return {m_text.data() + r.text + r.sosaBytes + r.imeosaBytes, size_t(r.napomenaBytes)};
    }

private:
    std::string m_text;
    QHash<QString, std::vector<Row>> m_byAccount;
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
    // A register holds few distinct accounts: each stored form is normalised once, and a record is
    // written only where its account changes.
    struct Normalised
    {
        QString account; // as the chart is to know it
        bool changes = false;
    };
    std::unordered_map<std::string, Normalised, TextHash, std::equal_to<>> byStored;
    int changed = 0;
    while (read.step()) {
        const std::string_view stored = read.utf8(1);
        auto it = byStored.find(stored);
        if (it == byStored.end()) {
            const QString racun = read.text(1);
            const std::optional<QString> account = normalisedAccount(racun);
            it = byStored.emplace(std::string(stored), Normalised{account.value_or(racun), account && *account != racun})
                     .first;
        }
        if (it->second.changes) {
            write.bind(1, it->second.account);
            write.bind(2, read.integer(0));
            write.exec();
            write.reset();
            ++changed;
        }
    }
    QSet<QString> used;
    for (const auto &[stored, normalised] : byStored)
        used.insert(normalised.account);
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
    KkiRows rows;
    {
        documents::AssetFigures figures(session);
        store::Statement assets = visibleRows(session, Table::osa, QStringLiteral("sosa, imeosa, racun, napomena"));
        QDate acquired;
        while (assets.step()) {
            const documents::AssetValues v = figures.value(assets.text(0), &acquired);
            if (!v.stanjedo.isZero())
                rows.add(assets.text(2), assets.utf8(0), assets.utf8(1), assets.utf8(3), acquired, v.stanjedo,
                         v.nabavnado);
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
    using Align = Cell::Align;
    char figure[DecimalTextMaxBytes];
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
        const std::vector<KkiRows::Row> *assets = rows.of(racun);
        if (!assets)
            continue;
        page.totalRow({Cell(lookups::kojiracun(session, racun)).bold().span(7)});
        for (const KkiRows::Row &asset : *assets) {
            page.beginRow();
            page.utf8Cell({figure, size_t(std::to_chars(figure, figure + sizeof figure, ++number).ptr - figure)},
                          Align::Center);
            page.utf8Cell(rows.sosa(asset), Align::Center);
            page.utf8Cell(rows.imeosa(asset));
            page.cell(dateText(asset.acquired), Align::Center);
            page.utf8Cell({figure, size_t(writeZarez3(asset.stanjedo, figure) - figure)}, Align::Center);
            page.utf8Cell({figure, size_t(writeDecimalText(asset.nabavnado, 5, false, figure) - figure)}, Align::Right);
            page.utf8Cell(rows.napomena(asset));
            page.endRow();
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
