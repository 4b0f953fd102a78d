#pragma once

#include <QString>
#include <QVariantMap>

// One channel type of the "ChannelManager" property list: which transport and
// packet handler classes a channel of this type is built from, with the
// properties each is given.
struct ChannelType
{
    QString typeId;
    QString transportName;
    QVariantMap transportProperties;
    QString packetHandlerName;
    QVariantMap packetHandlerProperties;
};
