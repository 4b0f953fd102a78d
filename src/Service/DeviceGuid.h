#pragma once

#include <QString>
#include <optional>

// Checks a device guid that comes from outside (the service's kettle list, a
// share code look-up, a kettle's announcement) before its serial number is
// used in an MQTT topic. A guid is four characters of a brand word (never
// read, so any will do), a known five-character model code and a serial
// number of any length and script. The serial becomes one level of the
// kettle's topics, so it must not hold what would change a topic or what a
// broker refuses in one: the level separator '/', the wildcards '+' and '#',
// NUL and the other control characters (C0, DEL, C1), Unicode
// non-characters, a surrogate without its pair (no UTF-8 exists for it), or
// more bytes than leave the longest topic within MQTT's 65,535. Trailing NULs
// (a guid read from a fixed-length packet field) are dropped.
class DeviceGuid
{
public:
    // The guid, trailing NULs dropped, when its model is known and its serial
    // fits in a topic.
    static std::optional<QString> accepted(const QString &text);

    // The most UTF-8 bytes a serial may have: the reply topic
    // "/p/<abbr>/<serial>/A1/<app id>" with a two-character abbreviation and
    // the longest app id (23 characters, a broker client id) stays within
    // 65,535 bytes.
    static constexpr qsizetype MaxSerialBytes = 65535 - qsizetype(sizeof("/p/D1//A1/") - 1) - 23;
};
