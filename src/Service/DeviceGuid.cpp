#include "Service/DeviceGuid.h"

#include "Service/KettleType.h"

namespace {

constexpr qsizetype kGuidBrandLength = 4;
constexpr qsizetype kGuidModelLength = 5;

// Whether a code point may stand in a topic level: what MQTT forbids (NUL)
// or lets a broker refuse (control characters, non-characters), and what
// would make the level another topic or a filter, may not.
bool fitsInTopicLevel(char32_t c)
{
    if (c == U'/' || c == U'+' || c == U'#')
        return false;
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F))
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

// Whether every code point of serial fits, and no surrogate stands alone.
bool isTopicLevel(QStringView serial)
{
    for (qsizetype i = 0; i < serial.size(); ++i) {
        const QChar c = serial.at(i);
        char32_t point = c.unicode();
        if (c.isHighSurrogate() && i + 1 < serial.size() && serial.at(i + 1).isLowSurrogate())
            point = QChar::surrogateToUcs4(c, serial.at(++i));
        else if (c.isSurrogate())
            return false;
        if (!fitsInTopicLevel(point))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> DeviceGuid::accepted(const QString &text)
{
    QString guid = text;
    while (guid.endsWith(QChar(u'\0')))
        guid.chop(1);

    if (!KettleType::kettleTypeByName(guid.mid(kGuidBrandLength, kGuidModelLength)))
        return std::nullopt;
    const QStringView serial = QStringView(guid).mid(kGuidBrandLength + kGuidModelLength);
    if (serial.isEmpty() || !isTopicLevel(serial) || serial.toUtf8().size() > MaxSerialBytes)
        return std::nullopt;
    return guid;
}
