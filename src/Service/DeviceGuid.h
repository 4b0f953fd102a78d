#pragma once

#include <QString>
#include <optional>

// Checks a device guid that comes from outside (the service's kettle list, a
// share code look-up, a kettle's announcement) before any part of it is used
// in an MQTT topic. A guid is the brand word "drev", a known five-character
// model code and a serial number of ASCII letters and digits. Trailing NULs
// (a guid read from a fixed-length packet field) are dropped; anything else,
// in particular '+', '#' or '/', makes the guid unacceptable.
class DeviceGuid
{
public:
    // The guid, trailing NULs dropped, when it has the documented shape.
    static std::optional<QString> accepted(const QString &text);
};
