/*
 * Prints settings whose names begin with kor, or changes one and saves it at once. A name's
 * default, or its stored value when it has no default, gives the type that the typed text must
 * have. New text passes through parsing, the check for refused values and, for korfina,
 * protection, before it is stored and saved. Settings are printed through shownAs, which hides
 * passwords.
 */
#include "verbs.h"

#include "common/formats.h"
#include "session/session.h"
#include "settings/settingchoices.h"
#include "shell/closing.h"
#include "shell/defaults.h"
#include "shell/password.h"
#include "shell/settingsfiles.h"

#include <optional>

namespace {

using osa::store::SettingValue;

const QString Prefix = QStringLiteral("kor");

// Tries the four value types in turn; a value that holds none of them gives an empty string.
QString shown(const SettingValue &value)
{
    if (const QString *s = std::get_if<QString>(&value))
        return *s;
    if (const osa::Decimal *d = std::get_if<osa::Decimal>(&value)) {
        // Zeros go first, then a dot left bare, then the comma comes in: 12.50 becomes 12.5 and
        // prints as 12,5, while 3.00 loses its zeros, then its dot, and prints as 3.
        QString t = d->toPlain();
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (const bool *b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("da") : QStringLiteral("ne");
    if (const QDate *d = std::get_if<QDate>(&value))
        return osa::dateText(*d);
    return {};
}

// The typed text read as a value of the same type as `like`; nothing when it is not one.
std::optional<SettingValue> parsedLike(const SettingValue &like, const QString &text)
{
    if (std::holds_alternative<QString>(like))
        return SettingValue(text);
    if (std::holds_alternative<osa::Decimal>(like)) {
        const auto d = osa::parseTypedNumber(text).value;
        if (!d)
            return std::nullopt;
        return SettingValue(*d);
    }
    if (std::holds_alternative<bool>(like)) {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("da") || t == QLatin1String("d") || t == QLatin1String("t")
            || t == QLatin1String("true") || t == QLatin1String("1"))
            return SettingValue(true);
        if (t == QLatin1String("ne") || t == QLatin1String("n") || t == QLatin1String("f")
            || t == QLatin1String("false") || t == QLatin1String("0"))
            return SettingValue(false);
        return std::nullopt;
    }
    // Blank text is tested before parsing because it is a valid entry that stores a null date;
    // other text that gives no valid date is refused.
    if (text.trimmed().isEmpty())
        return SettingValue(QDate());
    const QDate d = osa::parseDate(text.trimmed());
    if (!d.isValid())
        return std::nullopt;
    return SettingValue(d);
}

QString typeName(const SettingValue &like)
{
    if (std::holds_alternative<osa::Decimal>(like))
        return QStringLiteral("broj (npr. 12,5)");
    if (std::holds_alternative<bool>(like))
        return QStringLiteral("da ili ne");
    if (std::holds_alternative<QDate>(like))
        return QStringLiteral("datum (dd/mm/gggg)");
    return QStringLiteral("tekst");
}

// A setting as printed; a password (the server's, the archive's, the start-up one even protected)
// is a credential and never printed.
QString shownAs(const QString &name, const SettingValue &value)
{
    // An empty password is shown as empty, so an unset one can be told from a set one; a password
    // setting whose value is not text is masked too.
    const QString *text = std::get_if<QString>(&value);
    if (osa::shell::isPasswordSetting(name) && !(text && text->isEmpty()))
        return QStringLiteral("********");
    return shown(value);
}

int runPostavke(osa::cli::Context &c)
{
    osa::store::Settings &settings = c.session.settings();
    const QStringList args = c.args;
    if (args.isEmpty()) {
        const auto all = settings.withPrefix(Prefix);
        for (auto it = all.begin(); it != all.end(); ++it)
            c.out << it.key() << QStringLiteral(" = ") << shownAs(it.key(), it.value()) << '\n';
        c.out.flush();
        return 0;
    }

    const QString name = args.first().toLower();
    // The default is asked first, so it decides the type even if the stored value has another.
    std::optional<SettingValue> like = osa::shell::defaultValue(name);
    if (!like && settings.contains(name))
        like = settings.value(name);
    if (!name.startsWith(Prefix) || !like) {
        c.err << QStringLiteral("Postavka %1 ne postoji. Popis postavki: osa-cli postavke").arg(args.first())
              << Qt::endl;
        return 1;
    }
    if (args.size() == 1) {
        // The stored value wins over the default, which is shown only while nothing is stored.
        c.out << shownAs(name, settings.contains(name) ? settings.value(name) : *like) << Qt::endl;
        return 0;
    }

    // The remaining arguments form one value joined by single spaces, so a text of several words
    // needs no quotes.
    const QString text = args.mid(1).join(QLatin1Char(' '));
    std::optional<SettingValue> value = parsedLike(*like, text);
    if (!value) {
        c.err << QStringLiteral("Vrijednost \"%1\" ne odgovara postavci %2: očekuje se %3.")
                     .arg(text, name, typeName(*like))
              << Qt::endl;
        return 1;
    }
    if (const std::optional<QString> refused = osa::settings::refusal(name, *value)) {
        c.err << *refused << Qt::endl;
        return 1;
    }
    // Protection comes after the refusal check, which thus sees the text as typed. std::get throws
    // if the value is not text, so korfina must keep a text type.
    if (name == QLatin1String("korfina"))
        value = SettingValue(osa::shell::protectPassword(std::get<QString>(*value)));
    // The value is put into the session's settings first, because the save is given only the
    // session; a failed save ends the run with 1 before the new value is printed.
    settings.set(name, *value);
    if (!osa::shell::saveSettingsNow(c.session).ok)
        return 1;
    c.out << name << QStringLiteral(" = ") << shownAs(name, *value) << Qt::endl;
    return 0;
}

const bool registered = osa::cli::registerVerb({
    QStringLiteral("postavke"),
    QStringLiteral("postavke [IME [VRIJEDNOST]]"),
    QStringLiteral("Bez argumenata ispisuje sve postavke, s imenom jednu; s vrijednošću je postavlja (tekst, broj, "
                   "da/ne ili datum, prema vrsti postavke; postavka s izborom prima samo vrijednosti koje nudi njezin "
                   "prozor, a tekst samo do širine svog polja) i odmah sprema u KORISNIK.MEM."),
    true,
    runPostavke,
    [](const QStringList &args) { return args.size() > 1; },
}); // no Syntax: a value is free text and may begin with "--"

} // namespace
