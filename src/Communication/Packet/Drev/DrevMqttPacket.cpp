#include "Communication/Packet/Drev/DrevMqttPacket.h"

#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

QVariant DrevMqttPacket::cmdCode() const
{
    return paramValueForKey(QStringLiteral("Cmd"));
}

namespace {

bool isReplyCode(qint64 code)
{
    return code >= 101 && code <= 200;
}

} // namespace

QString DrevMqttPacket::getSyncKey() const
{
    qint64 code = integerValue(cmdCode());
    if (isReplyCode(code))
        code -= 100;
    return MqttPacket::getSyncKey() + u'+' + QString::number(code);
}

bool DrevMqttPacket::isReply() const
{
    return isReplyCode(integerValue(cmdCode()));
}
