#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

// A plain HTTP request, independent of the application's client, for tests
// of the stand-in itself. It runs the event loop until the answer is in; one
// network manager serves them all, so cookies a reply sets go with later
// requests to the same host.
struct HttpAnswer
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // The body as a JSON object; empty when it is not one.
    QJsonObject json() const;
};

// A GET, or a POST of a JSON body when postBody is not null.
HttpAnswer httpFetch(const QUrl &url, const QByteArray &postBody = QByteArray());
// A POST of the object as JSON.
HttpAnswer httpPost(const QUrl &url, const QJsonObject &body);
