/*
 * Keeps a LAN command text beside the packet. Requests and replies are paired by that text,
 * stripped of its Q and R letters, plus the GUID.
 */
#include "Communication/Packet/Drev/DrevPacket.h"

DrevPacket::DrevPacket(const QString &cmdCode)
    : Packet(cmdCode)
    , m_cmdCode(QStringLiteral("Q") + cmdCode)
{
}

bool DrevPacket::isReply() const
{
    return m_cmdCode.startsWith(u'R');
}

QString DrevPacket::getSyncKey() const
{
    const auto isQR = [](QChar c) { return c == u'Q' || c == u'R'; };
    qsizetype begin = 0;
    qsizetype end = m_cmdCode.size();
    // E.g. "R306" with GUID "ab12" gives "306+ab12", as does "Q306".
    while (begin < end && isQR(m_cmdCode.at(begin)))
        ++begin;
    while (end > begin && isQR(m_cmdCode.at(end - 1)))
        --end;
    const QVariant guid = paramValueForKey(QStringLiteral("GUID"));
    return m_cmdCode.mid(begin, end - begin) + u'+' + (guid.isValid() ? guid.toString() : QStringLiteral("(null)"));
}
