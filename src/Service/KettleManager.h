#pragma once

#include <QString>

// The registry of the user's kettles and the owner of the device channel.
class KettleManager
{
public:
    // The text of a device return code (0 success).
    static QString getMqttReturnString(int code);
};
