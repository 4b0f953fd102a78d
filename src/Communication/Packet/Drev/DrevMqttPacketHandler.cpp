/*
 * Encodes a packet into one MQTT payload by appending each parameter through the converter of the
 * "default" protocol. Decodes a payload by taking the description named by byte 0 and reading its
 * parameters back at increasing offsets. Both directions check sizes against the description.
 * Encode compares the described size with the buffer limit before writing, and with the written
 * bytes afterwards. Decode stops at the first parameter the payload is too short for. Encode
 * refusals are logged at once; decode drops are logged per topic through the decode failure log.
 */
#include "Communication/Packet/Drev/DrevMqttPacketHandler.h"

#include "Communication/Packet/Converter/ParamConverterDelegate.h"
#include "Communication/Packet/Drev/DrevMqttPacket.h"
#include "Communication/Packet/ProtocolDescs.h"
#include "Utils/CKKit/CKCategory/AutoConvertValue.h"

#include <QLoggingCategory>

#include <array>
#include <limits>

Q_LOGGING_CATEGORY(lcCloudPayload, "kettle.payload")

namespace {

const QString &defaultProtocolKey()
{
    static const QString key = QStringLiteral("default");
    return key;
}

const QString &cmdKey()
{
    static const QString key = QStringLiteral("Cmd");
    return key;
}

// The decimal text of a command byte, made once for all 256 codes.
const QString &codeText(quint8 code)
{
    // Built on first use and kept for the life of the process, so decoding a message looks up its
    // code text instead of formatting a number.
    static const auto texts = [] {
        std::array<QString, 256> all;
        for (int i = 0; i < 256; ++i)
            all[i] = QString::number(i);
        return all;
    }();
    return texts[code];
}

std::shared_ptr<const ParamConverterDelegate> defaultConverter()
{
    const auto protocol = ProtocolDescs::defaultInstance().protocolDescForKey(defaultProtocolKey());
    return protocol ? protocol->paramConverter() : nullptr;
}

// A number, or a list of numbers, as the log shows it.
QString mqttValueText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return value.toString();
    QStringList elements;
    for (const QVariant &element : value.toList())
        elements.append(element.toString());
    return u'(' + elements.join(QStringLiteral(", ")) + u')';
}

// The payload size the description lays out, saturating.
quint64 describedSize(const PacketDesc *desc, const ParamConverterDelegate *converter)
{
    quint64 total = 0;
    if (desc == nullptr || converter == nullptr)
        return total;
    for (const Param &param : desc->params()) {
        const quint64 size = converter->paramDataSize(param);
        // Saturating keeps an absurd description from wrapping to a small total that would pass
        // the buffer-length check.
        total = size > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max()
                                                                   : total + size;
    }
    return total;
}

} // namespace

std::optional<PortData> DrevMqttPacketHandler::encode(Packet &packet)
{
    const auto converter = defaultConverter();
    const auto desc = packet.packetDesc();
    const QString cmd = desc ? desc->cmd() : QString();
    const quint64 expected = describedSize(desc.get(), converter.get());
    // Checked before anything is written, so an oversized description is refused without building
    // its payload.
    if (expected > quint64(maxBufferLength())) {
        qCWarning(lcCloudPayload).nospace() << "Not sending command " << cmd << ": its description lays out "
                                            << expected << " bytes, more than " << maxBufferLength();
        return std::nullopt;
    }

    PortData unit;
    unit.data.reserve(qsizetype(expected));
    for (Param &param : packet.params()) {
        if (param.key() == cmdKey())
            param.setValue(int(integerValue(cmd)));
        if (converter && !converter->appendParamValueToData(param, unit.data)) {
            qCWarning(lcCloudPayload).noquote().nospace()
                << "Not sending command " << cmd << ": the value " << mqttValueText(param.value()) << " of "
                << param.key() << " lies outside what its " << param.type() << " holds";
            return std::nullopt;
        }
    }
    // Catches what the converter writes without failing: a text longer than its length is written
    // whole, and a non-ASCII text is not written at all. For example, a 14-character name in a
    // string of length 8 gives 6 bytes too many.
    if (quint64(unit.data.size()) != expected) {
        qCWarning(lcCloudPayload).nospace()
            << "Not sending command " << cmd << ": its payload would be " << unit.data.size() << " bytes instead of "
            << expected << " (a value longer than its parameter, or a text that is not ASCII)";
        return std::nullopt;
    }
    if (const auto *mqttPacket = dynamic_cast<const MqttPacket *>(&packet))
        unit.tag = mqttPacket->topic();
    return unit;
}

void DrevMqttPacketHandler::decode(const PortData &data, const PacketCallback &callback)
{
    if (data.data.isEmpty())
        return;
    // The byte is cast to unsigned, so 0x9B names code 155 rather than a negative number.
    const QString &cmd = codeText(quint8(data.data.at(0)));
    auto packet = std::make_shared<DrevMqttPacket>(defaultProtocolKey(), cmd);
    packet->setTopic(data.tag.toString());

    if (const auto converter = defaultConverter()) {
        quint64 offset = 0;
        for (Param &param : packet->params()) {
            // The offset counts from byte 0 of the whole payload, so the first described parameter
            // is read from the byte that holds the command code.
            const auto size = converter->dataToParamValueFromDataStartIndex(param, data.data, offset);
            if (!size) {
                decodeFailureLog().report(lcCloudPayload, packet->topic(),
                                          QStringLiteral("Dropping command %1 from %2: %3 bytes, shorter than its "
                                                         "description")
                                              .arg(cmd, packet->topic())
                                              .arg(data.data.size()));
                // Parameters already read are discarded with the packet, and no callback is made.
                return;
            }
            offset += *size;
        }
    }
    if (callback)
        callback(packet);
}
