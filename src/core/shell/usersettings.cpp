/*
 * Each call builds a separate QSettings object that the caller owns.
 */
#include "shell/usersettings.h"

namespace osa::shell {

std::unique_ptr<QSettings> userSettings()
{
    // On Windows NativeFormat means the registry, not a file.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("osa"),
                                       QStringLiteral("osa"));
}

} // namespace osa::shell
