/*
 * Sends a GET or a JSON POST through one function-static network manager and waits in the event
 * loop for the reply. Status, content type and body are then copied into a value before the reply
 * is scheduled for deletion.
 */
#include "support/PlainHttp.h"

#include "support/EventLoop.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

QJsonObject HttpAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

HttpAnswer httpFetch(const QUrl &url, const QByteArray &postBody)
{
    static QNetworkAccessManager manager;
    QNetworkRequest request(url);
    QNetworkReply *reply = nullptr;
    // A null array means GET; an empty but non-null one still posts.
    if (postBody.isNull()) {
        reply = manager.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        reply = manager.post(request, postBody);
    }
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); })) << url.toString().toStdString();
    // Status is 0 when no HTTP status came back, for example after a failed connection or a
    // timed-out wait.
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

HttpAnswer httpPost(const QUrl &url, const QJsonObject &body)
{
    return httpFetch(url, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
