#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace osa {
class JobControl;
}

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
    bool cancelled = false;  // stopped on request ("prekini")
    bool silent = false;     // given up on: no connection, or a transfer standing still, in time
    bool success() const { return answered && status >= 200 && status < 300 && error.isEmpty(); }
};

// How long the backup server may keep silent: for the connection, and for a transfer once connected.
struct ServerTimeouts
{
    int connectMs = 15000;
    int stallMs = 60000;
};

// An HTTPS client for the backup server: Basic credentials set by us on every request, the
// server's certificate verified against the system's store plus, when named, one CA file, no
// redirects followed (a redirect is an answer, so credentials never go to another address).
// Calls block the calling thread (any thread: each request has a network manager of its own)
// until the answer is complete, the server is given up on (no connection within `connectMs`, or
// a transfer that moves nothing for `stallMs`: the message names the server), or `job` asks to
// stop. The password is kept only in the request header and never put into a message.
class BackupClient
{
public:
    using Timeouts = ServerTimeouts;
    BackupClient(const QString &user, const QString &password, const QString &caFile, Timeouts timeouts = {});

    // Empty when the client can be used; otherwise why not (the CA file cannot be read).
    QString setupError() const { return m_setupError; }

    // `job`, when given, is told the bytes moved (its count, without a label) and asked whether to
    // stop.
    ServerAnswer get(const QUrl &url, JobControl *job = nullptr);
    ServerAnswer put(const QUrl &url, const QByteArray &data, const QByteArray &contentType, JobControl *job = nullptr);

private:
    ServerAnswer send(const QUrl &url, const QByteArray &verb, const QByteArray *data, const QByteArray &contentType,
                      JobControl *job);

    QByteArray m_authorization;
    Timeouts m_timeouts;
    QString m_caFile;
    QString m_setupError;
};

// `base` (the folder address of the setting `korazpurl`) with `name` as its last path segment.
QUrl serverFileUrl(const QString &base, const QString &name);

// Empty when `base` is an HTTPS address with a host; otherwise the Croatian message why it cannot serve.
QString serverAddressError(const QString &base);

} // namespace osa::settings
