#pragma once

#include "devcloud/CloudReply.h"
#include "devcloud/CloudRequest.h"

#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;

namespace devcloud {

class CloudDatabase;
class EndpointFamily;
class PageEndpoints;
class PictureEndpoints;
class DeviceEndpoints;
class ChatEndpoints;

// The local stand-in of the cloud's REST service: answers "/rest/..." on a
// loopback port from its database, seeded with demo data when it is new.
// Tests start it in-process (in memory), script its next answers and read
// back what it received; the devcloud-server program runs it for the
// application on a data folder that outlives it.
class DevCloud : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<CloudReply(const CloudRequest &)>;

    // Keeps everything in memory.
    explicit DevCloud(QObject *parent = nullptr);
    explicit DevCloud(std::unique_ptr<CloudDatabase> database, QObject *parent = nullptr);
    ~DevCloud() override;

    // Listens on 127.0.0.1; port 0 takes a free port. Answers the port, or 0
    // when it could not listen.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/rest/"
    QUrl baseUrl() const;

    // For endpoint families: answer method requests of path (below "/rest/").
    void addRoute(const QByteArray &method, const QString &path, Handler handler);

    // Scripting: each call decides the answer to the next request of path
    // that has no earlier script waiting; the route's handler does not run.
    void forceRc(const QString &path, qint64 rc);          // {"rc": rc}
    void replyWith(const QString &path, const CloudReply &reply);
    void stall(const QString &path);                       // never answered
    // Held: kept unanswered until release(path), then answered by the route
    // as it stands at that moment (a slow service, under the test's control).
    // With match, the next request that matches is held; the others pass
    // (requests sent on parallel connections may come in any order).
    void hold(const QString &path, std::function<bool(const CloudRequest &)> match = {});
    void release(const QString &path);

    // Every request received, oldest first.
    QList<CloudRequest> requests() const { return m_requests; }
    QList<CloudRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    CloudDatabase &database() const { return *m_database; }
    PictureEndpoints &pictures() const { return *m_pictures; }
    PageEndpoints &pages() const { return *m_pages; }
    DeviceEndpoints &devices() const { return *m_devices; }
    ChatEndpoints &chat() const { return *m_chat; }

signals:
    void requestReceived(const devcloud::CloudRequest &request);
    // A stalled request whose client closed the connection.
    void requestAborted(const devcloud::CloudRequest &request);

private:
    struct Script
    {
        enum class Kind { Reply, Stall, Hold };
        Kind kind = Kind::Reply;
        CloudReply reply;
        // Which request the script is for; any when empty.
        std::function<bool(const CloudRequest &)> match;
    };

    void dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    CloudReply route(const CloudRequest &request) const;
    void keepStalled(qsizetype index, QHttpServerResponder &&responder);
    static void answer(const CloudReply &reply, QHttpServerResponder &responder);

    std::unique_ptr<CloudDatabase> m_database;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    std::map<std::pair<QByteArray, QString>, Handler> m_routes;
    QHash<QString, QQueue<Script>> m_scripts;
    QList<CloudRequest> m_requests;
    std::map<qsizetype, std::unique_ptr<QHttpServerResponder>> m_stalled;
    QSet<qsizetype> m_held; // of m_stalled, answered on release
    PictureEndpoints *m_pictures = nullptr;
    PageEndpoints *m_pages = nullptr;
    DeviceEndpoints *m_devices = nullptr;
    ChatEndpoints *m_chat = nullptr;
    std::vector<std::unique_ptr<EndpointFamily>> m_families;
};

} // namespace devcloud
