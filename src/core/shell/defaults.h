#pragma once

#include "store/settings.h"

#include <QList>
#include <QString>
#include <optional>

namespace osa::shell {

// One global variable with the value it starts with.
struct SettingDefault
{
    QString name;
    store::SettingValue value;
};

// The variables start-up creates before the organisation's own files are read, in two groups:
// the first (identity, paths, report settings, the asset list's choices and the working values)
// before "NSL2MJV.MEM" is restored, the second (the settings of the other screens from
// `korotvarajlokaciju` on, and the colours) after it, so the second group overrides that file.
const QList<SettingDefault> &firstDefaults();
const QList<SettingDefault> &secondDefaults();

// Sets every variable of `defaults`, overwriting what was there.
void applyDefaults(store::Settings &settings, const QList<SettingDefault> &defaults);

// The default of a variable of either group; nothing for a name start-up does not create.
std::optional<store::SettingValue> defaultValue(const QString &name);

} // namespace osa::shell
