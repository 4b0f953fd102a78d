/*
 * Builds requests from a base address and parameters, sends them through the one shared
 * QNetworkAccessManager on the main thread, and turns each finished reply into an HttpResponse, a
 * body and an optional Error. send() is the only path to the network. It starts the request on the
 * main thread, either at once or scheduled, and returns a Disposable whose action aborts the
 * request there. The signal methods call send() once per subscription and decode JSON with
 * decodeJson(). POST() uses send() with callbacks and drops its Disposable, so nothing cancels it.
 */
#include "Platform/HttpClient.h"

#include "Platform/AppSettings.h"
#include "Platform/CookieStore.h"
#include "Platform/NetworkFailure.h"
#include "Platform/Scheduler.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

const QString HttpClient::ErrorDomain = QStringLiteral("HttpClient");

namespace {

// Sixty seconds, the default passed when reading the HTTP_TIMEOUT_MS setting.
const int kDefaultTimeoutMs = 60000;

Q_LOGGING_CATEGORY(lcHttp, "kettle.http")

QString parameterText(const QVariant &value)
{
    // Booleans are spelled out as true or false; every other value uses QVariant's own text
    // conversion.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

HttpResponse responseOf(const QNetworkReply &reply)
{
    HttpResponse response;
    response.url = reply.url();
    // With no HTTP answer the attribute is absent and toInt gives 0, which the checks below read
    // as "no answer".
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = reply.rawHeaderPairs();
    return response;
}

std::optional<Error> transportOrStatusError(const QNetworkReply &reply, const HttpResponse &response)
{
    const bool statusOk = response.statusCode >= 200 && response.statusCode <= 299;
    // Checked before the transport error, because Qt also reports a non-2xx status as a reply
    // error: a 404 becomes BadStatus, not TransportFailed.
    if (response.statusCode != 0 && !statusOk) {
        qCInfo(lcHttp) << reply.url().path() << "answered" << response.statusCode
                       << reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return Error{HttpClient::ErrorDomain, HttpClient::BadStatus,
                     NetworkFailure::text(NetworkFailure::ofStatus(response.statusCode))};
    }
    // A 2xx status with a Qt error, or status 0 without one, is also a transport failure, since no
    // usable answer came.
    if (reply.error() != QNetworkReply::NoError || response.statusCode == 0) {
        qCInfo(lcHttp) << reply.url().path() << "failed:" << reply.errorString();
        return Error{HttpClient::ErrorDomain, HttpClient::TransportFailed,
                     NetworkFailure::text(NetworkFailure::ofTransport(reply.error()))};
    }
    return std::nullopt;
}

} // namespace

HttpClient::HttpClient(const QUrl &baseURL) : m_baseURL(baseURL)
{
    // Relative paths resolve below the base only when its path ends in "/".
    if (!m_baseURL.isEmpty() && !m_baseURL.path().endsWith(QLatin1Char('/')))
        m_baseURL.setPath(m_baseURL.path() + QLatin1Char('/'));
}

QUrl HttpClient::urlForPath(const QString &path) const
{
    const QUrl relative(path);
    // A full address resolves to itself. Because the base path ends in "/", base path /api/ and
    // path v1/x give /api/v1/x; a base path of /api would have given /v1/x.
    return m_baseURL.isEmpty() ? relative : m_baseURL.resolved(relative);
}

QByteArray HttpClient::queryString(const QVariantMap &parameters)
{
    QByteArrayList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!it.value().isValid())
            continue;
        // toPercentEncoding keeps only unreserved characters, so the value "a b&c" is sent as
        // a%20b%26c.
        pairs.append(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(parameterText(it.value())));
    }
    return pairs.join('&');
}

QJsonObject HttpClient::jsonBody(const QVariantMap &parameters)
{
    QJsonObject body;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (it.value().isValid())
            body.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    return body;
}

