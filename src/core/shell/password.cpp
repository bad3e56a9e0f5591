/*
 * Protects and checks the start-up password as a salted SHA-256 digest while still accepting clear
 * text. Both forms are compared through passwordKey(), so spaces at the ends and letter case count
 * for neither. split() alone decides which form a stored value has, and protectPassword() relies
 * on it so as not to hash a value twice.
 */
#include "shell/password.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace osa::shell {

namespace {

const QString Marker = QStringLiteral("{ssha256}");

QString passwordKey(const QString &text)
{
    return text.trimmed().toUpper();
}

QByteArray digest(const QByteArray &salt, const QString &clear)
{
    // Salt first, then key: changing this order or passwordKey() would make digests already saved
    // stop matching.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(passwordKey(clear).toUtf8());
    return hash.result();
}

// Salt and digest of a protected value; false when `stored` is not in that form.
bool split(const QString &stored, QByteArray *salt, QByteArray *hash)
{
    // Hex digits must be lower case, as toHex() writes them; a value of any other shape is taken
    // as clear text.
    static const QRegularExpression form(QStringLiteral("^\\{ssha256\\}([0-9a-f]{32})\\$([0-9a-f]{64})$"));
    const QRegularExpressionMatch m = form.match(stored.trimmed());
    if (!m.hasMatch())
        return false;
    if (salt)
        *salt = QByteArray::fromHex(m.captured(1).toLatin1());
    if (hash)
        *hash = QByteArray::fromHex(m.captured(2).toLatin1());
    return true;
}

} // namespace

bool passwordRequired(const QString &stored)
{
    return !stored.trimmed().isEmpty();
}

bool isProtectedPassword(const QString &stored)
{
    return split(stored, nullptr, nullptr);
}

bool passwordMatches(const QString &stored, const QString &typed)
{
    QByteArray salt;
    QByteArray hash;
    if (split(stored, &salt, &hash))
        return digest(salt, typed) == hash;
    return passwordKey(stored) == passwordKey(typed);
}

QString protectPassword(const QString &stored, const QByteArray &salt)
{
    if (!passwordRequired(stored) || isProtectedPassword(stored))
        return stored;
    QByteArray s = salt;
    if (s.isEmpty()) {
        s.resize(16);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(s.data()), 4);
    }
    // split() demands exactly 32 hex digits, so the salt is cut or padded to 16 bytes: a salt of 3
    // bytes gets 13 zero bytes.
    s = s.left(16).leftJustified(16, '\0');
    return Marker + QString::fromLatin1(s.toHex()) + QLatin1Char('$') + QString::fromLatin1(digest(s, stored).toHex());
}

} // namespace osa::shell
