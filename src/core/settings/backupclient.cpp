/*
 * Carries out single HTTPS requests with Basic authentication and turns each result into a
 * ServerAnswer. The constructor prepares the authorization header and checks the optional CA file;
 * get and put both go through send, which blocks in a local event loop until the reply finishes.
 * Failures come back as data: a bad CA file, an untrusted certificate, no answer at all, or an
 * HTTP status with its text. The free functions at the end check the configured base address and
 * build a file's URL from it, the check being meant to come first.
 */
#include "settings/backupclient.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

namespace osa::settings {

namespace {

// HTTP/2 carries no reason phrase: the usual one stands in for it.
QString usualReason(int status)
{
    // A code outside the table gives an empty text, and the trimmed status text is then the number
    // alone, such as "418".
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 204: return QStringLiteral("No Content");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 409: return QStringLiteral("Conflict");
    case 413: return QStringLiteral("Payload Too Large");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 507: return QStringLiteral("Insufficient Storage");
    default: return {};
    }
}

} // namespace

// The header value is Base64 over the UTF-8 bytes of "user:password": user "a" with password "b"
// gives "Basic YTpi".
BackupClient::BackupClient(const QString &user, const QString &password, const QString &caFile)
    : m_authorization("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()), m_caFile(caFile.trimmed())
{
    if (m_caFile.isEmpty())
        return;
    // The constructor cannot return an error, so it is kept here and send answers with it before
    // touching the network.
    if (QSslCertificate::fromPath(m_caFile, QSsl::Pem).isEmpty())
        m_setupError = QStringLiteral("Datoteka certifikata %1 ne postoji ili ne sadrži certifikat.")
                           .arg(QDir::toNativeSeparators(m_caFile));
}

ServerAnswer BackupClient::get(const QUrl &url)
{
    return send(url, "GET", nullptr, {});
}

ServerAnswer BackupClient::put(const QUrl &url, const QByteArray &data, const QByteArray &contentType)
{
    return send(url, "PUT", &data, contentType);
}

// A null data pointer means a request without body or content type; an empty array still counts as
// a body.
ServerAnswer BackupClient::send(const QUrl &url, const QByteArray &verb, const QByteArray *data,
                                const QByteArray &contentType)
{
    ServerAnswer answer;
    if (!m_setupError.isEmpty()) {
        answer.error = m_setupError;
        return answer;
    }
    // A manager of its own per request: Qt keeps the TLS setup of a host's first connection for
    // the manager's life, and the CA file may change between two requests.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The CA file's certificates are added to the default ones, so servers with a publicly trusted
    // certificate keep working.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_caFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(m_caFile, QSsl::Pem));
    request.setSslConfiguration(tls);
    // A redirect comes back as an ordinary 3xx answer; following it would send the request on to
    // an address the user did not configure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Authorization", m_authorization);
    if (data)
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Two minutes without any bytes moving abort the request; a slow upload that keeps progressing
    // is not cut off.
    request.setTransferTimeout(120000);

    QNetworkReply *reply = data ? manager.sendCustomRequest(request, verb, *data)
                                : manager.sendCustomRequest(request, verb);
    bool sslFailed = false;
    // The handler only notes the failure. It does not call ignoreSslErrors, so Qt drops the
    // connection.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&sslFailed](const QList<QSslError> &) {
        sslFailed = true;
    });
    QEventLoop loop;
    // Connected before the isFinished check: a reply that is already done would not emit the
    // signal again, and the loop would never end. User input is held back while waiting, so a
    // click cannot start another action in the middle of the request.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.body = reply->readAll();
    const QNetworkReply::NetworkError networkError = reply->error();
    // Tested before the status, so a certificate problem is never reported as a mere missing
    // answer.
    if (sslFailed || networkError == QNetworkReply::SslHandshakeFailedError) {
        answer.untrusted = true;
        answer.error = QStringLiteral("Certifikat poslužitelja %1 nije pouzdan; ništa nije poslano ni preuzeto.")
                           .arg(url.host());
    } else if (status.isValid()) {
        answer.answered = true;
        answer.status = status.toInt();
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        if (reason.isEmpty())
            reason = usualReason(answer.status);
        answer.statusText = (QString::number(answer.status) + QLatin1Char(' ') + reason).trimmed();
        // A success whose body was cut short is no complete answer.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // With a Content-Length of 1000 and 600 bytes received, the answer is cut short. Without
        // the header, only the network error can show it.
        const bool cutShort = length.isValid() && answer.body.size() < length.toLongLong();
        // Qt numbers connection and proxy errors below ContentAccessDenied; errors derived from an
        // HTTP status, such as 404, lie from there up and do not mean a lost connection.
        const bool connectionLost =
            networkError != QNetworkReply::NoError && networkError < QNetworkReply::ContentAccessDenied;
        // Only a 2xx gets this error; a refusal keeps its status text even if its body is
        // incomplete. The answer then has both a status and an error.
        if (answer.status >= 200 && answer.status < 300 && (cutShort || connectionLost))
            answer.error = QStringLiteral("Veza s poslužiteljem prekinuta je prije kraja odgovora.");
    } else {
        // No HTTP status arrived, for instance because the host was not found, refused the
        // connection or timed out.
        answer.error = QStringLiteral("Ne mogu se logirati.");
    }
    delete reply;
    return answer;
}

QUrl serverFileUrl(const QString &base, const QString &name)
{
    QString address = base.trimmed();
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return QUrl(address + QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode);
}

QString serverAddressError(const QString &base)
{
    const QString address = base.trimmed();
    if (address.isEmpty())
        return QStringLiteral("Adresa poslužitelja zaštite nije upisana (postavka korazpurl).");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QStringLiteral("Adresa poslužitelja zaštite \"%1\" nije https:// adresa.").arg(address);
    // Credentials belong in the Authorization header only. Unlike the message above, this one does
    // not quote the address, which would show the password on screen.
    if (!url.userInfo().isEmpty())
        return QStringLiteral("Adresa poslužitelja zaštite ne smije sadržavati korisničko ime ni lozinku.");
    return {};
}

} // namespace osa::settings
