#pragma once

#include "store/settings.h"

#include <QList>
#include <QString>
#include <optional>

namespace osa::settings {

// One value a choice setting may hold, with the caption its screen shows for it.
struct SettingChoice
{
    int value = 0;
    QString caption;
};

// What a setting allows beyond its type: the values of a choice (the options its screen offers)
// or the longest text its field takes. The settings screen and `osa-cli postavke` both read this
// one table.
struct SettingRule
{
    QList<SettingChoice> choices; // empty: not a choice
    int maxLength = 0;            // texts: the field's width; 0 for no limit
};

// The rule of a setting by its (lower-case) name; nothing for a setting checked by its type alone.
const SettingRule *settingRule(const QString &name);

// The choices of a choice setting; empty for any other.
QList<SettingChoice> settingChoices(const QString &name);

// Why `value` cannot be stored in the setting `name`, naming what it allows ("Postavka korosk
// prima samo ove vrijednosti: 1 (osnovna sredstva), 2 (knjige)."); nothing when it can.
std::optional<QString> refusal(const QString &name, const store::SettingValue &value);

} // namespace osa::settings
