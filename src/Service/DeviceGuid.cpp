#include "Service/DeviceGuid.h"

#include "Service/KettleType.h"

#include <algorithm>

namespace {

constexpr int brandLength = 4;
constexpr int modelLength = 5;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

std::optional<QString> DeviceGuid::accepted(const QString &text)
{
    QString guid = text;
    while (guid.endsWith(QChar(u'\0')))
        guid.chop(1);

    if (!guid.startsWith(QStringLiteral("drev")))
        return std::nullopt;
    if (!KettleType::kettleTypeByName(guid.mid(brandLength, modelLength)))
        return std::nullopt;
    const QString serial = guid.mid(brandLength + modelLength);
    if (serial.isEmpty() || !std::all_of(serial.cbegin(), serial.cend(), isAsciiLetterOrDigit))
        return std::nullopt;
    return guid;
}
