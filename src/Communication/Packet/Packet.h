#pragma once

#include "Communication/Packet/PacketDesc.h"
#include "Communication/Packet/Param.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One device message: copies of its description's parameters, in payload
// order, each with a value. Parameters are set and read by key or by a
// five-digit alias whose last two digits are the position in the list (the
// first three name the command and are not checked).
class Packet
{
public:
    // No description and no parameters.
    Packet() = default;
    // Copies the parameters of the description, when there is one.
    explicit Packet(std::shared_ptr<const PacketDesc> packetDesc);
    // The description of the command code in the protocol.
    Packet(const QString &protocolKey, const QString &cmdCode);
    // The description of the command code in the protocol "default".
    explicit Packet(const QString &cmdCode);
    virtual ~Packet() = default;

    const QList<Param> &params() const { return m_params; }
    QList<Param> &params() { return m_params; }

    // The first parameter with the key, or null.
    const Param *paramForKey(const QString &key) const;
    Param *paramForKey(const QString &key);
    // The value of that parameter; invalid when there is none.
    QVariant paramValueForKey(const QString &key) const;
    // Sets the value of the parameter with the key; without one, appends a
    // new parameter that has only the key and the value.
    void setParamValueForKey(const QVariant &value, const QString &key);

    // Sets the parameter at the alias's position; an alias shorter than four
    // characters or a position outside the list changes nothing.
    void setParamValueForAlias(const QVariant &value, const QString &alias);
    // The value at the alias's position; invalid when out of range.
    QVariant paramValueForAlias(const QString &alias) const;
    // The text at the alias's position read as an identifier (a guid, an app
    // id): decoded texts keep the NUL padding of their fixed length, which is
    // dropped here from the end. A null text when the value is not text.
    QString paramIdentifierForAlias(const QString &alias) const;

    // The key under which a channel pairs a reply with its request.
    virtual QString getSyncKey() const;
    // Whether the packet may answer a request waiting under its key. The base
    // packet knows no direction: any packet read may.
    virtual bool isReply() const;

    std::shared_ptr<const PacketDesc> packetDesc() const { return m_packetDesc; }
    void setPacketDesc(std::shared_ptr<const PacketDesc> packetDesc) { m_packetDesc = std::move(packetDesc); }
    // The raw content that the base packet handler writes and reads.
    QByteArray defaultData() const { return m_defaultData; }
    void setDefaultData(const QByteArray &data) { m_defaultData = data; }

private:
    // The list position an alias names, or -1.
    qsizetype aliasPosition(const QString &alias) const;

    std::shared_ptr<const PacketDesc> m_packetDesc;
    QList<Param> m_params;
    QByteArray m_defaultData;
};
