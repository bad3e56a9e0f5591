#include "reports/printoutlookups.h"

#include "register/reportassets.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"

namespace osa::reports {

namespace {

using store::rightTrimmed;
using store::Table;

bool isBlank(const QString &s)
{
    return rightTrimmed(s).isEmpty();
}

const QString NoAsset = QStringLiteral("---       ");

} // namespace

PrintoutLookups::PrintoutLookups(Session &session, Assets assets)
    : m_assetLookups(assets)
{
    const bool all = assets == Assets::All;
    store::Statement rows = reg::visibleRows(session, Table::osa,
                                             all ? QStringLiteral("sosa, racun, imeosa, izvor, napomena")
                                                 : QStringLiteral("sosa, racun"));
    store::SharedCodes shared; // accounts and sources, held once each however many assets carry them
    while (rows.step()) {
        const QString key = rightTrimmed(rows.text(0));
        if (m_assets.contains(key))
            continue;
        if (all)
            m_assets.insert(key, {rows.text(2), shared(rows.text(1)), shared(rows.text(3)), rows.text(4), {}});
        else
            m_assets.insert(key, {{}, shared(rows.text(1)), {}, {}, {}});
    }
    store::Statement chart = reg::visibleRows(session, Table::kpl, QStringLiteral("racun, imerac, protukonto"));
    while (chart.step()) {
        const QString key = rightTrimmed(chart.text(0));
        if (!m_accounts.contains(key))
            m_accounts.insert(key, {chart.text(0), chart.text(1), chart.text(2)});
    }
    for (Asset &a : m_assets) {
        const Account *k = account(a.racun);
        a.protukonto = k ? k->protukonto : a.racun;
    }
    store::Statement documents = reg::visibleRows(session, Table::tem, QStringLiteral("codedok, imetem"));
    while (documents.step()) {
        const QString key = rightTrimmed(documents.text(0));
        if (!m_documents.contains(key))
            m_documents.insert(key, documents.text(1));
    }
}

const PrintoutLookups::Asset *PrintoutLookups::asset(const QString &sosa) const
{
    const auto it = m_assets.constFind(rightTrimmed(sosa));
    return it == m_assets.cend() ? nullptr : &it.value();
}

const PrintoutLookups::Account *PrintoutLookups::account(const QString &racun) const
{
    const auto it = m_accounts.constFind(rightTrimmed(racun));
    return it == m_accounts.cend() ? nullptr : &it.value();
}

QString PrintoutLookups::kojiosa1(const QString &sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const Asset *a = asset(sosa);
    return a ? a->imeosa : QStringLiteral("*** nepoznato ***");
}

QString PrintoutLookups::kojiosakonto(const QString &sosa) const
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const Asset *a = asset(sosa);
    return a ? a->racun : NoAsset;
}

QString PrintoutLookups::kojiosaprotukonto(const QString &sosa) const
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const Asset *a = asset(sosa);
    return a ? a->protukonto : NoAsset;
}

QString PrintoutLookups::kojiosaizvor(const QString &sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const Asset *a = asset(sosa);
    return a ? a->izvor : NoAsset;
}

QString PrintoutLookups::kojanapomena(const QString &sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const Asset *a = asset(sosa);
    return a ? a->napomena : NoAsset;
}

QString PrintoutLookups::kojiracun(const QString &racun) const
{
    if (isBlank(racun))
        return QString(40, QLatin1Char(' '));
    const Account *k = account(racun);
    return k ? k->racun.trimmed() + QLatin1Char(' ') + k->imerac : QStringLiteral("* Račun ne postoji. *");
}

QString PrintoutLookups::kojiprotukonto(const QString &racun) const
{
    if (isBlank(racun))
        return QStringLiteral(" ");
    const Account *k = account(racun);
    return k ? k->protukonto : QString(10, QLatin1Char(' '));
}

QString PrintoutLookups::kojitem(const QString &codedok) const
{
    if (isBlank(codedok))
        return QStringLiteral(" ");
    const auto it = m_documents.constFind(rightTrimmed(codedok));
    return it == m_documents.cend() ? QStringLiteral("*** temeljnica ne postoji. ***") : it.value();
}

} // namespace osa::reports
