// Downloads on Qt Network, in a module loaded when the first download starts.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "platform/late/api.h"

// Fetches one address while the caller waits: a local event loop runs until the reply finishes,
// and *body is written only for an error-free status 200 within maxBytes.
extern "C" bool kiporin_net_fetch(const QString& address, qint64 maxBytes, int timeoutMs, QByteArray* body) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    // Limits a stall without data, not the whole download.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        // With maxBytes 1000, 1000 bytes pass and 1001 abort.
        if (received > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished would not signal again, leaving the loop without its quit.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool whole = !tooLarge && reply->error() == QNetworkReply::NoError && status == 200;
    if (whole) *body = reply->readAll();
    reply->deleteLater();
    return whole;
}
