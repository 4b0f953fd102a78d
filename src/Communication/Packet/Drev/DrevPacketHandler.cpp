/*
 * Writes a DrevPacket as one brace-delimited ASCII frame, and cuts a byte stream into frames kept
 * in the handler's buffer. Encoding checks every piece for separators before writing any byte, so
 * a frame is either sent whole or not sent at all. Decoding carries m_pendingFrameStart across
 * calls, so a frame split over several units is completed by a later one. parseData turns each
 * frame body into a packet.
 */
#include "Communication/Packet/Drev/DrevPacketHandler.h"

#include "Communication/Packet/Drev/DrevPacket.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcLanFrame, "kettle.lanframe")

namespace {

QString valueText(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    // Without this, a bool would be written as "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

bool isAsciiBytes(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool holdsFrameSyntax(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u',' || c == u':' || c == u'{' || c == u'}'; });
}

// Appends the piece unless it holds a character outside ASCII.
void appendAscii(QByteArray &frame, const QString &piece)
{
    if (isAscii(piece))
        frame.append(piece.toLatin1());
    else
        qCWarning(lcLanFrame) << "Leaving a non-ASCII piece out of the frame";
}

} // namespace

std::optional<PortData> DrevPacketHandler::encode(Packet &packet)
{
    const auto *drev = dynamic_cast<const DrevPacket *>(&packet);
    if (drev == nullptr)
        return std::nullopt;
    if (holdsFrameSyntax(drev->cmdCode())) {
        qCWarning(lcLanFrame) << "Not sending a frame whose command holds a separator";
        return std::nullopt;
    }
    for (const Param &param : drev->params()) {
        // The value may be a password: only its key is logged.
        if (holdsFrameSyntax(param.key()) || holdsFrameSyntax(valueText(param.value()))) {
            qCWarning(lcLanFrame) << "Not sending" << drev->cmdCode() << "- the pair" << param.key()
                                  << "holds a separator";
            return std::nullopt;
        }
    }
    QByteArray frame("{");
    appendAscii(frame, DREV_PARAM_CMD + u':' + drev->cmdCode());
    for (const Param &param : drev->params())
        appendAscii(frame, u',' + param.key() + u':' + valueText(param.value()));
    frame.append('}');
    return PortData{frame, QVariant()};
}

void DrevPacketHandler::decode(const PortData &data, const PacketCallback &callback)
{
    QByteArray &buffer = frameBuffer();
    // This check runs before the new data is appended, so the size limit applies to what earlier
    // units left behind; any partial frame is dropped with the rest.
    if (buffer.size() > maxBufferLength()) {
        decodeFailureLog().report(lcLanFrame, QString(),
                                  QStringLiteral("Dropping %1 bytes without a complete frame").arg(buffer.size()));
        buffer.clear();
        m_pendingFrameStart = -1;
    }
    buffer.append(data.data);
    // A buffer holding any non-ASCII byte is left as it is, and its frames are not read until the
    // size check above empties it.
    if (!isAsciiBytes(buffer))
        return;

    qsizetype lastClose = -1;
    // Scanning resumes after the pending open brace. A later "{" before any "}" replaces that
    // start, so the earlier unclosed frame is abandoned.
    for (qsizetype i = m_pendingFrameStart + 1; i < buffer.size(); ++i) {
        const char c = buffer.at(i);
        if (c == '{') {
            m_pendingFrameStart = i;
        } else if (c == '}') {
            if (m_pendingFrameStart >= 0) {
                const auto packet = parseData(buffer.mid(m_pendingFrameStart + 1, i - m_pendingFrameStart - 1));
                m_pendingFrameStart = -1;
                if (packet && callback)
                    callback(packet);
            }
            // A "}" without an open brace only marks where the consumed part of the buffer ends.
            lastClose = i;
        }
    }
    if (lastClose >= 0) {
        // Example: "xx{CMD:R306}{CMD:" reads one frame, removes 12 bytes and leaves "{CMD:", with
        // the pending start moved from 12 to 0.
        buffer.remove(0, lastClose + 1);
        if (m_pendingFrameStart >= 0)
            m_pendingFrameStart -= lastClose + 1;
    }
}

std::shared_ptr<DrevPacket> DrevPacketHandler::parseData(const QByteArray &body)
{
    const QString text = QString::fromLatin1(body);
    const qsizetype comma = text.indexOf(u',');
    const QString head = comma < 0 ? text : text.left(comma);
    const qsizetype colon = head.indexOf(u':');
    if (colon < 0)
        return nullptr;
    const QString command = head.mid(colon + 1);
    auto packet = std::make_shared<DrevPacket>(command);
    // The constructor prefixed "Q"; this keeps the received text as it is, so "R306" stays a
    // reply.
    packet->setCmdCode(command);
    if (comma < 0)
        return packet;
    const QStringList items = text.mid(comma + 1).split(u',');
    for (const QString &item : items) {
        const QStringList parts = item.split(u':');
        // An item with no colon, or with more than one, is dropped, and a repeated key overwrites
        // the first value. E.g. "CMD:R306,GUID:ab12" gives command "R306" and GUID "ab12".
        if (parts.size() == 2)
            packet->setParamValueForKey(parts.at(1), parts.at(0));
    }
    return packet;
}
