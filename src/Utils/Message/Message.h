#pragma once

#include "Utils/Message/NotificationCenter.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// Names of the in-process messages of the device layer.
// "channelId" (text), "isConnect" (bool): a channel's transport connected or
// disconnected.
inline const QString ChannelConnectMessage = QStringLiteral("ChannelConnect");
// "channelId" (text), "packet": a decoded packet that no request waits for.
inline const QString ReceivePacketMessage = QStringLiteral("ReceivePacket");

// A named in-process notification with a dictionary of parameters. It travels
// as the object of a notification of its own name on the default
// notification centre.
class Message
{
public:
    Message();
    explicit Message(const QString &name);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // An invalid value removes the key.
    void setParamValueForKey(const QVariant &value, const QString &key);
    // The stored value, or an invalid QVariant.
    QVariant paramValueForKey(const QString &key) const;

    // Calls every observer of the name synchronously on this thread.
    void postNotification() const;

    static void addObserverSelectorName(const void *observer, NotificationCenter::Handler selector,
                                        const QString &name);
    static void removeObserverName(const void *observer, const QString &name);
    // The posted message, or none when the notification carries no Message.
    static std::optional<Message> instanceFromNotification(const Notification &notification);

private:
    QString m_name;
    QVariantMap m_params;
};
