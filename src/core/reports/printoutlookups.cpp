/*
 * Reads the visible assets, the chart and the document register into memory once, in the
 * constructor, and answers the printouts' lookups from there. An asset code becomes a trimmed byte
 * key, the key finds an Asset, and that holds positions in the shared bytes m_bytes and indexes
 * into the shared list m_codes. Nothing is added after construction, so the references and views
 * handed out hold as long as the object.
 */
#include "reports/printoutlookups.h"

#include "register/reportassets.h"
#include "session/session.h"
#include "store/database.h"
#include "store/storedtext.h"

#include <algorithm>

namespace osa::reports {

namespace {

using store::rightTrimmed;
using store::Table;

bool isBlank(const QString &s)
{
    return rightTrimmed(s).isEmpty();
}

// Both texts are constants of the file and not temporaries, because kojiosaprotukontoUtf8()
// returns a reference to them.
const QString NoAsset = QStringLiteral("---       ");
const QString Blank = QStringLiteral(" ");

// The bytes of a code as a key: the bytes of rightTrimmed() of its text. ASCII is trimmed as bytes
// (its blanks are tab to carriage return and the space); any other text goes through QString, for
// the Unicode blanks and for ill-formed bytes, which read as replacement characters. `scratch`
// holds such a key.
std::string_view keyOf(std::string_view utf8, std::string &scratch)
{
    // The bytes "012 " end up as "012", returned as a view into utf8 without a copy. In the other
    // branch the untrimmed bytes are converted and the view points into scratch, so such a key
    // holds only until scratch is used again.
    size_t end = utf8.size();
    while (end > 0 && (utf8[end - 1] == ' ' || (utf8[end - 1] >= '\t' && utf8[end - 1] <= '\r')))
        --end;
    const std::string_view trimmed = utf8.substr(0, end);
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return trimmed;
    scratch = rightTrimmed(bytesText(utf8)).toStdString();
    return scratch;
}

} // namespace

PrintoutLookups::PrintoutLookups(Session &session, Assets assets)
    : m_assetLookups(assets)
{
    const bool all = assets == Assets::All;
    store::Statement rows = reg::visibleRows(session, Table::osa,
                                             all ? QStringLiteral("sosa, racun, imeosa, izvor, napomena")
                                                 : QStringLiteral("sosa, racun"));
    // Accounts and sources, held once each however many assets carry them.
    BytesSums<quint32> codes;
    std::string scratch;
    // Notes where a text starts before appending it: with 12 bytes held, a name of 5 gets position
    // 12 and size 5. Positions stay right when m_bytes grows and moves, which pointers would not.
    const auto keep = [this](std::string_view text, quint32 &at, quint32 &size) {
        at = quint32(m_bytes.size());
        size = quint32(text.size());
        m_bytes.append(text);
    };
    while (rows.step()) {
        // made is false for a code met before, so a later record with the same trimmed code
        // changes nothing.
        const auto [a, made] = m_assets.entry(keyOf(rows.utf8(0), scratch));
        if (!made)
            continue;
        a.racun = code(rows.utf8(1), codes);
        if (all) {
            keep(rows.utf8(2), a.imeosa, a.imeosaSize);
            a.izvor = code(rows.utf8(3), codes);
            keep(rows.utf8(4), a.napomena, a.napomenaSize);
        }
    }
    store::Statement chart = reg::visibleRows(session, Table::kpl, QStringLiteral("racun, imerac, protukonto"));
    while (chart.step()) {
        const QString key = rightTrimmed(chart.text(0));
        if (!m_accounts.contains(key))
            m_accounts.insert(key, {chart.text(0), chart.text(1), chart.text(2)});
    }
    // Runs after the chart is read, since it needs m_accounts. An account that is not in the chart
    // becomes its own counter-account. Sources sit in the same list and pass through too, but
    // kojiosaizvor() takes only their text.
    for (Code &c : m_codes) {
        const Account *k = account(c.text);
        c.protukonto = k ? k->protukonto : c.text;
    }
    store::Statement documents = reg::visibleRows(session, Table::tem, QStringLiteral("codedok, imetem"));
    while (documents.step()) {
        const QString key = rightTrimmed(documents.text(0));
        if (!m_documents.contains(key))
            m_documents.insert(key, documents.text(1));
    }
}

// Gives the index in m_codes of this text, adding it when new: the first text gets 0, the next
// different one 1. The key is the untrimmed bytes, so a text is kept as the table carries it.
// protukonto stays empty until the constructor has read the chart.
quint32 PrintoutLookups::code(std::string_view utf8, BytesSums<quint32> &codes)
{
    auto [index, made] = codes.entry(utf8);
    if (made) {
        index = quint32(m_codes.size());
        m_codes.push_back({bytesText(utf8), {}});
    }
    return index;
}

QString PrintoutLookups::bytes(quint32 at, quint32 size) const
{
    return bytesText(std::string_view(m_bytes).substr(at, size));
}

const PrintoutLookups::Asset *PrintoutLookups::asset(std::string_view sosa) const
{
    std::string scratch;
    return m_assets.find(keyOf(sosa, scratch));
}

const PrintoutLookups::Asset *PrintoutLookups::asset(const QString &sosa) const
{
    // Must give the same key as keyOf() does for the stored bytes, or the two forms would find
    // different assets.
    return m_assets.find(rightTrimmed(sosa).toStdString());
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
        return Blank;
    const Asset *a = asset(sosa);
    return a ? bytes(a->imeosa, a->imeosaSize) : QStringLiteral("*** nepoznato ***");
}

std::string_view PrintoutLookups::kojiosa1Utf8(std::string_view sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    std::string scratch;
    const std::string_view key = keyOf(sosa, scratch);
    if (key.empty())
        return " ";
    const Asset *a = m_assets.find(key);
    return a ? std::string_view(m_bytes).substr(a->imeosa, a->imeosaSize) : std::string_view("*** nepoznato ***");
}

QString PrintoutLookups::kojiosakonto(const QString &sosa) const
{
    if (isBlank(sosa))
        return Blank;
    const Asset *a = asset(sosa);
    return a ? m_codes[a->racun].text : NoAsset;
}

QString PrintoutLookups::kojiosaprotukonto(const QString &sosa) const
{
    if (isBlank(sosa))
        return Blank;
    const Asset *a = asset(sosa);
    return a ? m_codes[a->racun].protukonto : NoAsset;
}

const QString &PrintoutLookups::kojiosaprotukontoUtf8(std::string_view sosa) const
{
    std::string scratch;
    const std::string_view key = keyOf(sosa, scratch);
    if (key.empty())
        return Blank;
    const Asset *a = m_assets.find(key);
    return a ? m_codes[a->racun].protukonto : NoAsset;
}

QString PrintoutLookups::kojiosaizvor(const QString &sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    if (isBlank(sosa))
        return Blank;
    const Asset *a = asset(sosa);
    return a ? m_codes[a->izvor].text : NoAsset;
}

QString PrintoutLookups::kojanapomena(const QString &sosa) const
{
    Q_ASSERT(m_assetLookups == Assets::All);
    if (isBlank(sosa))
        return Blank;
    const Asset *a = asset(sosa);
    return a ? bytes(a->napomena, a->napomenaSize) : NoAsset;
}

// Joins the trimmed account and its name: "0230 " and "Oprema" give "0230 Oprema".
QString PrintoutLookups::kojiracun(const QString &racun) const
{
    if (isBlank(racun))
        return QString(40, QLatin1Char(' '));
    const Account *k = account(racun);
    return k ? k->racun.trimmed() + QLatin1Char(' ') + k->imerac : QStringLiteral("* Račun ne postoji. *");
}

// An unknown account gives ten spaces here, whereas kojiosaprotukonto() falls back on the account
// itself.
QString PrintoutLookups::kojiprotukonto(const QString &racun) const
{
    if (isBlank(racun))
        return Blank;
    const Account *k = account(racun);
    return k ? k->protukonto : QString(10, QLatin1Char(' '));
}

QString PrintoutLookups::kojitem(const QString &codedok) const
{
    if (isBlank(codedok))
        return Blank;
    const auto it = m_documents.constFind(rightTrimmed(codedok));
    return it == m_documents.cend() ? QStringLiteral("*** temeljnica ne postoji. ***") : it.value();
}

} // namespace osa::reports
