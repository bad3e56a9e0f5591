/*
 * Turns the command-line options of report verbs into settings of the running session, and formats
 * the usage text and error lines that go with them. A verb describes its options as a list of
 * ReportOption; applyReportOptions checks the arguments against that list and then writes
 * settings, while reportUsage prints the same list, so parsing and help share one table. The page
 * helpers at the end serve verbs that read their Options themselves: they report on the error
 * stream and leave the exit code to the caller.
 */
#include "reportoptions.h"

#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"

#include <QDir>
#include <QHash>

namespace osa::cli {

namespace {

// Options with the same key exclude each other. A TextChoice is keyed by the setting holding its
// number, because its text goes into a setting of its own; a Choice is keyed by the setting it
// writes.
QString groupKey(const ReportOption &o)
{
    return o.kind == ReportOption::TextChoice ? o.choiceSetting : o.setting;
}

} // namespace

// Both entries write korkoli, which makes them one group for the conflict check, and they stand
// next to each other so that reportUsage puts them in one bracket.
QList<ReportOption> quantityOptions()
{
    return {{QStringLiteral("sa-kolicinama"), ReportOption::Choice, QStringLiteral("korkoli"), 1, {}},
            {QStringLiteral("bez-kolicina"), ReportOption::Choice, QStringLiteral("korkoli"), 2, {}}};
}

QList<ReportOption> orderOptions()
{
    return {{QStringLiteral("redoslijed-po-siframa"), ReportOption::Choice, QStringLiteral("korredoslijedinv"), 1, {}},
            {QStringLiteral("redoslijed-po-nazivima"), ReportOption::Choice, QStringLiteral("korredoslijedinv"), 2, {}}};
}

QList<ReportOption> tableStyleOptions()
{
    QList<ReportOption> out;
    int value = 0;
    // The position in this list is the stored number, since value is incremented before use: mreza
    // gives 1, vodoravne-crte 2, and stisnuto 5. Reordering the names or inserting one in the
    // middle changes what the existing options store in korcrte.
    for (const char *name : {"mreza", "vodoravne-crte", "okomite-crte", "bez-crta", "stisnuto"})
        out.append({QString::fromLatin1(name), ReportOption::Choice, QStringLiteral("korcrte"), ++value, {}});
    return out;
}

int applyReportOptions(Context &c, const QStringList &args, const QString &verb, const QList<ReportOption> &options)
{
    const Options given(args);
    if (!given.positional().isEmpty())
        return fail(c, QStringLiteral("Naredba %1 ne prima argument „%2“; sve se zadaje opcijama (--help).")
                           .arg(verb, given.positional().first()));
    QStringList known;
    for (const ReportOption &o : options)
        known << o.name;
    const QString unknown = given.firstUnknown(known);
    if (!unknown.isEmpty())
        return fail(c, QStringLiteral("Naredba %1 ne poznaje opciju --%2.").arg(verb, unknown));

    // Two options of one group contradict each other (a text box and its own group excepted).
    QHash<QString, QString> groupOf;
    for (const ReportOption &o : options) {
        // Flags, plain texts and dates belong to no group, so they combine freely with everything,
        // including a text whose setting a TextChoice also writes.
        if (!given.has(o.name) || o.kind == ReportOption::Flag || o.kind == ReportOption::Text
            || o.kind == ReportOption::Date)
            continue;
        const QString other = groupOf.value(groupKey(o));
        // The hash returns an empty string for a key not seen yet, so a non-empty result is the
        // name of an earlier option of the same group. With both --sa-kolicinama and
        // --bez-kolicina given, the first stores its name under korkoli and the second finds it
        // there.
        if (!other.isEmpty())
            return fail(c, QStringLiteral("Opcije --%1 i --%2 isključuju jedna drugu.").arg(other, o.name));
        groupOf.insert(groupKey(o), o.name);
    }

    store::Settings &settings = c.session.settings();
    for (const ReportOption &o : options) {
        if (!given.has(o.name))
            continue;
        const QString value = given.value(o.name);
        switch (o.kind) {
        case ReportOption::Flag:
            if (value.isEmpty() || value == QLatin1String("da"))
                settings.setFlag(o.setting, true);
            else if (value == QLatin1String("ne"))
                settings.setFlag(o.setting, false);
            else
                return fail(c, QStringLiteral("Opcija --%1 prima da ili ne, a ne „%2“.").arg(o.name, value));
            break;
        case ReportOption::Choice:
            // The number to store comes from the option table, so text typed after such an option
            // has no meaning and is refused rather than dropped.
            if (!value.isEmpty())
                return fail(c, QStringLiteral("Opcija --%1 ne prima vrijednost („%2“).").arg(o.name, value));
            settings.setInteger(o.setting, o.value);
            break;
        case ReportOption::Text:
            settings.setText(o.setting, value);
            break;
        case ReportOption::TextChoice:
            settings.setText(o.setting, value);
            settings.setInteger(o.choiceSetting, o.value);
            break;
        case ReportOption::Date: {
            const QDate date = parseDate(value);
            // Blank text passes even though it gives no valid date, because that is how the date
            // is cleared; only text that is there but cannot be parsed is refused.
            if (!value.trimmed().isEmpty() && !date.isValid())
                return fail(c, QStringLiteral("Neispravan datum: %1 (upišite dan/mjesec/godinu)").arg(value));
            // The date lives in the session itself, so the setting name of a Date option is not
            // used.
            c.session.datdo = date;
            break;
        }
        }
    }
    return 0;
}

QString reportUsage(const QList<ReportOption> &options)
{
    QStringList parts;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const ReportOption &o = options[i];
        switch (o.kind) {
        case ReportOption::Choice: {
            // The options of one group side by side.
            QStringList group{QStringLiteral("--") + o.name};
            // Looks ahead and advances the outer index, so the options taken here are not printed
            // again. Only neighbours are joined: the two korkoli options become
            // "[--sa-kolicinama|--bez-kolicina]", but with another option between them they would
            // get separate brackets.
            while (i + 1 < options.size() && options[i + 1].kind == ReportOption::Choice
                   && options[i + 1].setting == o.setting)
                group << QStringLiteral("--") + options[++i].name;
            parts << QLatin1Char('[') + group.join(QLatin1Char('|')) + QLatin1Char(']');
            break;
        }
        case ReportOption::TextChoice: {
            QStringList group{QStringLiteral("--") + o.name};
            while (i + 1 < options.size() && options[i + 1].kind == ReportOption::TextChoice
                   && options[i + 1].choiceSetting == o.choiceSetting)
                group << QStringLiteral("--") + options[++i].name;
            parts << QLatin1Char('[') + group.join(QLatin1Char('|')) + QStringLiteral(" TEKST]");
            break;
        }
        case ReportOption::Flag: parts << QStringLiteral("[--%1 [da|ne]]").arg(o.name); break;
        case ReportOption::Text: parts << QStringLiteral("[--%1 TEKST]").arg(o.name); break;
        case ReportOption::Date: parts << QStringLiteral("[--%1 D]").arg(o.name); break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

int printWrittenPath(Context &c, bool written, const QString &error)
{
    if (!written)
        return fail(c, error);
    // The path is read back from the settings at this point, so the call belongs after the report
    // has been written.
    c.out << QDir::toNativeSeparators(c.session.filePath(c.session.settings().text(QStringLiteral("korexcel"))))
          << Qt::endl;
    return 0;
}

bool pageUsageError(Context &c, const Options &options, const QStringList &known, int positional, const QString &usage)
{
    const QString unknown = options.firstUnknown(known);
    // Both conditions must hold to accept: no unknown option and exactly the expected number of
    // arguments, so too few are refused as well as too many.
    if (unknown.isEmpty() && options.positional().size() == positional)
        return false;
    c.err << (unknown.isEmpty() ? QStringLiteral("Uporaba: osa-cli ") + usage
                                : QStringLiteral("Nepoznata opcija --%1. Uporaba: osa-cli %2").arg(unknown, usage))
          << Qt::endl;
    return true;
}

QDate pageDateArg(Context &c, const QString &text)
{
    const QDate date = parseDate(text);
    if (!date.isValid())
        c.err << QStringLiteral("Neispravan datum „%1“; datum se piše kao dd/mm/gggg.").arg(text) << Qt::endl;
    return date;
}

// True covers two cases, the option being absent and its date being valid. The parsed date goes
// through a local variable, so a refused one leaves the caller's default in place.
bool readPageDate(Context &c, const Options &options, const QString &name, QDate &date)
{
    if (!options.has(name))
        return true;
    const QDate parsed = pageDateArg(c, options.value(name));
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

} // namespace osa::cli
