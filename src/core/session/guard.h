#pragma once

#include <QString>
#include <functional>

namespace osa {

class Session;

// Runs one user action. A failure inside it (a store error or any other exception) has already
// rolled back the action's transaction through RAII; the guard then shows one message with the
// progress marker, the current asset code and the error text, and the program goes on.
// Returns false when the action failed.
bool runGuarded(Session &session, const std::function<void()> &action);

// The text of that message: procedura + "." + sosa + "." + error.
QString guardMessage(const QString &procedura, const QString &sosa, const QString &error);

} // namespace osa
