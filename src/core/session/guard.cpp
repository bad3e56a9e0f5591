/*
 * Catches what one action throws and builds the message only afterwards, so the marker and asset
 * code shown are the last ones the action set.
 */
#include "session/guard.h"

#include "session/session.h"
#include "store/database.h"

namespace osa {

// The marker's own final dot stays: "KOJIOSA3.end.", "12" and "x" give "KOJIOSA3.end..12.x".
QString guardMessage(const QString &procedura, const QString &sosa, const QString &error)
{
    return procedura + QLatin1Char('.') + sosa + QLatin1Char('.') + error;
}

bool runGuarded(Session &session, const std::function<void()> &action)
{
    QString error;
    try {
        action();
        return true;
    } catch (const store::StoreError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    session.prompter().inform(QStringLiteral("OSA"), guardMessage(session.procedura, session.sosa, error),
                              MessageIcon::Stop);
    return false;
}

} // namespace osa