QNetworkAccessManager &HttpClient::networkAccessManager()
{
    Q_ASSERT_X(Scheduler::mainThread().isCurrent(), "HttpClient", "requests start on the main thread");
    // Created once, on the first call, and parented to the application object; the cookie jar set
    // on it becomes the manager's child.
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager(QCoreApplication::instance());
        created->setCookieJar(new CookieStore(CookieStore::defaultFilePath()));
        return created;
    }();
    return *manager;
}

CookieStore &HttpClient::cookieStore()
{
    // The cast holds because the jar set at creation is a CookieStore and nothing here replaces
    // it.
    return *static_cast<CookieStore *>(networkAccessManager().cookieJar());
}

QNetworkRequest HttpClient::getRequest(const QString &path, const QVariantMap &parameters) const
{
    QUrl url = urlForPath(path);
    const QByteArray query = queryString(parameters);
    // The query is already percent-encoded; an empty query is not set, so the URL gets no bare
    // "?".
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return QNetworkRequest(url);
}

QNetworkRequest HttpClient::postRequest(const QString &path) const
{
    QNetworkRequest request(urlForPath(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

Signal<QJsonObject> HttpClient::rac_GET(const QString &path, const QVariantMap &parameters) const
{
    return jsonSignal(getRequest(path, parameters), std::nullopt);
}

Signal<QJsonObject> HttpClient::rac_POST(const QString &path, const QVariantMap &parameters) const
{
    // The body is encoded when the signal is made, so every subscription sends the same bytes.
    return jsonSignal(postRequest(path), QJsonDocument(jsonBody(parameters)).toJson(QJsonDocument::Compact));
}

Signal<QByteArray> HttpClient::rac_GETData(const QString &path, const QVariantMap &parameters) const
{
    const QNetworkRequest request = getRequest(path, parameters);
    return Signal<QByteArray>([request](const Subscriber<QByteArray> &subscriber) {
        // The request's Disposable joins the subscriber's, so disposing of the subscription aborts
        // the request; the body is passed on without a content-type or JSON check.
        subscriber.add(send(request, std::nullopt,
                            [subscriber](const HttpResponse &, const QByteArray &body, const std::optional<Error> &error) {
                                if (error) {
                                    subscriber.sendError(*error);
                                    return;
                                }
                                subscriber.sendNext(body);
                                subscriber.sendCompleted();
                            }));
    });
}

void HttpClient::POST(const QString &path, const QVariantMap &parameters, Success success, Failure failure) const
{
    send(postRequest(path), QJsonDocument(jsonBody(parameters)).toJson(QJsonDocument::Compact),
         [success, failure](const HttpResponse &response, const QByteArray &body, std::optional<Error> error) {
             QJsonObject object;
             // A transport or status error wins; only a good reply is decoded.
             if (!error)
                 error = decodeJson(response, body, object);
             if (error) {
                 if (failure)
                     failure(response, *error);
             } else if (success) {
                 success(response, object);
             }
         });
}

Signal<QJsonObject> HttpClient::jsonSignal(const QNetworkRequest &request, const std::optional<QByteArray> &postBody)
{
    return Signal<QJsonObject>([request, postBody](const Subscriber<QJsonObject> &subscriber) {
        subscriber.add(send(request, postBody,
                            [subscriber](const HttpResponse &response, const QByteArray &body, std::optional<Error> error) {
                                QJsonObject object;
                                if (!error)
                                    error = decodeJson(response, body, object);
                                if (error) {
                                    subscriber.sendError(*error);
                                    return;
                                }
                                subscriber.sendNext(object);
                                subscriber.sendCompleted();
                            }));
    });
}

std::optional<Error> HttpClient::decodeJson(const HttpResponse &response, const QByteArray &body, QJsonObject &object)
{
    // Parameters after ";" and letter case are dropped, so "Application/JSON; charset=utf-8"
    // compares as application/json; a missing header gives an empty type, which is refused.
    const QByteArray mediaType = response.header("Content-Type").split(';').first().trimmed().toLower();
    static const QByteArrayList acceptable = {"application/json", "text/json", "text/javascript"};
    if (!acceptable.contains(mediaType)) {
        qCInfo(lcHttp) << response.url.path() << "answered with the content type" << mediaType;
        return Error{ErrorDomain, UnacceptableContentType, NetworkFailure::text(NetworkFailure::Kind::ServiceError)};
    }
    // A reply is one object; an array or a bare value is JSON but not a reply.
    const Error notAnObject{ErrorDomain, NotAnObject, NetworkFailure::text(NetworkFailure::Kind::ServiceError)};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::NoError) {
        if (!document.isObject())
            return notAnObject;
        object = document.object();
        return std::nullopt;
    }
    // The parser takes only objects and arrays: a bare value is told from
    // garbage by parsing it as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &parseError);
    // One element means the body was a single JSON value, such as 42 or "ok". Garbage stays
    // NotJson, and so does something like 1,2, which the brackets turn into two elements.
    if (parseError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return notAnObject;
    return Error{ErrorDomain, NotJson, NetworkFailure::text(NetworkFailure::Kind::ServiceError)};
}

Disposable HttpClient::send(const QNetworkRequest &request, const std::optional<QByteArray> &postBody,
                            Completion completion)
{
    // The reply lives on the main thread; only that thread touches it.
    auto reply = std::make_shared<QPointer<QNetworkReply>>();
    // The action only schedules the abort: disposal may come from any thread, while the reply is
    // touched on the main thread alone.
    Disposable abort([reply] {
        Scheduler::mainThread().schedule([reply] {
            if (QNetworkReply *running = *reply) {
                // Disconnecting first keeps abort() from running the finished handler, so a
                // cancelled request calls no completion.
                QObject::disconnect(running, &QNetworkReply::finished, nullptr, nullptr);
                running->abort();
                running->deleteLater();
            }
        });
    });
    auto start = [request, postBody, completion, reply, abort] {
        // A subscription disposed of before the scheduled start sends nothing.
        if (abort.isDisposed())
            return;
        QNetworkRequest timed(request);
        // The setting is read at every start, so a change applies to later requests.
        timed.setTransferTimeout(AppSettings::intValue(QStringLiteral("HTTP_TIMEOUT_MS"), kDefaultTimeoutMs));
        QNetworkAccessManager &manager = networkAccessManager();
        QNetworkReply *started = postBody ? manager.post(timed, *postBody) : manager.get(timed);
        *reply = started;
        // Qt may free a reply's connections on its HTTP thread, invisibly
        // synchronised with ours; so the connections hold plain pointers and
        // what the request owns goes with the reply, on the main thread.
        struct Pending {
            Completion completion;
            std::shared_ptr<QPointer<QNetworkReply>> reply;
        };
        auto *pending = new Pending{completion, reply};
        // Pending is freed only when the reply is destroyed on the main thread, after its
        // deleteLater.
        QObject::connect(started, &QObject::destroyed, [pending] { delete pending; });
        QObject::connect(started, &QNetworkReply::finished, started, [started, pending] {
            *pending->reply = nullptr;
            const HttpResponse response = responseOf(*started);
            // A reply Qt aborted (the transfer time-out) is closed already:
            // it has no body to read.
            const QByteArray body = started->isOpen() ? started->readAll() : QByteArray();
            started->deleteLater();
            // started is still valid here: deleteLater takes effect only once control returns to
            // the event loop.
            pending->completion(response, body, transportOrStatusError(*started, response));
        });
    };
    // On the main thread the request starts at once. Elsewhere the scheduled job's Disposable is
    // added to abort, so disposing cancels a start that has not run yet.
    if (Scheduler::mainThread().isCurrent())
        start();
    else
        abort.add(Scheduler::mainThread().schedule(start));
    return abort;
}
