/*
 * Holds a packet's parameter list, copied from its description at construction. Values are read
 * and written by key, or by the list position an alias encodes. The sync key and direction given
 * here are defaults that subclasses override.
 */
#include "Communication/Packet/Packet.h"

#include "Communication/Packet/ProtocolDescs.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <algorithm>

Packet::Packet(std::shared_ptr<const PacketDesc> packetDesc)
    : m_packetDesc(std::move(packetDesc))
{
    // Without a description the list starts empty, and parameters exist only once they are set by
    // key.
    if (m_packetDesc)
        m_params = m_packetDesc->params();
}

Packet::Packet(const QString &protocolKey, const QString &cmdCode)
    : Packet(ProtocolDescs::defaultInstance().packetDescForProtocolKeyAndCmdCode(protocolKey, cmdCode))
{
}

Packet::Packet(const QString &cmdCode)
    : Packet(QStringLiteral("default"), cmdCode)
{
}

const Param *Packet::paramForKey(const QString &key) const
{
    const auto found = std::find_if(m_params.cbegin(), m_params.cend(),
                                    [&](const Param &param) { return param.key() == key; });
    // The pointer points into the list, and it stays valid only until the list changes, e.g. when
    // setParamValueForKey appends.
    return found == m_params.cend() ? nullptr : &*found;
}

Param *Packet::paramForKey(const QString &key)
{
    // Non-const iteration detaches the list from the description's.
    const auto found = std::find_if(m_params.begin(), m_params.end(),
                                    [&](const Param &param) { return param.key() == key; });
    return found == m_params.end() ? nullptr : &*found;
}

QVariant Packet::paramValueForKey(const QString &key) const
{
    const Param *param = paramForKey(key);
    return param ? param->value() : QVariant();
}

void Packet::setParamValueForKey(const QVariant &value, const QString &key)
{
    if (Param *param = paramForKey(key)) {
        param->setValue(value);
        return;
    }
    Param param;
    param.setKey(key);
    param.setValue(value);
    m_params.append(param);
}

qsizetype Packet::aliasPosition(const QString &alias) const
{
    if (alias.size() < 4)
        return -1;
    // Everything after the third character is the position: "30102" reads "02", so position 2. A
    // negative number, or one past the end of the list, gives -1.
    const qint64 position = integerValue(alias.mid(3));
    return position >= 0 && position < m_params.size() ? qsizetype(position) : -1;
}

void Packet::setParamValueForAlias(const QVariant &value, const QString &alias)
{
    const qsizetype position = aliasPosition(alias);
    if (position >= 0)
        m_params[position].setValue(value);
}

QVariant Packet::paramValueForAlias(const QString &alias) const
{
    const qsizetype position = aliasPosition(alias);
    return position >= 0 ? m_params.at(position).value() : QVariant();
}

QString Packet::paramIdentifierForAlias(const QString &alias) const
{
    const QVariant value = paramValueForAlias(alias);
    // Only text values qualify; a number or byte data at that position yields a null string.
    if (value.typeId() != QMetaType::QString)
        return QString();
    QString text = value.toString();
    qsizetype end = text.size();
    // E.g. "ab12" decoded into a string of length 8 arrives with four NULs, and "ab12" is
    // returned.
    while (end > 0 && text.at(end - 1) == QChar(u'\0'))
        --end;
    text.truncate(end);
    return text;
}

QString Packet::getSyncKey() const
{
    // A single constant, so every base packet shares one key.
    return QStringLiteral("default");
}

bool Packet::isReply() const
{
    return true;
}
