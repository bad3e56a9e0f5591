#pragma once

#include <QSettings>
#include <memory>

namespace osa::shell {

// The settings the program keeps per user, apart from any working folder (QSettings of the user,
// organisation and application "osa": on Linux $XDG_CONFIG_HOME/osa/osa.conf): the last working
// folder, the windows' sizes and column widths.
std::unique_ptr<QSettings> userSettings();

} // namespace osa::shell
