#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

namespace devcloud {

// What the stand-in answers to one request.
struct CloudReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // more headers, e.g. Set-Cookie

    // The service's usual answer: a JSON object as "application/json".
    static CloudReply json(const QJsonObject &object);
    // The service's usual refusal: {"rc": rc}.
    static CloudReply rc(qint64 rc);
};

} // namespace devcloud
