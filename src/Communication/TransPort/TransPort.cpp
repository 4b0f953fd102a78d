/*
 * The base transport's behaviour: it stores the property map and pulls out the reconnect settings,
 * while open, close and write succeed without doing anything.
 */
#include "Communication/TransPort/TransPort.h"

TransPort::TransPort() = default;

TransPort::TransPort(TransportDelegate *delegate)
    : m_delegate(delegate)
{
}

TransPort::~TransPort() = default;

void TransPort::setProperties(const QVariantMap &properties)
{
    m_properties = properties;
    // An absent key leaves its attribute as it was, so a map without these keys keeps the earlier
    // settings.
    if (properties.contains(QStringLiteral("autoReconnect")))
        m_autoReconnect = properties.value(QStringLiteral("autoReconnect")).toBool();
    if (properties.contains(QStringLiteral("reconnectInterval")))
        m_reconnectInterval = properties.value(QStringLiteral("reconnectInterval")).toDouble();
}

bool TransPort::open()
{
    return true;
}

bool TransPort::close()
{
    return true;
}

bool TransPort::write(const PortData &)
{
    return true;
}
