#pragma once

#include "Communication/Channel.h"
#include "Communication/ChannelType.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <vector>

// The registry of channels by id, and the one entry through which the rest of
// the application opens, closes and sends on a channel. It also loads the
// channel types of the bundled "ChannelManager" property list and keeps a list
// of device identifiers per channel. Used on the main thread only.
// Start-up builds one and installs it; services get it passed in.
class ChannelManager
{
public:
    // Empty tables, then the channel types of the bundle (compiled in: no
    // file is read).
    ChannelManager();
    // Every request still waiting on a channel hears ReplyOutcome::ChannelGone.
    ~ChannelManager();
    ChannelManager(const ChannelManager &) = delete;
    ChannelManager &operator=(const ChannelManager &) = delete;

    // The installed manager (see Platform/Installed.h).
    static ChannelManager &defaultInstance();

    // Registers the channel under its id, replacing (and dropping) any channel
    // of that id together with that id's device list. The requests waiting on
    // a replaced channel hear ReplyOutcome::ChannelGone once the new one is in
    // place.
    void addChannel(std::shared_ptr<Channel> channel);
    void initChannelTranportPacketHandler(const QString &channelId, std::shared_ptr<TransPort> transport,
                                          std::shared_ptr<PacketHandler> packetHandler);
    // Builds the channel from the classes a type names; nothing when the type
    // or one of its classes is unknown.
    void initChannelType(const QString &channelId, const QString &typeId);
    void initChannelTransportNameTransportParamsPacketHandlerNamePacketParams(
        const QString &channelId, const QString &transportName, const QVariantMap &transportParams,
        const QString &packetHandlerName, const QVariantMap &packetParams);
    std::shared_ptr<Channel> getChannelById(const QString &channelId) const;

    // Open a known channel that is not connected; the callback runs at its
    // first connection. A connected or unknown channel: nothing happens.
    void openChannel(const QString &channelId);
    // False when the channel's transport cannot open (a port without its
    // plugin): the callback is never called, and waiting would not help.
    bool openChannelCallback(const QString &channelId, Channel::Callback callback);
    // Close a connected channel and forget it and its device list; a channel
    // that is not connected stays registered. A closed channel lives on until
    // its transport has reported the disconnection, so that the callback runs
    // and "ChannelConnect" is posted.
    void closeChannel(const QString &channelId);
    void closeChannelCallback(const QString &channelId, Channel::Callback callback);
    void reOpenChannel(const QString &channelId);
    void reOpenAllChannel();
    bool channelIsConnected(const QString &channelId) const;

    // The channel's sendDataCallback; false (and the callback never called)
    // for an unknown id.
    bool sendPacketByChannelCallback(Packet &packet, const QString &channelId,
                                     Channel::ReplyCallback callback = {});
    // Sends on every channel whose device list holds the device.
    void sendPacketToDeviceCallback(Packet &packet, const QString &device, Channel::ReplyCallback callback = {});

    void registerOneDeviceInChannel(const QString &device, const QString &channelId);
    void unregisterOneDeviceInChannel(const QString &device, const QString &channelId);
    void registerAllDevicesInChannel(const QStringList &devices, const QString &channelId);
    void unregisterAllDevicesInChannel(const QString &channelId);
    QStringList devicesInChannel(const QString &channelId) const { return m_devices.value(channelId); }

    // Reads the bundle's ":/ChannelManager.plist" into the table of types; a
    // missing file leaves it empty.
    void loadChannelTypes();
    QHash<QString, ChannelType> channelTypes() const { return m_channelTypes; }

private:
    void closeAndForget(const QString &channelId, Channel::Callback callback);

    QHash<QString, std::shared_ptr<Channel>> m_channels;
    // Channels closed but not yet reported disconnected.
    std::vector<std::shared_ptr<Channel>> m_closing;
    QHash<QString, QStringList> m_devices;
    QHash<QString, ChannelType> m_channelTypes;
    // Runs the release of closed channels after their callback has returned.
    QObject m_context;
};
