/*
 * Answers code lookups with queries built by seek, which joins the caller's key to the filter and
 * order of the table's view and then moves that view. The public functions differ in table, key
 * field, returned columns and the texts for a blank or unmatched code. Two of them run a second
 * seek on a value read by the first, and so can move two views. Nothing is cached here, so each
 * result follows the filter and order in force at the call.
 */
#include "session/lookups.h"

#include "session/session.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/storedtext.h"
#include "store/tableview.h"

#include <optional>

namespace osa::lookups {

using store::Filter;
using store::rightTrimmed;
using store::Table;

namespace {

bool isBlank(const QString &s)
{
    return rightTrimmed(s).isEmpty();
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Three dashes padded with seven blanks to ten characters, the same width that kojiprotukonto
// returns for a missing account.
const QString NoAsset = QStringLiteral("---       ");

// The first record of `table`, in its view's current order and through its view's filter, whose
// `keyField` equals `key` (trailing blanks ignored). Leaves the view on that record, or past the end
// when there is none. Returns the texts of `fields` of the record found.
std::optional<QStringList> seek(Session &session, Table table, const QString &keyField, const QString &key,
                                const QStringList &fields)
{
    store::TableView &view = session.view(table);
    const Filter cond = view.visibleCondition(Filter::equals(keyField, rightTrimmed(key)));
    // Table and field names are pasted into the SQL text, so they must come from constants in the
    // code; the condition's values are bound separately.
    QString sql = QStringLiteral("SELECT recno");
    for (const QString &f : fields)
        sql += QStringLiteral(", ") + f;
    // With duplicate keys the view's order decides which record wins; without the ORDER BY, the
    // row that LIMIT 1 keeps would be arbitrary.
    sql += QStringLiteral(" FROM ") + session.store().name(table) + QStringLiteral(" WHERE ") + cond.condition()
        + QStringLiteral(" ORDER BY ") + view.orderBySql() + QStringLiteral(" LIMIT 1");
    store::Statement st = session.db().prepare(sql);
    store::bindValues(st, cond.values());
    if (!st.step()) {
        view.setCurrent(0);
        return std::nullopt;
    }
    // Column 0 is recno, which positions the view. The requested fields follow it, so {sgra,
    // imegra} are read from columns 1 and 2 and returned at indexes 0 and 1.
    view.setCurrent(st.integer(0));
    QStringList out;
    out.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        out << st.text(i + 1);
    return out;
}

// One field of the asset, or "---       " when there is no such asset.
QString assetField(Session &session, const QString &sosa, const QString &field)
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::osa, QStringLiteral("sosa"), sosa, {field});
    return hit ? hit->at(0) : NoAsset;
}

// The code part of an inventory number ("12/3" → "12"); nothing when the number holds no "/".
std::optional<QString> assetCodeOfNumber(const QString &broj)
{
    // The first slash decides: "12/3/4" gives "12", "/3" gives an empty code that still counts as
    // a result, and "123" gives nothing.
    const qsizetype slash = broj.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    return broj.left(slash);
}

// Sets the progress marker to "<NAME>.start." now and to "<NAME>.end." when the lookup returns.
class Marker
{
public:
    Marker(Session &session, const char *name) : m_session(session), m_name(QString::fromLatin1(name))
    {
        m_session.procedura = m_name + QStringLiteral(".start.");
    }
    // Runs on each return path, after the result has been built. The Marker must therefore be a
    // named local, as a temporary would set the end text at once.
    ~Marker() { m_session.procedura = m_name + QStringLiteral(".end."); }
    Marker(const Marker &) = delete;
    Marker &operator=(const Marker &) = delete;

private:
    Session &m_session;
    QString m_name;
};

const QString NoGroup = QStringLiteral("* Grupa ne postoji. *");

// Unlike the account and asset lookups, this keeps any leading blanks of the code in the result.
// Both callers share it, so kojagrupa and kojagrupa1 differ only for blank codes.
QString groupWithName(Session &session, const QString &sgra)
{
    const auto hit = seek(session, Table::gra, QStringLiteral("sgra"), sgra, {QStringLiteral("sgra"), QStringLiteral("imegra")});
    return hit ? hit->at(0) + QLatin1Char(' ') + hit->at(1) : NoGroup;
}

} // namespace

QString kojagrupa(Session &session, const QString &sgra)
{
    if (isBlank(sgra))
        return QStringLiteral(" ");
    return groupWithName(session, sgra);
}

QString kojagrupa1(Session &session, const QString &sgra)
{
    return groupWithName(session, sgra);
}

QString kojagrupa2(Session &session, const QString &sgra)
{
    if (isBlank(sgra))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::gra, QStringLiteral("sgra"), sgra, {QStringLiteral("imegra")});
    return hit ? hit->at(0) : NoGroup;
}

QString kojiprotukonto(Session &session, const QString &racun)
{
    if (isBlank(racun))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::kpl, QStringLiteral("racun"), racun, {QStringLiteral("protukonto")});
    return hit ? hit->at(0) : blanks(10);
}

