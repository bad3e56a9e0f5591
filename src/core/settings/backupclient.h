#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace osa::settings {

// The answer to one request to the backup server.
struct ServerAnswer
{
    bool answered = false;   // the server answered with an HTTP status
    int status = 0;          // the HTTP status code
    QString statusText;      // "201 Created": the code and the server's reason (or the usual one)
    QByteArray body;
    QString error;           // Croatian text when there was no complete answer
    bool untrusted = false;  // the server's certificate could not be verified: nothing was sent
    bool success() const { return answered && status >= 200 && status < 300 && error.isEmpty(); }
};

// An HTTPS client for the backup server: Basic credentials set by us on every request, the
// server's certificate verified against the system's store plus, when named, one CA file, no
// redirects followed (a redirect is an answer, so credentials never go to another address).
// Calls block until the answer is complete. The password is kept only in the request header and
// never put into a message.
class BackupClient
{
public:
    BackupClient(const QString &user, const QString &password, const QString &caFile);

    // Empty when the client can be used; otherwise why not (the CA file cannot be read).
    QString setupError() const { return m_setupError; }

    ServerAnswer get(const QUrl &url);
    ServerAnswer put(const QUrl &url, const QByteArray &data, const QByteArray &contentType);

private:
    ServerAnswer send(const QUrl &url, const QByteArray &verb, const QByteArray *data, const QByteArray &contentType);

    QByteArray m_authorization;
    QString m_caFile;
    QString m_setupError;
};

// `base` (the folder address of the setting `korazpurl`) with `name` as its last path segment.
QUrl serverFileUrl(const QString &base, const QString &name);

// Empty when `base` is an HTTPS address with a host; otherwise the Croatian message why it cannot serve.
QString serverAddressError(const QString &base);

} // namespace osa::settings
