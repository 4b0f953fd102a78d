#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"
#include "Platform/HttpResponse.h"
#include "Platform/Signal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class CookieStore;
class QNetworkAccessManager;
class QNetworkRequest;

// A thin HTTP client bound to a base address, over one shared
// QNetworkAccessManager and the process-wide cookie store. Paths are resolved
// as relative references against the base, so a full address is used as it
// stands; the base's path always ends in "/". GET sends the parameters in the
// query string, POST as one JSON object ("application/json").
//
// Replies are decoded as JSON and must be a JSON object; an HTTP status
// outside 200..299, a content type other than "application/json",
// "text/json" or "text/javascript", a body that is not JSON or not an object,
// and a transport failure (including the transfer time-out HTTP_TIMEOUT_MS)
// are errors of the domain "HttpClient".
//
// The signals are cold (one request per subscription) and deliver on the
// main thread; disposing of a subscription aborts its request. A client is a
// small value: copies share nothing but the base address.
class HttpClient
{
public:
    static const QString ErrorDomain;
    enum ErrorCode : qint64 {
        TransportFailed = 1,         // no HTTP answer: refused, reset, timed out...
        BadStatus = 2,               // an answer with a status outside 200..299
        UnacceptableContentType = 3,
        NotJson = 4,
        NotAnObject = 5,
    };

    using Success = std::function<void(const HttpResponse &response, const QJsonObject &reply)>;
    using Failure = std::function<void(const HttpResponse &response, const Error &error)>;

    // A client without base address: every path is a full address.
    HttpClient() = default;
    explicit HttpClient(const QUrl &baseURL);

    QUrl baseURL() const { return m_baseURL; }
    QUrl urlForPath(const QString &path) const;

    Signal<QJsonObject> rac_GET(const QString &path, const QVariantMap &parameters = {}) const;
    Signal<QJsonObject> rac_POST(const QString &path, const QVariantMap &parameters = {}) const;
    // GET whose reply body is handed over as it came (pictures, files); only
    // the transport and the status are checked.
    Signal<QByteArray> rac_GETData(const QString &path, const QVariantMap &parameters = {}) const;

    // POST that starts at once and answers through callbacks on the main
    // thread; it runs to its end (nothing cancels it).
    void POST(const QString &path, const QVariantMap &parameters, Success success, Failure failure) const;

    // Parameters in the query form: "key=value" pairs joined by "&", ordered
    // by key, keys and values percent-escaped except for the unreserved
    // characters (so "+", "&", "=" and " " travel escaped). Absent (invalid)
    // values are left out.
    static QByteArray queryString(const QVariantMap &parameters);
    // Parameters as a JSON object; absent (invalid) values are left out.
    static QJsonObject jsonBody(const QVariantMap &parameters);

    // Shared by every client; lives on the main thread.
    static QNetworkAccessManager &networkAccessManager();
    static CookieStore &cookieStore();

private:
    using Completion = std::function<void(const HttpResponse &, const QByteArray &body, const std::optional<Error> &)>;

    QNetworkRequest getRequest(const QString &path, const QVariantMap &parameters) const;
    QNetworkRequest postRequest(const QString &path) const;
    // Sends the request on the main thread; answers a disposable that aborts it.
    static Disposable send(const QNetworkRequest &request, const std::optional<QByteArray> &postBody,
                           Completion completion);
    static Signal<QJsonObject> jsonSignal(const QNetworkRequest &request, const std::optional<QByteArray> &postBody);
    static std::optional<Error> decodeJson(const HttpResponse &response, const QByteArray &body, QJsonObject &object);

    QUrl m_baseURL;
};
