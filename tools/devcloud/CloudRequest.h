#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace devcloud {

// One request as the stand-in received it.
struct CloudRequest
{
    QByteArray method;           // "GET", "POST"
    QString path;                // below "/rest/", e.g. "api/appid/get"
    QByteArray rawQuery;         // the query string as it came, still escaped
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool aborted = false;        // the client gave up before it was answered

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray &name) const;
    // A query parameter, fully decoded; a null text when it is absent.
    QString queryValue(const QString &key) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject json() const;
};

} // namespace devcloud
