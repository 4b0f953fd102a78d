#pragma once

#include <QString>

#include <optional>

// The name of the Wi-Fi network this machine is joined to.
class WifiInfo
{
public:
    virtual ~WifiInfo() = default;
    // The SSID, or the empty text when not joined to any Wi-Fi network.
    virtual QString currentSsid() = 0;
    // The IPv4 gateway of the Wi-Fi link, dotted: where a kettle's own access
    // point answers when this machine has joined it, also while a cable
    // carries the default route. None when not on Wi-Fi or unknown.
    virtual std::optional<QString> currentGateway() { return std::nullopt; }
    // The name of the Wi-Fi link's network interface ("wlan0"): where
    // datagrams for a kettle that listens to the air must leave, also while
    // a cable carries the default route. None when not on Wi-Fi or unknown.
    virtual std::optional<QString> currentInterface() { return std::nullopt; }
};
