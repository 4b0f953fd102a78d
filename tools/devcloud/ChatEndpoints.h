#pragma once

#include "devcloud/EndpointFamily.h"

#include <QList>
#include <QString>

#include <optional>

namespace devcloud {

class CloudDatabase;
class DevCloud;
struct CloudRequest;

// "api/chat/..." and "api/customer-service/application": the after-sales
// conversation of each user and their service requests, kept in the
// database. A conversation starts with demo messages of the last hours; every message the user sends
// gets a staff reply a few seconds later (it is stored at once, dated in the
// future, and appears when its time has come), and a service request a staff
// message at once. "after/get" answers the staff's messages only, so a
// client that shows its own messages as it sends them never gets them twice.
class ChatEndpoints : public EndpointFamily
{
public:
    struct Message
    {
        qint64 postTime; // milliseconds since 1970
        int userType;    // 0: the user, 1: staff
        QString message;
    };
    struct Application
    {
        QString userId;
        QString deviceGuid;
        qint64 type;
        QString remarks;
    };

    // How long after a user's message the staff reply appears.
    static constexpr qint64 StaffReplyDelayMs = 8000;

    explicit ChatEndpoints(DevCloud &cloud);

    // The conversation of a user ("" when no "userId" came), oldest first,
    // future staff replies included; seeded on first use.
    QList<Message> conversation(const QString &userId);
    // Adds a staff message to a user's conversation.
    void addStaffMessage(const QString &userId, const QString &text, qint64 postTime);
    QList<Application> applications() const;

    // The chat's clock (milliseconds since 1970), by which messages are dated
    // and future ones held back: the system's, or the time a test holds it
    // at, whatever time the test takes to run (nullopt lets it go again).
    void holdClock(std::optional<qint64> at);

private:
    qint64 now() const;
    // The conversation in time order (staff replies may lie ahead), seeded
    // on first use.
    QList<Message> messagesOf(const QString &userId);
    void insert(const QString &userId, const Message &message);
    void store(const QString &userId, const Message &message);

    const CloudDatabase &m_database;
    std::optional<qint64> m_heldAt;
};

} // namespace devcloud
