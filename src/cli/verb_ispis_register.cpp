/*
 * Registers the pages of the asset register: one card, the cards of marked assets, the asset list
 * and KKI. Each reads its options first, since the cut-off date reaches the writers through the
 * session. The two pages that run through the register in list order also set that order on the
 * shared view before writing. Arguments arrive without the page name, so the positional count is 1
 * for the single card and 0 for the rest.
 */
#include "reportoptions.h"
#include "verbs.h"

#include "register/assetcard.h"
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "session/session.h"
#include "store/store.h"
#include "store/storedtext.h"

namespace {

using osa::cli::Context;
using osa::cli::Options;

// The order the asset list gives the register on becoming active: korporosa 1 code as text,
// 2 numeric code, 3 name. The pages of the register follow the list's order.
void listOrder(osa::Session &session)
{
    static const char *const orders[] = {"sosa", "valsosa", "imeosa"};
    const int k = session.settings().integer(QStringLiteral("korporosa"));
    // The setting counts from 1 and the array from 0: 2 gives index 1, valsosa. A value outside 1
    // to 3, such as 0 or 7, falls back to sosa instead of reading past the array.
    session.view(osa::store::Table::osa).setOrder(QString::fromLatin1(orders[k >= 1 && k <= 3 ? k - 1 : 0]));
}

int written(Context &c, const osa::WriteResult &result)
{
    return osa::cli::printWrittenPath(c, bool(result), result.error);
}

// Reads the options of a page: none but those in `known`; --na-dan sets the cut-off date.
bool readOptions(Context &c, const Options &options, const QStringList &known, int positional, const QString &usage)
{
    // The usage check comes first, so a page that does not list na-dan has already refused it and
    // datdo keeps its value.
    return !osa::cli::pageUsageError(c, options, known, positional, usage)
        && osa::cli::readPageDate(c, options, QStringLiteral("na-dan"), c.session.datdo);
}

const QString CardUsage = QStringLiteral("ispis kartica SIFRA");
const QString CardsUsage = QStringLiteral("ispis kartice");
const QString ListUsage = QStringLiteral("ispis osnovna_sredstva [--na-dan D]");
const QString KkiUsage = QStringLiteral("ispis KKI [--na-dan D]");

const bool card = osa::cli::registerReport({
    QStringLiteral("kartica"),
    CardUsage + QStringLiteral("   kartica osnovnog sredstva (\"SIFRA.html\", \"/\" kao \"-\")"),
    [](Context &c, const QStringList &args) {
        const Options options(args);
        if (!readOptions(c, options, {}, 1, CardUsage))
            return 1;
        const QString sosa = options.positional().first();
        // Trailing spaces are dropped for the lookup only; the message and the writer get the code
        // as typed.
        const osa::store::Filter code = osa::store::Filter::equals(QStringLiteral("sosa"), osa::store::rightTrimmed(sosa));
        // Checked here so that an unknown code gives a clear message and no card is started.
        if (c.session.view(osa::store::Table::osa).count(code) == 0)
            return osa::cli::fail(c, QStringLiteral("Osnovno sredstvo %1 ne postoji.").arg(sosa));
        return written(c, osa::reg::writeAssetCard(c.session, sosa));
    },
});

const bool cards = osa::cli::registerReport({
    QStringLiteral("kartice"),
    CardsUsage + QStringLiteral("   kartice označenih osnovnih sredstava (\"kartice.html\")"),
    [](Context &c, const QStringList &args) {
        if (!readOptions(c, Options(args), {}, 0, CardsUsage))
            return 1;
        // The order belongs to the session's view, not to the writer's arguments, so it must be
        // set before the cards are written; otherwise they follow whatever order the view had.
        listOrder(c.session);
        return written(c, osa::reg::writeMarkedCards(c.session));
    },
});

const bool list = osa::cli::registerReport({
    QStringLiteral("osnovna_sredstva"),
    ListUsage + QStringLiteral("   popis dugotrajne imovine (\"osnovna_sredstva.html\" ili \"knjige.html\")"),
    [](Context &c, const QStringList &args) {
        if (!readOptions(c, Options(args), {QStringLiteral("na-dan")}, 0, ListUsage))
            return 1;
        listOrder(c.session);
        return written(c, osa::reg::writeAssetList(c.session));
    },
});

// Sets no list order, unlike the two pages above. It is the only page here registered with `true`,
// in keeping with the leading 0 that its usage says is added to accounts.
const bool kki = osa::cli::registerReport({
    QStringLiteral("KKI"),
    KkiUsage + QStringLiteral("   knjiga kapitalne imovine (\"KKI.html\"); konta nabave dobivaju vodeću 0"),
    [](Context &c, const QStringList &args) {
        if (!readOptions(c, Options(args), {QStringLiteral("na-dan")}, 0, KkiUsage))
            return 1;
        return written(c, osa::reg::writeKki(c.session));
    },
    true,
});

} // namespace
