#include "Communication/Packet/MqttPacket.h"

QString MqttPacket::getSyncKey() const
{
    return topicKey(0);
}

QString MqttPacket::topicKey(qsizetype room) const
{
    // Parts 2 and 3 found in place: the key is made for every packet sent
    // and received, and splitting the topic into a list costs far more.
    const QStringView topic(m_topic);
    QStringView parts[2];
    qsizetype start = 0;
    for (int part = 0; part < 4 && start <= topic.size(); ++part) {
        qsizetype end = topic.indexOf(u'/', start);
        if (end < 0)
            end = topic.size();
        if (part >= 2)
            parts[part - 2] = topic.sliced(start, end - start);
        start = end + 1;
    }
    QString key;
    key.reserve(parts[0].size() + 1 + parts[1].size() + room);
    key.append(parts[0]).append(u'+').append(parts[1]);
    return key;
}
