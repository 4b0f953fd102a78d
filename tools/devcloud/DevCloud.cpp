/*
 * Runs the HTTP server: its fallback handler passes every request to dispatch, which records it
 * and answers from the first script queued for its path or from a route an endpoint family
 * registered. Each routed handler runs inside a database transaction. Stall and hold scripts park
 * the responder in m_stalled under the request's index in m_requests. release answers the held
 * ones through the route, and a client disconnect drops a parked one and marks its record aborted.
 */
#include "devcloud/DevCloud.h"

#include "devcloud/AccountEndpoints.h"
#include "devcloud/AppIdEndpoints.h"
#include "devcloud/ChatEndpoints.h"
#include "devcloud/CloudDatabase.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/ModeEndpoints.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "devcloud/StoreEndpoints.h"
#include "devcloud/StoreLookupEndpoints.h"
#include "devcloud/TipEndpoints.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpSocket>

namespace devcloud {

namespace {

// Only paths under this prefix are routed; it is stripped to form CloudRequest::path, so
// "/rest/api/device/get" becomes "api/device/get".
const QString kRestPrefix = QStringLiteral("/rest/");

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

CloudReply textReply(int status, const QByteArray &text)
{
    return CloudReply{status, "text/plain", text, {}};
}

} // namespace

DevCloud::DevCloud(QObject *parent) : DevCloud(CloudDatabase::inMemory(), parent)
{
}

DevCloud::DevCloud(std::unique_ptr<CloudDatabase> database, QObject *parent)
    : QObject(parent), m_database(std::move(database)), m_server(std::make_unique<QHttpServer>())
{
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        dispatch(request, std::move(responder));
    });
    // A new database is seeded in one go.
    const CloudDatabase::Transaction seeding(*m_database);
    // The seeding transaction stays open until the constructor returns, so it covers every
    // family's seeding below.
    auto pictures = std::make_unique<PictureEndpoints>(*this);
    // Pointers taken before the move stay valid: moving a unique_ptr leaves the object where it
    // is, and m_families holds it for DevCloud's whole life.
    m_pictures = pictures.get();
    m_families.push_back(std::move(pictures));
    auto pages = std::make_unique<PageEndpoints>(*this);
    m_pages = pages.get();
    m_families.push_back(std::move(pages));
    // One line per endpoint family.
    m_families.push_back(std::make_unique<AppIdEndpoints>(*this));
    auto accounts = std::make_unique<AccountEndpoints>(*this);
    // The lookup keeps a raw pointer, which stays valid because the accounts family stays in
    // m_families.
    const AccountEndpoints *accountBook = accounts.get();
    m_families.push_back(std::move(accounts));
    auto devices = std::make_unique<DeviceEndpoints>(*this);
    // The users who control a kettle are listed with their profiles.
    devices->setUserLookup([accountBook](qint64 userId) { return accountBook->profile(userId); });
    m_devices = devices.get();
    m_families.push_back(std::move(devices));
    m_families.push_back(std::make_unique<TipEndpoints>(*this));
    m_families.push_back(std::make_unique<ModeEndpoints>(*this));
    m_families.push_back(std::make_unique<StoreEndpoints>(*this));
    m_families.push_back(std::make_unique<StoreLookupEndpoints>(*this));
    // The after-sales conversation and service requests.
    auto chat = std::make_unique<ChatEndpoints>(*this);
    m_chat = chat.get();
    m_families.push_back(std::move(chat));
}

DevCloud::~DevCloud()
{
    // Stalled answers go before the server and its sockets, and the server
    // before the records its closing connections write to.
    m_stalled.clear();
    m_server.reset();
}

quint16 DevCloud::listen(quint16 port)
{
    // QHttpServer::listen answers the bound port or 0 on failure; baseUrl uses the stored value,
    // so before listen it reads port 0.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

QUrl DevCloud::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(kRestPrefix));
}

void DevCloud::addRoute(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes[{method, path}] = std::move(handler);
}

void DevCloud::forceRc(const QString &path, qint64 rc)
{
    // For example, forceRc("api/device/get", 1002) makes the next such request get status 200 with
    // the body {"rc":1002}.
    replyWith(path, CloudReply::rc(rc));
}

void DevCloud::replyWith(const QString &path, const CloudReply &reply)
{
    m_scripts[path].enqueue(Script{Script::Kind::Reply, reply, {}});
}

