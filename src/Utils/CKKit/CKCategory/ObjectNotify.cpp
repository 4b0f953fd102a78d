/*
 * Delivers named messages through one process-wide hub signal. Each listen call connects a
 * name-filtering lambda to that signal, queued to the application object, so a post returns before
 * any block runs. The connection is stored in the listener's CustomDictionary under its name,
 * which is how queries, cancellation and the listener's destruction find and end it.
 */
#include "Utils/CKKit/CKCategory/ObjectNotify.h"

#include "Utils/CKKit/CKCategory/CustomDictionary.h"

#include <QCoreApplication>

namespace {

// Where named messages meet their listeners.
class NotifyHub : public QObject
{
    Q_OBJECT

public:
    static NotifyHub &instance()
    {
        static NotifyHub hub;
        return hub;
    }

signals:
    void posted(const QString &name, const QVariant &object, const QVariantMap &userInfo);
};

} // namespace

void ObjectNotify::listenNotificationByNameWithNotifyBlock(QObject *listener, const QString &name, NotifyBlock block)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A queued connection needs the application object as its context, so nothing is registered
    // before one exists.
    if (!listener || !block || !app)
        return;
    const QPointer<QObject> weakListener(listener);
    const QMetaObject::Connection registration = QObject::connect(
        &NotifyHub::instance(), &NotifyHub::posted, app,
        [name, weakListener, block = std::move(block)](const QString &posted, const QVariant &object,
                                                       const QVariantMap &userInfo) {
            // Every listener sees every post and compares names here; the listener is passed
            // through a QPointer, so a destroyed one arrives as null.
            if (posted == name)
                block(CustomNotification{posted, object, userInfo}, weakListener.data());
        },
        Qt::QueuedConnection);
    // Listening again under the same name replaces and ends the earlier registration.
    CustomDictionary::make(listener)->keep(name, registration);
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
    // Deleting the dictionary ends every registration; with none, deleting null does nothing.
    delete CustomDictionary::of(listener);
}

void ObjectNotify::postCustomNotification(const CustomNotification &notification)
{
    emit NotifyHub::instance().posted(notification.name, notification.object, notification.userInfo);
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

#include "ObjectNotify.moc"
