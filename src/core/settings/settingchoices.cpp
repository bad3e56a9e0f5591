/*
 * Keeps one table of what certain settings accept beyond their type, either a set of numbers with
 * captions or a longest text, and checks values against it before they are stored. The table is
 * built on first use and not changed afterwards. Both the list of choices and the refusal message
 * come from the same rule, so what is offered and what is accepted stay in step. A setting without
 * a rule is let through.
 */
#include "settings/settingchoices.h"

#include "common/decimal.h"
#include "pages/pagewriter.h"
#include "pages/viewer.h"
#include "register/labelstocks.h"

#include <QHash>

namespace osa::settings {

namespace {

// A caption's position becomes its value: "I", "ILI", "OSIM" give 1, 2, 3. Adding a caption
// anywhere but at the end therefore changes the meaning of values already stored.
QList<SettingChoice> numbered(const QStringList &captions, int first = 1)
{
    QList<SettingChoice> out;
    for (int i = 0; i < captions.size(); ++i)
        out.append({first + i, captions.at(i)});
    return out;
}

// Names must be written here in lower case, because settingRule folds the name it looks up. A rule
// with no choices and a width of 0 would restrict nothing.
QHash<QString, SettingRule> makeRules()
{
    QHash<QString, SettingRule> rules;
    auto choice = [&](const char *name, QList<SettingChoice> choices) {
        rules.insert(QString::fromLatin1(name), SettingRule{std::move(choices), 0});
    };
    auto text = [&](const char *name, int width) { rules.insert(QString::fromLatin1(name), SettingRule{{}, width}); };

    choice("korosk", {{1, QStringLiteral("osnovna sredstva")}, {2, QStringLiteral("knjige")}});
    QList<SettingChoice> stocks;
    // The value is the stock's own korbro, not its place in the list, so reordering the stocks
    // leaves stored settings valid.
    for (const reg::LabelStock &stock : reg::labelStocks())
        stocks.append({stock.korbro, stock.caption});
    choice("korbro", stocks);
    choice("korcrte", numbered(PageWriter::tableStyleCaptions()));
    for (const char *family : {"korpr_tecaj", "korpr_kpl", "korpr_gra", "korpr_osa", "korpr_tko", "korpr_tem",
                               "korpr_prom", "korpr_bilr", "korpr_bili", "korpr_biliz", "korpr_inv", "korpr_inv2",
                               "korpr_inv3"})
        choice(family, numbered(viewerCaptions()));
    choice("korporosa", numbered({QStringLiteral("1.redoslijed po šifri abecedno"),
                                  QStringLiteral("2.redoslijed po šifri numerički"),
                                  QStringLiteral("3.redoslijed po nazivu")}));
    choice("korfildaliimeosa1", numbered({QStringLiteral("I"), QStringLiteral("ILI"), QStringLiteral("OSIM")}));
    choice("korredoslijedinv",
           numbered({QStringLiteral("redoslijed po šiframa"), QStringLiteral("redoslijed po nazivima")}));
    choice("korkoli", numbered({QStringLiteral("sa količinama"), QStringLiteral("bez količina")}));
    choice("korinvpotpis", numbered({QStringLiteral("potpis na svaku listu"), QStringLiteral("potpisi na zasebnu stranicu"),
                                     QStringLiteral("potpisi samo na kraju")}));
    // The values begin at 0, so the pairs are written out; numbered() with its default start would
    // make them 1 and 2.
    choice("kororderinv", {{0, QStringLiteral("redoslijed unosa")}, {1, QStringLiteral("redoslijed po šifri")}});

    text("korime1", 240);
    text("korime2", 240);
    text("koroib", 11);
    text("korkontoizvor", 10);
    return rules;
}

const QHash<QString, SettingRule> &rules()
{
    static const QHash<QString, SettingRule> all = makeRules();
    return all;
}

QString allowedList(const QList<SettingChoice> &choices)
{
    QStringList parts;
    for (const SettingChoice &c : choices)
        parts << QStringLiteral("%1 (%2)").arg(c.value).arg(c.caption);
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The pointer leads into the static table, so it stays valid until the program ends and the caller
// must not delete it.
const SettingRule *settingRule(const QString &name)
{
    const auto it = rules().constFind(name.toLower());
    return it == rules().constEnd() ? nullptr : &it.value();
}

QList<SettingChoice> settingChoices(const QString &name)
{
    const SettingRule *rule = settingRule(name);
    return rule ? rule->choices : QList<SettingChoice>{};
}

std::optional<QString> refusal(const QString &name, const store::SettingValue &value)
{
    const SettingRule *rule = settingRule(name);
    if (!rule)
        return std::nullopt;
    const QString key = name.toLower();
    if (!rule->choices.isEmpty()) {
        // A text gives a null pointer here and is refused, even when it reads "1".
        const Decimal *number = std::get_if<Decimal>(&value);
        // raw() is the number scaled by Decimal::One, so a remainder means a fraction: 1.5 is
        // refused instead of being cut down to choice 1.
        if (number && number->raw() % Decimal::One == 0) {
            const qint64 whole = number->raw() / Decimal::One;
            for (const SettingChoice &c : rule->choices)
                if (c.value == whole)
                    return std::nullopt;
        }
        return QStringLiteral("Postavka %1 prima samo ove vrijednosti: %2.").arg(key, allowedList(rule->choices));
    }
    if (rule->maxLength > 0) {
        const QString *text = std::get_if<QString>(&value);
        // Blanks at both ends do not count towards the width: 11 characters and a trailing blank
        // still pass for koroib. A value that is not a text is not judged by this limit.
        if (text && text->trimmed().size() > rule->maxLength)
            return QStringLiteral("Postavka %1 prima najviše %2 znakova.").arg(key).arg(rule->maxLength);
    }
    return std::nullopt;
}

} // namespace osa::settings
