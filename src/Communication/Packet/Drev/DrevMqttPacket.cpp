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
    // Room for "+" and a code of up to 19 digits and a sign.
    QString key = topicKey(21);
    key.append(u'+').append(QString::number(code));
    return key;
}

bool DrevMqttPacket::isReply() const
{
    return isReplyCode(integerValue(cmdCode()));
}
