#pragma once

#include <QByteArray>
#include <QString>

namespace osa::shell {

// The start-up password `korfina` is never kept in a settings file in the clear: it is stored as
// "{ssha256}" + 32 hex digits of salt + "$" + 64 hex digits of SHA-256(salt + UTF-8 of the key).
// The key of a password is its text trimmed and upper-cased, so " abc " and "ABC" are one
// password. A value not in that form is an older clear password and still works.

// True when `stored` needs the password dialog: it is not empty once trimmed.
bool passwordRequired(const QString &stored);
// True when `typed` opens a program whose stored password is `stored` (hashed or clear).
bool passwordMatches(const QString &stored, const QString &typed);
bool isProtectedPassword(const QString &stored);
// The stored form of a password; a value already protected, or empty once trimmed, comes back as
// it is. `salt` is for tests; a random one of 16 bytes is drawn when it is empty.
QString protectPassword(const QString &stored, const QByteArray &salt = {});

} // namespace osa::shell
