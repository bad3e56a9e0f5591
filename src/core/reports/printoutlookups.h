#pragma once

#include <QHash>
#include <QString>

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

private:
    struct Asset
    {
        QString imeosa;
        QString racun;
        QString izvor;
        QString napomena;
        QString protukonto; // kojiosaprotukonto, resolved once
    };
    struct Account
    {
        QString racun;
        QString imerac;
        QString protukonto;
    };
    const Asset *asset(const QString &sosa) const;
    const Account *account(const QString &racun) const;

    Assets m_assetLookups;
    QHash<QString, Asset> m_assets;
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_documents;
};

} // namespace osa::reports
