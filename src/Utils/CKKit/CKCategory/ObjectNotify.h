#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// A named message with an optional object and dictionary.
struct CustomNotification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named-message listening that any object can do. Registrations are kept
// with the listener (in its CustomDictionary) and end when it goes.
// Messages may be posted from any thread; listeners hear them on the main
// thread.
class ObjectNotify
{
public:
    using NotifyBlock = std::function<void(const CustomNotification &, QObject *listener)>;

    // Calls the block for each message of the name, with the listener (null
    // once it is gone). Listening again under the same name replaces the
    // earlier registration.
    static void listenNotificationByNameWithNotifyBlock(QObject *listener, const QString &name, NotifyBlock block);
    static bool isListenedNotificationByName(QObject *listener, const QString &name);
    static void cancelListenNotificationByName(QObject *listener, const QString &name);
    static void cancelAllListenedNotifications(QObject *listener);

    static void postCustomNotification(const CustomNotification &notification);
    static void postCustomNotificationNameObject(const QString &name, const QVariant &object);
    static void postCustomNotificationNameObjectUserInfo(const QString &name, const QVariant &object,
                                                         const QVariantMap &userInfo);
};
