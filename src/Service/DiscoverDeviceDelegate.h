#pragma once

#include <QString>

#include <optional>

// Told how a Wi-Fi setup run ended: the guid the configured kettle
// announced, or none when the time limit passed without an announcement.
class DiscoverDeviceDelegate
{
public:
    virtual ~DiscoverDeviceDelegate() = default;
    virtual void didDiscoverWithGuid(const std::optional<QString> &guid) = 0;
};
