/*
 * Typed reads over one name-to-value map. Each reader looks the name up, then asks the variant for
 * the type it wants; text() and number() also convert between text and number, while flag() and
 * date() take only their own type. A missing name or an unsuitable type gives an empty result
 * instead of an error.
 */
#include "store/settings.h"

namespace osa::store {

QString Settings::text(const QString &name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return {};
    if (const QString *s = std::get_if<QString>(&*it))
        return *s;
    if (const Decimal *d = std::get_if<Decimal>(&*it))
        return d->toPlain(0);
    return {};
}

Decimal Settings::number(const QString &name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return {};
    if (const Decimal *d = std::get_if<Decimal>(&*it))
        return *d;
    // Text that does not parse as a number gives the default Decimal, so a caller cannot tell it
    // from a missing entry.
    if (const QString *s = std::get_if<QString>(&*it))
        return Decimal::parse(*s).value_or(Decimal());
    return {};
}

int Settings::integer(const QString &name) const
{
    // Rounding comes first because the division alone would cut: 2.6 becomes 3, raw 300000, and
    // 300000 / 100000 gives 3.
    return int(number(name).roundTo(0).raw() / Decimal::One);
}

bool Settings::flag(const QString &name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return false;
    if (const bool *b = std::get_if<bool>(&*it))
        return *b;
    return false;
}

QDate Settings::date(const QString &name) const
{
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return {};
    if (const QDate *d = std::get_if<QDate>(&*it))
        return *d;
    return {};
}

QMap<QString, SettingValue> Settings::withPrefix(const QString &prefix) const
{
    QMap<QString, SettingValue> out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (it.key().startsWith(prefix))
            out.insert(it.key(), it.value());
    return out;
}

void Settings::merge(const QMap<QString, SettingValue> &entries)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        m_values.insert(it.key(), it.value());
}

} // namespace osa::store