void DevCloud::stall(const QString &path)
{
    m_scripts[path].enqueue(Script{Script::Kind::Stall, {}, {}});
}

void DevCloud::hold(const QString &path, std::function<bool(const CloudRequest &)> match)
{
    m_scripts[path].enqueue(Script{Script::Kind::Hold, {}, std::move(match)});
}

void DevCloud::release(const QString &path)
{
    // m_stalled is ordered by request index, so the held requests of path are answered oldest
    // first; plain stalls are skipped.
    for (auto it = m_stalled.begin(); it != m_stalled.end();) {
        const qsizetype index = it->first;
        if (!m_held.contains(index) || m_requests[index].path != path) {
            ++it;
            continue;
        }
        const std::unique_ptr<QHttpServerResponder> responder = std::move(it->second);
        it = m_stalled.erase(it);
        m_held.remove(index);
        // Disconnecting stops the disconnect handler set in keepStalled from firing for a request
        // that is already answered.
        disconnect(responder->socket(), nullptr, this, nullptr);
        // route runs now, so the answer reflects the routes and the database as they are at
        // release.
        answer(route(m_requests[index]), *responder);
    }
}

QList<CloudRequest> DevCloud::requestsTo(const QString &path) const
{
    QList<CloudRequest> found;
    for (const CloudRequest &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

void DevCloud::dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QUrl url = request.url();
    CloudRequest received;
    received.method = methodName(request.method());
    const QString fullPath = url.path(QUrl::FullyDecoded);
    received.path = fullPath.startsWith(kRestPrefix) ? fullPath.mid(kRestPrefix.size()) : fullPath;
    received.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    received.query = QUrlQuery(url);
    received.headers = request.headers();
    received.body = request.body();
    // Every request is recorded and signalled before any answer, including requests outside the
    // prefix; index is its position in m_requests.
    m_requests.append(received);
    const qsizetype index = m_requests.size() - 1;
    emit requestReceived(received);

    CloudReply reply;
    QQueue<Script> &scripts = m_scripts[received.path];
    // Requests outside the prefix get 404 before the scripts are looked at, so scripts never apply
    // to them.
    if (!fullPath.startsWith(kRestPrefix)) {
        reply = textReply(404, "not a REST address");
    } else if (!scripts.isEmpty() && (!scripts.head().match || scripts.head().match(received))) {
        const Script script = scripts.dequeue();
        if (script.kind != Script::Kind::Reply) {
            if (script.kind == Script::Kind::Hold)
                m_held.insert(index);
            // Stall and Hold both leave the responder unanswered; only Hold entries are later
            // answered by release.
            keepStalled(index, std::move(responder));
            return;
        }
        reply = script.reply;
    } else {
        reply = route(received);
    }
    answer(reply, responder);
}

void DevCloud::answer(const CloudReply &reply, QHttpServerResponder &responder)
{
    QHttpServerResponse response(reply.contentType, reply.body,
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    for (const auto &[name, value] : reply.headers)
        response.addHeader(name, value);
    response.write(std::move(responder));
}

CloudReply DevCloud::route(const CloudRequest &request) const
{
    const auto found = m_routes.find({request.method, request.path});
    if (found != m_routes.end()) {
        // A request changes the database whole or not at all.
        const CloudDatabase::Transaction whole(*m_database);
        return found->second(request);
    }
    // With no exact match, a path known under another method gets 405, e.g. GET api/device/add,
    // which is registered only for POST.
    for (const auto &[key, handler] : m_routes) {
        if (key.second == request.path)
            return textReply(405, "method not allowed");
    }
    return textReply(404, "no such endpoint");
}

void DevCloud::keepStalled(qsizetype index, QHttpServerResponder &&responder)
{
    // The responder moves to the heap so it outlives this call; the socket pointer is read before
    // the unique_ptr moves into the map.
    auto kept = std::make_unique<QHttpServerResponder>(std::move(responder));
    QTcpSocket *socket = kept->socket();
    m_stalled[index] = std::move(kept);
    // Captures the index; on disconnect the parked responder is dropped, removed from the held set
    // and its record marked aborted.
    connect(socket, &QTcpSocket::disconnected, this, [this, index] {
        m_stalled.erase(index);
        m_held.remove(index);
        m_requests[index].aborted = true;
        emit requestAborted(m_requests[index]);
    });
}

} // namespace devcloud
