#pragma once

#include "common/platform.h"

#include <QHash>
#include <QString>

namespace osa {

// The system's credential store through QtKeychain (the Secret Service or KWallet on Linux, the
// Credential Manager on Windows, the Keychain on macOS), never with a fallback into a plain file.
// Each call waits on this thread, in an event loop of its own that takes no user input, until the
// store answers or `timeoutMs` has passed; without a store (no D-Bus session) the answer comes at
// once. What was read or kept is remembered for the run, so a secret saved again unchanged costs
// no call, and only a secret this run saw is ever removed.
class CredentialStore
{
public:
    explicit CredentialStore(const QString &service, int timeoutMs = 20000);

    SecretAnswer read(const QString &key);
    bool keep(const QString &key, const QString &secret);
    void forget(const QString &key);

private:
    QString m_service;
    int m_timeoutMs;
    QHash<QString, QString> m_known;
};

} // namespace osa
