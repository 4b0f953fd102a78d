#pragma once

#include <QString>

// The name of the Wi-Fi network this machine is joined to.
class WifiInfo
{
public:
    virtual ~WifiInfo() = default;
    // The SSID, or the empty text when not joined to any Wi-Fi network.
    virtual QString currentSsid() = 0;
};
