#pragma once

#include "common/decimal.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <variant>

namespace osa::store {

// One settings variable: text, number, logical or date.
using SettingValue = std::variant<QString, Decimal, bool, QDate>;

// The program's global variables kept in memory files ("KORISNIK.MEM" and the others): a typed map
// by name. Unknown names are kept as they are, so a file written by another program of the family
// comes back unchanged when saved. Reading a missing name gives the empty value of the asked type.
class Settings
{
public:
    bool contains(const QString &name) const { return m_values.contains(name); }
    SettingValue value(const QString &name) const { return m_values.value(name); }
    void set(const QString &name, const SettingValue &value) { m_values.insert(name, value); }
    void remove(const QString &name) { m_values.remove(name); }
    QStringList names() const { return m_values.keys(); }

    QString text(const QString &name) const;
    Decimal number(const QString &name) const;
    int integer(const QString &name) const; // the number rounded to an integer
    bool flag(const QString &name) const;
    QDate date(const QString &name) const;

    void setText(const QString &name, const QString &v) { set(name, v); }
    void setNumber(const QString &name, Decimal v) { set(name, v); }
    void setInteger(const QString &name, qint64 v) { set(name, Decimal::fromInt(v)); }
    void setFlag(const QString &name, bool v) { set(name, v); }
    void setDate(const QString &name, const QDate &v) { set(name, v); }

    // The entries whose names begin with `prefix` (all when empty), in name order.
    QMap<QString, SettingValue> withPrefix(const QString &prefix) const;
    // Sets every entry of `entries` (restoring additively).
    void merge(const QMap<QString, SettingValue> &entries);

private:
    QMap<QString, SettingValue> m_values;
};

} // namespace osa::store
