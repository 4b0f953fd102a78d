/*
 * Keeps the channels by id and the devices each one serves, and builds channels from types read
 * once from a property list resource. A type names a transport class and a packet handler class,
 * looked up in two fixed factory tables, with properties for each; initChannelType turns a type
 * into a channel under an id through addChannel. Opening, closing and sending all go through the
 * channel found under the id, and a send to a device goes to every channel that has the device
 * registered. A closed channel leaves the tables at once but stays alive until its transport
 * reports the disconnection.
 */
#include "Communication/ChannelManager.h"

#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"
#include "Communication/Packet/Drev/DrevPacketHandler.h"
#include "Communication/Packet/PacketHandler.h"
#include "Communication/TransPort/Mqtt/MqttPort.h"
#include "Communication/TransPort/Socket/TcpClient.h"
#include "Communication/TransPort/Socket/UdpSocket.h"
#include "Platform/Installed.h"
#include "Platform/PropertyList.h"

#include <QLoggingCategory>
#include <QTimer>

#include <functional>

// Warnings about unknown classes and channels that cannot open go out under this category.
Q_LOGGING_CATEGORY(lcChannels, "kettle.channels")

namespace {

// The classes a channel type may name, by class name.
const QHash<QString, std::function<std::shared_ptr<TransPort>()>> transportFactories{
    {QStringLiteral("MqttPort"), [] { return std::make_shared<MqttPort>(); }},
    {QStringLiteral("TcpClient"), [] { return std::make_shared<TcpClient>(); }},
    {QStringLiteral("UdpSocket"), [] { return std::make_shared<UdpSocket>(); }},
};

// A name missing from either table makes
// initChannelTransportNameTransportParamsPacketHandlerNamePacketParams warn and build nothing.
// Each factory call makes a fresh object, so no two channels share a transport or a handler.
const QHash<QString, std::function<std::shared_ptr<PacketHandler>()>> packetHandlerFactories{
    {QStringLiteral("PacketHandler"), [] { return std::make_shared<PacketHandler>(); }},
    {QStringLiteral("DrevMqttPacketHandler"), [] { return std::make_shared<DrevMqttPacketHandler>(); }},
    {QStringLiteral("DrevPacketHandler"), [] { return std::make_shared<DrevPacketHandler>(); }},
};

} // namespace

ChannelManager::ChannelManager()
{
    // The types are read once, here, so initChannelType can be used from the first call.
    loadChannelTypes();
}

ChannelManager::~ChannelManager()
{
    // Taken out of the tables before the waiters hear of it, so that one
    // asking the manager finds no channel rather than one being destroyed.
    const QHash<QString, std::shared_ptr<Channel>> channels = std::exchange(m_channels, {});
    const std::vector<std::shared_ptr<Channel>> closing = std::exchange(m_closing, {});
    // Both active and still-closing channels hear ChannelGone. The channels are released when
    // these local copies go at the end of the destructor, unless they are held elsewhere.
    for (const auto &channel : channels)
        channel->cancelAllWaiters();
    for (const auto &channel : closing)
        channel->cancelAllWaiters();
}

ChannelManager &ChannelManager::defaultInstance()
{
    return Installed<ChannelManager>::instance();
}

void ChannelManager::addChannel(std::shared_ptr<Channel> channel)
{
    if (!channel)
        return;
    const QString channelId = channel->channelId();
    // Device registrations are dropped even when the same channel object is added again, so
    // devices must be registered after the channel is added or re-added.
    m_devices.remove(channelId);
    const std::shared_ptr<Channel> replaced = m_channels.take(channelId);
    const bool isNew = replaced != channel;
    m_channels.insert(channelId, std::move(channel));
    // Only a different channel's waiters hear ChannelGone, and only once the new one is in the
    // table, so a waiter that sends again reaches the new channel. Re-adding the same object keeps
    // its waiters.
    if (replaced && isNew)
        replaced->cancelAllWaiters();
}

void ChannelManager::initChannelTranportPacketHandler(const QString &channelId, std::shared_ptr<TransPort> transport,
                                                      std::shared_ptr<PacketHandler> packetHandler)
{
    addChannel(std::make_shared<Channel>(channelId, std::move(transport), std::move(packetHandler)));
}

void ChannelManager::initChannelType(const QString &channelId, const QString &typeId)
{
    const auto type = m_channelTypes.constFind(typeId);
    // An unknown type id does nothing and logs nothing.
    if (type == m_channelTypes.constEnd())
        return;
    initChannelTransportNameTransportParamsPacketHandlerNamePacketParams(
        channelId, type->transportName, type->transportProperties, type->packetHandlerName,
        type->packetHandlerProperties);
}

void ChannelManager::initChannelTransportNameTransportParamsPacketHandlerNamePacketParams(
    const QString &channelId, const QString &transportName, const QVariantMap &transportParams,
    const QString &packetHandlerName, const QVariantMap &packetParams)
{
    const auto transportFactory = transportFactories.value(transportName);
    const auto packetHandlerFactory = packetHandlerFactories.value(packetHandlerName);
    // Nothing changes then, and a channel already under the id stays. Example: "MqttPort" with
    // "DrevMqttPacketHandler" builds a channel; a misspelt class name only gives the warning.
    if (!transportFactory || !packetHandlerFactory) {
        qCWarning(lcChannels) << "No channel" << channelId << "of the classes" << transportName << packetHandlerName;
        return;
    }
    auto transport = transportFactory();
    // Properties are set before the channel binds the two and becomes the transport's delegate.
    transport->setProperties(transportParams);
    auto packetHandler = packetHandlerFactory();
    packetHandler->setProperties(packetParams);
    initChannelTranportPacketHandler(channelId, std::move(transport), std::move(packetHandler));
}

