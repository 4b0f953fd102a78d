#include "Communication/Packet/Drev/DrevMqttPacket.h"

#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

QVariant DrevMqttPacket::cmdCode() const
{
    return paramValueForKey(QStringLiteral("Cmd"));
}

QString DrevMqttPacket::getSyncKey() const
{
    qint64 code = integerValue(cmdCode());
    if (code >= 101 && code <= 200)
        code -= 100;
    return MqttPacket::getSyncKey() + u'+' + QString::number(code);
}
