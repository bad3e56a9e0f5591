/*
 * Provides four balance reports that share one option reader and one result printer. Each
 * registered handler first has readBalanceOptions check the arguments and put the dates into the
 * session and the display choices into its settings, then calls its writer, which receives nothing
 * but the session. The options must therefore be read before the writer runs. The function written
 * turns the writer's result into a printed path or an error and gives the exit code.
 */
#include "reportoptions.h"
#include "verbs.h"

#include "common/formats.h"
#include "reports/balance.h"
#include "session/session.h"
#include "session/picklists.h"

#include <QDir>

namespace {

using osa::cli::Context;
using osa::cli::Options;

// The usage texts stand before the registrations because constants in one source file are
// initialized in order, and the registrations below join them into their help.
const QString ByAccountUsage =
    QStringLiteral("ispis bilanca_po_kontu [--na-dan D] [--svaki-konto-posebno] [--crte 1-5]");
const QString ByDepreciationUsage =
    QStringLiteral("ispis bilanca_po_kontu_amortizacije [--na-dan D] [--svaki-konto-posebno] [--crte 1-5]");
const QString BySourceUsage =
    QStringLiteral("ispis bilanca_po_izvoru [--od D] [--do D | --na-dan D] [--svaki-konto-posebno] [--crte 1-5]");
const QString TextUsage = QStringLiteral("ispis bilanca-txt [--na-dan D]");

// A date option: absent keeps `date`, an empty value clears it (the current state), anything else
// must be a date.
bool dateOption(Context &c, const Options &options, const QString &name, QDate &date)
{
    if (!options.has(name))
        return true;
    const QString text = options.value(name).trimmed();
    // Given but blank differs from absent: --na-dan with an empty value replaces the latest line
    // date by an invalid QDate, while leaving the option out keeps that date.
    if (text.isEmpty()) {
        date = QDate();
        return true;
    }
    const QDate parsed = osa::cli::pageDateArg(c, text);
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

// The options of a balance, as its dialog offers them. The dates start where the main menu puts
// them: the earliest and the latest line date. Every balance takes its cut-off as --na-dan; the
// balance by funding source also as --do, beside its start date --od. `ownPagesSetting` is the
// check box's setting. A cut-off before the first line is a balance of nothing, not an error; only
// a start date typed after the cut-off is refused.
bool readBalanceOptions(Context &c, const QStringList &args, bool withStart, const QString &ownPagesSetting,
                        const QString &usage)
{
    const Options options(args, {QStringLiteral("svaki-konto-posebno")});
    const QString start = QStringLiteral("od");
    const QString cutOff = QStringLiteral("na-dan");
    const QString end = QStringLiteral("do");
    QStringList known = {cutOff};
    if (withStart)
        known << start << end;
    // An empty setting name marks a balance without page and line options; the text balance is
    // read that way, so both names stay out of its known list.
    if (!ownPagesSetting.isEmpty())
        known << QStringLiteral("svaki-konto-posebno") << QStringLiteral("crte");
    if (osa::cli::pageUsageError(c, options, known, 0, usage))
        return false;
    // Both options write the same session field; without this check --do would silently win, as it
    // is read last.
    if (options.has(cutOff) && options.has(end)) {
        c.err << QStringLiteral("Opcije --na-dan i --do zadaju isti datum; navedite samo jednu.") << Qt::endl;
        return false;
    }
    osa::Session &s = c.session;
    s.datod = osa::store::earliestLineDate(s);
    s.datdo = osa::store::latestLineDate(s);
    if (!dateOption(c, options, start, s.datod) || !dateOption(c, options, cutOff, s.datdo)
        || !dateOption(c, options, end, s.datdo))
        return false;
    // The test also runs against the default cut-off: if the last line falls on the 10th, --od for
    // the 11th is refused even without --do. Without --od, a cut-off earlier than the first line
    // passes. A date cleared by an empty value is invalid and skips the comparison.
    if (options.has(start) && s.datod.isValid() && s.datdo.isValid() && s.datod > s.datdo) {
        c.err << QStringLiteral("Početni datum %1 je nakon završnog %2.").arg(osa::dateText(s.datod), osa::dateText(s.datdo))
              << Qt::endl;
        return false;
    }
    if (options.has(QStringLiteral("crte"))) {
        bool ok = false;
        const int style = options.value(QStringLiteral("crte")).toInt(&ok);
        // Text such as "abc" is caught through ok; 1 and 5 pass, while 0 and 6 are refused before
        // the setting is touched.
        if (!ok || style < 1 || style > 5) {
            c.err << QStringLiteral("Opcija --crte traži broj od 1 do 5.") << Qt::endl;
            return false;
        }
        s.settings().setInteger(QStringLiteral("korcrte"), style);
    }
    // The flag can only switch the setting on; without it the stored value stays as it was.
    if (options.has(QStringLiteral("svaki-konto-posebno")))
        s.settings().setFlag(ownPagesSetting, true);
    return true;
}

// fileName serves only the message: it must match the name the writer uses, or the printed path
// points elsewhere.
int written(Context &c, const osa::WriteResult &result, const QString &fileName)
{
    if (!result)
        return osa::cli::fail(c, result.error);
    c.out << QDir::toNativeSeparators(c.session.filePath(fileName)) << Qt::endl;
    return 0;
}

const bool byAccount = osa::cli::registerReport({
    QStringLiteral("bilanca_po_kontu"),
    ByAccountUsage + QStringLiteral("   bilanca po kontu (\"bilanca_po_kontu.html\"); upisuje nabavnu i otpisanu"
                                    " vrijednost, konta dobivaju vodeću 0"),
    [](Context &c, const QStringList &args) {
        if (!readBalanceOptions(c, args, false, QStringLiteral("korbilracstr"), ByAccountUsage))
            return 1;
        return written(c, osa::reports::writeBalanceByAccount(c.session), QStringLiteral("bilanca_po_kontu.html"));
    },
    true,
});

const bool byDepreciation = osa::cli::registerReport({
    QStringLiteral("bilanca_po_kontu_amortizacije"),
    ByDepreciationUsage + QStringLiteral("   bilanca po kontu amortizacije (\"bilanca_po_kontu_amortizacije.html\")"),
    [](Context &c, const QStringList &args) {
        if (!readBalanceOptions(c, args, false, QStringLiteral("korbilamstr"), ByDepreciationUsage))
            return 1;
        return written(c, osa::reports::writeBalanceByDepreciationAccount(c.session),
                       QStringLiteral("bilanca_po_kontu_amortizacije.html"));
    },
    true,
});

// The only balance here read with a start date, so --od and --do are known to it alone. It shares
// its page setting with the balance by account, so switching it on for one does so for the other.
const bool bySource = osa::cli::registerReport({
    QStringLiteral("bilanca_po_izvoru"),
    BySourceUsage + QStringLiteral("   bilanca po izvoru financiranja (\"bilanca_po_izvoru.html\")"),
    [](Context &c, const QStringList &args) {
        if (!readBalanceOptions(c, args, true, QStringLiteral("korbilracstr"), BySourceUsage))
            return 1;
        return written(c, osa::reports::writeBalanceBySource(c.session), QStringLiteral("bilanca_po_izvoru.html"));
    },
    true,
});

const bool text = osa::cli::registerReport({
    QStringLiteral("bilanca-txt"),
    TextUsage + QStringLiteral("   redovi bilance po kontu kao tekst (\"bilanca.txt\")"),
    [](Context &c, const QStringList &args) {
        if (!readBalanceOptions(c, args, false, QString(), TextUsage))
            return 1;
        return written(c, osa::reports::writeBalanceText(c.session), QStringLiteral("bilanca.txt"));
    },
    true,
});

} // namespace
