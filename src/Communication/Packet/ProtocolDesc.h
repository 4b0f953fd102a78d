#pragma once

#include "Communication/Packet/PacketDesc.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class ParamConverterDelegate;

// One protocol: the packet descriptions of one property list, and the
// parameter codec named by it.
//
// The property list holds "key", "name", "paramConverter" (the codec's class
// name) and "packetDescs": dictionaries with "key", "name", "cmd" (decimal
// text) and "params", each param a dictionary with "key", "name", "type" and
// "length" (number).
class ProtocolDesc
{
public:
    ProtocolDesc() = default;
    // Loads the bundle resource ":/<file>.plist". A missing or unreadable file
    // leaves every attribute empty.
    explicit ProtocolDesc(const QString &file);
    // Builds the description from a property list already read.
    explicit ProtocolDesc(const QVariantMap &tree);

    QString key() const { return m_key; }
    QString name() const { return m_name; }
    QString paramConverterClass() const { return m_paramConverterClass; }
    // The codec created from paramConverterClass; null when the class name
    // names no codec.
    std::shared_ptr<const ParamConverterDelegate> paramConverter() const { return m_paramConverter; }
    // The codec, made from paramConverterClass when there is none yet.
    std::shared_ptr<const ParamConverterDelegate> dataConverter() const;
    const QList<std::shared_ptr<const PacketDesc>> &packetDescs() const { return m_packetDescs; }

    // The first description with the command code, or null.
    std::shared_ptr<const PacketDesc> packetDescForCmdCode(const QString &cmd) const;
    // The first description with the packet key, or null.
    std::shared_ptr<const PacketDesc> packetForKey(const QString &key) const;

private:
    QString m_key;
    QString m_name;
    QString m_paramConverterClass;
    std::shared_ptr<const ParamConverterDelegate> m_paramConverter;
    QList<std::shared_ptr<const PacketDesc>> m_packetDescs;
    QHash<QString, std::shared_ptr<const PacketDesc>> m_packetDescsByCmd;
};