QString kojiracun(Session &session, const QString &racun)
{
    if (isBlank(racun))
        return blanks(40);
    const auto hit =
        seek(session, Table::kpl, QStringLiteral("racun"), racun, {QStringLiteral("racun"), QStringLiteral("imerac")});
    // The search respects leading blanks but the display drops them: a stored racun " 12" named
    // "Kasa" is found by " 12" and shown as "12 Kasa".
    return hit ? hit->at(0).trimmed() + QLatin1Char(' ') + hit->at(1) : QStringLiteral("* Račun ne postoji. *");
}

QString kojiracun2(Session &session, const QString &racun)
{
    if (isBlank(racun))
        return blanks(80);
    const auto hit = seek(session, Table::kpl, QStringLiteral("racun"), racun, {QStringLiteral("imerac")});
    // An unmatched account gives an empty text, whereas a blank argument gives 80 blanks, so the
    // length tells these two cases apart.
    return hit ? hit->at(0) : QString();
}

QString kojiosa(Session &session, const QString &sosa)
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const auto hit =
        seek(session, Table::osa, QStringLiteral("sosa"), sosa, {QStringLiteral("sosa"), QStringLiteral("imeosa")});
    return hit ? hit->at(0).trimmed() + QLatin1Char(' ') + hit->at(1) : QStringLiteral("*** OS ne postoji. ***");
}

QString kojiosa1(Session &session, const QString &sosa)
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::osa, QStringLiteral("sosa"), sosa, {QStringLiteral("imeosa")});
    return hit ? hit->at(0) : QStringLiteral("*** nepoznato ***");
}

QString kojiosakonto(Session &session, const QString &sosa)
{
    return assetField(session, sosa, QStringLiteral("racun"));
}

QString kojiosaprotukonto(Session &session, const QString &sosa)
{
    if (isBlank(sosa))
        return QStringLiteral(" ");
    const auto asset = seek(session, Table::osa, QStringLiteral("sosa"), sosa, {QStringLiteral("racun")});
    if (!asset)
        return NoAsset;
    const QString racun = asset->at(0);
    // Searches the value just read, so it runs only when the asset exists. Racun "0220" yields the
    // protukonto of that chart record, or "0220" itself when no visible record has it. A record
    // found with an empty protukonto yields the empty text, not the racun.
    const auto account = seek(session, Table::kpl, QStringLiteral("racun"), racun, {QStringLiteral("protukonto")});
    return account ? account->at(0) : racun;
}

QString kojiosaizvor(Session &session, const QString &sosa)
{
    return assetField(session, sosa, QStringLiteral("izvor"));
}

QString kojiosagrupa(Session &session, const QString &sosa)
{
    return assetField(session, sosa, QStringLiteral("sgra"));
}

QString kojanapomena(Session &session, const QString &sosa)
{
    return assetField(session, sosa, QStringLiteral("napomena"));
}

QString kojiosa3(Session &session, const QString &broj)
{
    const Marker marker(session, "KOJIOSA3");
    if (isBlank(broj))
        return blanks(80);
    const auto code = assetCodeOfNumber(broj);
    // A number without a slash returns before any search and leaves the asset view unmoved; "/3"
    // passes this test and searches an empty code.
    if (!code)
        return blanks(80);
    const auto hit = seek(session, Table::osa, QStringLiteral("sosa"), *code, {QStringLiteral("imeosa")});
    return hit ? hit->at(0) : blanks(80);
}

QString kojitec(Session &session, const QString &sifratec)
{
    if (isBlank(sifratec))
        return blanks(3);
    const auto hit = seek(session, Table::tecaj, QStringLiteral("sifratec"), sifratec, {QStringLiteral("imetec")});
    return hit ? hit->at(0) : QStringLiteral("*** lokacija ne postoji. ***");
}

QString kojitec1(Session &session, const QString &sifratec)
{
    if (isBlank(sifratec))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::tecaj, QStringLiteral("sifratec"), sifratec,
                          {QStringLiteral("sifratec"), QStringLiteral("imetec")});
    return hit ? hit->at(0).trimmed() + QLatin1Char(' ') + hit->at(1)
               : QStringLiteral("*** lokacija ne postoji. ***");
}

QString kojitecaj3(Session &session, const QString &broj)
{
    const Marker marker(session, "KOJITECAJ3");
    if (isBlank(broj))
        return blanks(80);
    const auto number = seek(session, Table::brojevi, QStringLiteral("broj"), broj, {QStringLiteral("sifratec")});
    // An unknown number ends here with the location view unmoved. Otherwise the stored sifratec is
    // searched even when blank, and a miss there gives the other message.
    if (!number)
        return QStringLiteral("nepoznat inventurni broj.");
    const auto location = seek(session, Table::tecaj, QStringLiteral("sifratec"), number->at(0),
                               {QStringLiteral("sifratec"), QStringLiteral("imetec")});
    return location ? location->at(0).trimmed() + QLatin1Char(' ') + location->at(1)
                    : QStringLiteral("nepoznata lokacija.");
}

QString kojitem(Session &session, const QString &codedok)
{
    if (isBlank(codedok))
        return QStringLiteral(" ");
    const auto hit = seek(session, Table::tem, QStringLiteral("codedok"), codedok, {QStringLiteral("imetem")});
    // A record found with an empty imetem returns that empty text; the message stands for a
    // missing record only.
    return hit ? hit->at(0) : QStringLiteral("*** temeljnica ne postoji. ***");
}

} // namespace osa::lookups
