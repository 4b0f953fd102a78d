/*
 * Holds a message's name and parameters and hands the message to the default notification centre.
 * There it travels as the notification's object under its own name, and instanceFromNotification
 * takes it back out on the observer's side.
 */
#include "Utils/Message/Message.h"

Message::Message() = default;

Message::Message(const QString &name)
    : m_name(name)
{
}

void Message::setParamValueForKey(const QVariant &value, const QString &key)
{
    if (value.isValid())
        m_params.insert(key, value);
    else
        m_params.remove(key);
}

QVariant Message::paramValueForKey(const QString &key) const
{
    return m_params.value(key);
}

void Message::postNotification() const
{
    // The std::any holds its own copy of the message, so observers see it as it was posted.
    NotificationCenter::defaultCenter().postNotification(Notification{m_name, *this});
}

void Message::addObserverSelectorName(const void *observer, NotificationCenter::Handler selector,
                                      const QString &name)
{
    NotificationCenter::defaultCenter().addObserver(observer, name, std::move(selector));
}

void Message::removeObserverName(const void *observer, const QString &name)
{
    NotificationCenter::defaultCenter().removeObserver(observer, name);
}

std::optional<Message> Message::instanceFromNotification(const Notification &notification)
{
    // The pointer form of any_cast gives null rather than throwing when the object is not a
    // Message, and also when it is empty.
    if (const auto *message = std::any_cast<Message>(&notification.object))
        return *message;
    return std::nullopt;
}
