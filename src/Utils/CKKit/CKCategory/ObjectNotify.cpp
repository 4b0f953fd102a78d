#include "Utils/CKKit/CKCategory/ObjectNotify.h"

#include "Utils/CKKit/CKCategory/CustomDictionary.h"

#include "Platform/Scheduler.h"
#include "Utils/Message/NotificationCenter.h"

#include <atomic>
#include <memory>

void ObjectNotify::listenNotificationByNameWithNotifyBlock(QObject *listener, const QString &name, NotifyBlock block)
{
    if (!listener || !block)
        return;
    const QPointer<QObject> weakListener(listener);
    // Cleared when the registration ends, so that a message already on its way
    // to the main thread is not handed to a listener that stopped listening.
    auto listening = std::make_shared<std::atomic<bool>>(true);
    // Each registration has its own identity in the centre, so replacing one
    // under the same name removes exactly the older one.
    auto token = std::make_shared<char>();
    NotificationCenter::defaultCenter().addObserver(
        token.get(), name, [weakListener, listening, block = std::move(block)](const Notification &posted) {
            const auto *custom = std::any_cast<CustomNotification>(&posted.object);
            if (!custom)
                return;
            Scheduler::mainThread().schedule([weakListener, listening, block, message = *custom] {
                if (*listening)
                    block(message, weakListener.data());
            });
        });
    CustomDictionary::make(listener)->keep(name, [token, listening, name] {
        *listening = false;
        NotificationCenter::defaultCenter().removeObserver(token.get(), name);
    });
}

bool ObjectNotify::isListenedNotificationByName(QObject *listener, const QString &name)
{
    const CustomDictionary *dictionary = CustomDictionary::of(listener);
    return dictionary && dictionary->contains(name);
}

void ObjectNotify::cancelListenNotificationByName(QObject *listener, const QString &name)
{
    CustomDictionary *dictionary = CustomDictionary::of(listener);
    if (!dictionary)
        return;
    dictionary->end(name);
    if (dictionary->isEmpty())
        delete dictionary;
}

void ObjectNotify::cancelAllListenedNotifications(QObject *listener)
{
    delete CustomDictionary::of(listener);
}

void ObjectNotify::postCustomNotification(const CustomNotification &notification)
{
    NotificationCenter::defaultCenter().postNotification({notification.name, notification});
}

void ObjectNotify::postCustomNotificationNameObject(const QString &name, const QVariant &object)
{
    postCustomNotification({name, object, {}});
}

void ObjectNotify::postCustomNotificationNameObjectUserInfo(const QString &name, const QVariant &object,
                                                            const QVariantMap &userInfo)
{
    postCustomNotification({name, object, userInfo});
}
