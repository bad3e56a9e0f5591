#pragma once

#include "reports/bytessums.h"

#include <QHash>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace osa {
class Session;
}

namespace osa::reports {

// The lookups of the document printouts and the transaction overview (kojiosa1, kojiosakonto,
// kojiosaprotukonto, kojanapomena, kojiracun, kojiprotukonto, kojitem), answered from the asset
// table, the chart in use and the document register read once, so that a page of any length costs
// one read of each. The answers are those of the lookups of the same names: the first record in the
// table view's current order through its filter, keys compared with trailing blanks ignored, and the
// same texts for an empty argument and for a code that is not found. Unlike those lookups they move
// no table's current record.
//
// The assets are held as their stored bytes, so the long pages can ask by the bytes they read
// (the *Utf8 forms) and make no text per line.
class PrintoutLookups
{
public:
    // What a page asks of the asset table.
    enum class Assets {
        All,            // every asset lookup
        CounterAccount, // kojiosakonto and kojiosaprotukonto only; the asset table is read for them alone
    };
    explicit PrintoutLookups(Session &session, Assets assets = Assets::All);

    QString kojiosa1(const QString &sosa) const;
    QString kojiosakonto(const QString &sosa) const;
    QString kojiosaprotukonto(const QString &sosa) const;
    QString kojiosaizvor(const QString &sosa) const;
    QString kojanapomena(const QString &sosa) const;
    QString kojiracun(const QString &racun) const;
    QString kojiprotukonto(const QString &racun) const;
    QString kojitem(const QString &codedok) const;

    // kojiosa1() of the code of these stored bytes, as UTF-8 bytes that hold until the lookups go.
    std::string_view kojiosa1Utf8(std::string_view sosa) const;
    // kojiosaprotukonto() of the code of these stored bytes; the text holds until the lookups go.
    const QString &kojiosaprotukontoUtf8(std::string_view sosa) const;

private:
    // Where an asset's texts are in m_bytes, and its account and source among m_codes.
    struct Asset
    {
        quint32 imeosa = 0;
        quint32 imeosaSize = 0;
        quint32 napomena = 0;
        quint32 napomenaSize = 0;
        quint32 racun = 0;
        quint32 izvor = 0;
    };
    // An account or source as the assets carry it, and for an account its counter-account.
    struct Code
    {
        QString text;
        QString protukonto;
    };
    struct Account
    {
        QString racun;
        QString imerac;
        QString protukonto;
    };
    const Asset *asset(std::string_view sosa) const;
    const Asset *asset(const QString &sosa) const;
    const Account *account(const QString &racun) const;
    quint32 code(std::string_view utf8, BytesSums<quint32> &codes);
    QString bytes(quint32 at, quint32 size) const;

    Assets m_assetLookups;
    BytesSums<Asset> m_assets;
    std::string m_bytes; // the names and notes of the assets, one after another
    std::vector<Code> m_codes;
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_documents;
};

} // namespace osa::reports
