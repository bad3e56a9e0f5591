/*
 * Sends blocking HTTPS requests to the backup server and turns the outcome into a ServerAnswer.
 * Both get and put go through send, which starts the request, waits in a local event loop and lets
 * three timers abort it. The result is then judged in a fixed order: given up, certificate
 * refused, answered with a status, or no answer at all. The two functions at the end check the
 * configured address and build a file's URL from it; send does neither itself.
 */
#include "settings/backupclient.h"

#include "common/jobcontrol.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace osa::settings {

namespace {

// HTTP/2 carries no reason phrase: the usual one stands in for it.
QString usualReason(int status)
{
    // A code outside this list gives an empty text, and the status text is then the number alone,
    // such as "418".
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

// The server as a message names it: its host, and its port when the address gives one.
QString serverName(const QUrl &url)
{
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}

// Whole seconds print without decimals and fractions with a comma: 15000 gives "15" and 1500 gives
// "1,5".
QString secondsText(int ms)
{
    return QString::number(double(ms) / 1000.0).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// User name and password are joined by a colon and encoded as UTF-8 before Base64, so the user
// name itself must not contain a colon. A CA file that yields no certificate does not throw: the
// message stays in m_setupError and makes every later request return at once.
BackupClient::BackupClient(const QString &user, const QString &password, const QString &caFile, Timeouts timeouts)
    : m_authorization("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()),
      m_timeouts(timeouts),
      m_caFile(caFile.trimmed())
{
    if (m_caFile.isEmpty())
        return;
    if (QSslCertificate::fromPath(m_caFile, QSsl::Pem).isEmpty())
        m_setupError = QStringLiteral("Datoteka certifikata %1 ne postoji ili ne sadrži certifikat.")
                           .arg(QDir::toNativeSeparators(m_caFile));
}

ServerAnswer BackupClient::get(const QUrl &url, JobControl *job)
{
    return send(url, "GET", nullptr, {}, job);
}

ServerAnswer BackupClient::put(const QUrl &url, const QByteArray &data, const QByteArray &contentType, JobControl *job)
{
    return send(url, "PUT", &data, contentType, job);
}

// A null `data` means a request without body or content type. Progress reaches `job` on the
// calling thread, from the handlers that run while the loop waits.
ServerAnswer BackupClient::send(const QUrl &url, const QByteArray &verb, const QByteArray *data,
                                const QByteArray &contentType, JobControl *job)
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
    // This is a copy of the default configuration, so the added CA certificates count beside the
    // default ones and for this request alone. The file is read anew here, not kept from the
    // constructor.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_caFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(m_caFile, QSsl::Pem));
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Set by hand, so that the first request already carries the credentials and does not wait for
    // a 401 challenge.
    request.setRawHeader("Authorization", m_authorization);
    if (data)
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    QNetworkReply *reply = data ? manager.sendCustomRequest(request, verb, *data)
                                : manager.sendCustomRequest(request, verb);
    bool sslFailed = false;
    // The errors are noted but not ignored, so Qt breaks off the handshake; the flag later selects
    // the certificate message.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&sslFailed](const QList<QSslError> &) {
        sslFailed = true;
    });

    // The server is given up on when it takes no connection in time, or once connected lets the
    // transfer stand still; both, and a stop asked for, end the request here.
    enum class GivenUp { No, Connect, Stall, Cancel };
    GivenUp givenUp = GivenUp::No;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QTimer stallTimer;
    stallTimer.setSingleShot(true);
    QTimer cancelPoll;
    cancelPoll.setInterval(50);
    // The first reason wins. The abort finishes the reply, which ends the loop below, and a timer
    // firing after that must not change the message.
    auto giveUp = [&](GivenUp why) {
        if (givenUp == GivenUp::No) {
            givenUp = why;
            reply->abort();
        }
    };
    QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] { giveUp(GivenUp::Connect); });
    QObject::connect(&stallTimer, &QTimer::timeout, reply, [&] { giveUp(GivenUp::Stall); });
    // No signal of the job is connected here, so its stop request is polled, and it counts only
    // while the job says it is stoppable.
    QObject::connect(&cancelPoll, &QTimer::timeout, reply, [&] {
        if (job && job->stoppable() && job->stopRequested())
            giveUp(GivenUp::Cancel);
    });
    // The first sign of life ends the connection limit, and each later one restarts the stall
    // limit. With the default timeouts the server has 15 s to get through the TLS handshake; after
    // that a transfer may run for hours, as long as no pause in it reaches 60 s.
    auto moved = [&] {
        connectTimer.stop();
        stallTimer.start(m_timeouts.stallMs);
    };
    QObject::connect(reply, &QNetworkReply::encrypted, reply, moved);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 done, qint64 total) {
        if (connectTimer.isActive())
            return; // bytes taken in before the connection stands are no transfer yet
        moved();
        if (job)
            job->report(QString(), done, total);
    });
    // Qt gives -1 for a total it does not know; the job is told 0 instead.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 done, qint64 total) {
        moved();
        if (job)
            job->report(QString(), done, total < 0 ? 0 : total);
    });
    connectTimer.start(m_timeouts.connectMs);
    if (job)
        cancelPoll.start();
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished does not emit the signal again, and the loop would never
    // quit. User input is held back so that no click starts something else while the caller waits.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    connectTimer.stop();
    stallTimer.stop();
    cancelPoll.stop();

    // This comes before the reply's own error, because an aborted reply reports a network error
    // too and would otherwise pass for a failed connection.
    if (givenUp != GivenUp::No) {
        const QString server = serverName(url);
        if (givenUp == GivenUp::Cancel) {
            answer.cancelled = true;
            answer.error = QStringLiteral("Prijenos s poslužiteljem %1 je prekinut.").arg(server);
        } else if (givenUp == GivenUp::Connect) {
            answer.silent = true;
            answer.error = QStringLiteral("Poslužitelj zaštite %1 ne odgovara: veza nije uspostavljena ni nakon %2 s.")
                               .arg(server, secondsText(m_timeouts.connectMs));
        } else {
            answer.silent = true;
            answer.error = QStringLiteral("Poslužitelj zaštite %1 ne odgovara: prijenos stoji već %2 s, pa je prekinut.")
                               .arg(server, secondsText(m_timeouts.stallMs));
        }
        delete reply;
        return answer;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply that ended without being opened has nothing to read (and reading it would warn).
    if (reply->isOpen())
        answer.body = reply->readAll();
    const QNetworkReply::NetworkError networkError = reply->error();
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
        const bool cutShort = length.isValid() && answer.body.size() < length.toLongLong();
        // Qt numbers connection and proxy errors below ContentAccessDenied, and the errors it
        // derives from an HTTP status from there upwards. A 404 therefore counts as an answer, not
        // as a lost connection.
        const bool connectionLost =
            networkError != QNetworkReply::NoError && networkError < QNetworkReply::ContentAccessDenied;
        // The status stays set, but the error text makes success() false: a 200 that announces
        // 1000 bytes and brings 600 is no success. Other statuses keep an empty error even when
        // their body is short.
        if (answer.status >= 200 && answer.status < 300 && (cutShort || connectionLost))
            answer.error = QStringLiteral("Veza s poslužiteljem prekinuta je prije kraja odgovora.");
    } else {
        // There was no HTTP status at all, for instance because the connection was refused or the
        // host name was not found.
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
    // The encoding escapes a slash as well, so the name stays one path segment: "a b/c.zip"
    // becomes "a%20b%2Fc.zip".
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
    if (!url.userInfo().isEmpty())
        return QStringLiteral("Adresa poslužitelja zaštite ne smije sadržavati korisničko ime ni lozinku.");
    return {};
}

} // namespace osa::settings
