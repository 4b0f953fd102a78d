#pragma once

#include <QNetworkReply>
#include <QString>

// What a screen tells the user of a request that failed in the network or at
// the service: one of a few kinds, each with its Chinese text. The words of
// Qt's network stack and of a server's status line never reach a screen.
class NetworkFailure
{
public:
    enum class Kind {
        NoNetwork,    // no answer at all: no route, no name, refused, reset
        TimedOut,     // no answer in time
        ServiceError, // an answer the application cannot use: 5xx, not JSON...
        Refused,      // the service turned the request down: 4xx
    };

    // The kind of a reply that ended without an HTTP answer.
    static Kind ofTransport(QNetworkReply::NetworkError error);
    // The kind of an HTTP answer with a status outside 200..299.
    static Kind ofStatus(int statusCode);
    static QString text(Kind kind);
};