std::shared_ptr<Channel> ChannelManager::getChannelById(const QString &channelId) const
{
    // Null when no channel has the id.
    return m_channels.value(channelId);
}

void ChannelManager::openChannel(const QString &channelId)
{
    if (const auto channel = getChannelById(channelId); channel && !channel->isConnected())
        channel->open();
}

bool ChannelManager::openChannelCallback(const QString &channelId, Channel::Callback callback)
{
    const auto channel = getChannelById(channelId);
    // False only when a channel exists, is not connected and cannot open. No channel under the id
    // counts as success.
    if (!channel || channel->isConnected() || channel->openWithCallback(std::move(callback)))
        return true;
    qCWarning(lcChannels) << "The channel" << channelId << "cannot open";
    return false;
}

void ChannelManager::closeChannel(const QString &channelId)
{
    closeAndForget(channelId, {});
}

void ChannelManager::closeChannelCallback(const QString &channelId, Channel::Callback callback)
{
    closeAndForget(channelId, std::move(callback));
}

void ChannelManager::closeAndForget(const QString &channelId, Channel::Callback callback)
{
    const auto channel = getChannelById(channelId);
    if (!channel || !channel->isConnected())
        return;
    // Removed from both tables before the close begins, so lookups and device sends no longer find
    // it. m_closing keeps it alive until its transport reports the disconnection.
    m_channels.remove(channelId);
    m_devices.remove(channelId);
    m_closing.push_back(channel);
    Channel *closing = channel.get();
    // closing is a raw pointer, used only to find the entry again. A shared pointer held in the
    // channel's own callback would keep the channel alive through itself.
    channel->closeWithCallback([this, closing, callback = std::move(callback)] {
        if (callback)
            callback();
        // Not from inside the channel's own report: release it afterwards.
        QTimer::singleShot(0, &m_context, [this, closing] {
            std::erase_if(m_closing, [closing](const auto &channel) { return channel.get() == closing; });
        });
    });
}

void ChannelManager::reOpenChannel(const QString &channelId)
{
    if (const auto channel = getChannelById(channelId)) {
        // No callbacks are given: the connection reports reach the channel as usual, and its
        // waiters keep waiting.
        channel->close();
        channel->open();
    }
}

void ChannelManager::reOpenAllChannel()
{
    // Iterates over a copy of the keys.
    for (const QString &channelId : m_channels.keys())
        reOpenChannel(channelId);
}

bool ChannelManager::channelIsConnected(const QString &channelId) const
{
    const auto channel = getChannelById(channelId);
    return channel && channel->isConnected();
}

bool ChannelManager::sendPacketByChannelCallback(Packet &packet, const QString &channelId,
                                                 Channel::ReplyCallback callback)
{
    const auto channel = getChannelById(channelId);
    // Also false for a packet the handler cannot encode; the caller cannot tell that apart from a
    // missing channel here.
    return channel && channel->sendDataCallback(packet, std::move(callback));
}

void ChannelManager::sendPacketToDeviceCallback(Packet &packet, const QString &device,
                                                Channel::ReplyCallback callback)
{
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        // Each channel with the device gets the same packet and its own copy of the callback. With
        // two such channels the callback can be called twice, once per channel's outcome, in hash
        // order. When no channel has the device, nothing is sent and nothing reports it.
        if (it.value().contains(device))
            sendPacketByChannelCallback(packet, it.key(), callback);
    }
}

void ChannelManager::registerOneDeviceInChannel(const QString &device, const QString &channelId)
{
    // Only a channel in the table takes devices, and a device already listed is not added twice.
    if (!m_channels.contains(channelId))
        return;
    QStringList &devices = m_devices[channelId];
    if (!devices.contains(device))
        devices.append(device);
}

void ChannelManager::unregisterOneDeviceInChannel(const QString &device, const QString &channelId)
{
    const auto devices = m_devices.find(channelId);
    // An emptied list stays under the id; sends simply find no device in it.
    if (devices != m_devices.end())
        devices->removeAll(device);
}

void ChannelManager::registerAllDevicesInChannel(const QStringList &devices, const QString &channelId)
{
    // Replaces the channel's whole list with the one given, duplicates included.
    if (m_channels.contains(channelId))
        m_devices.insert(channelId, devices);
}

void ChannelManager::unregisterAllDevicesInChannel(const QString &channelId)
{
    m_devices.remove(channelId);
}

void ChannelManager::loadChannelTypes()
{
    // A missing file or key gives an empty list and so no types. Missing fields become empty
    // strings and maps, which come to light only when initChannelType builds a channel.
    const QVariantList types =
        PropertyList::fromFile(QStringLiteral(":/ChannelManager.plist")).toMap().value(QStringLiteral("channel_types")).toList();
    for (const QVariant &entry : types) {
        const QVariantMap type = entry.toMap();
        const QVariantMap transport = type.value(QStringLiteral("transport")).toMap();
        const QVariantMap packetHandler = type.value(QStringLiteral("packet_handler")).toMap();
        ChannelType channelType{type.value(QStringLiteral("id")).toString(),
                                transport.value(QStringLiteral("class_name")).toString(),
                                transport.value(QStringLiteral("properties")).toMap(),
                                packetHandler.value(QStringLiteral("class_name")).toString(),
                                packetHandler.value(QStringLiteral("properties")).toMap()};
        // A later entry with the same id replaces an earlier one.
        m_channelTypes.insert(channelType.typeId, std::move(channelType));
    }
}
