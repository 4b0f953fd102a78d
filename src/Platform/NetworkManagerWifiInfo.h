#pragma once

#include "Platform/WifiInfo.h"

// Asks NetworkManager on the system bus: the first Wi-Fi device with an
// active access point gives that access point's SSID. Without the bus or
// NetworkManager the answer is empty.
class NetworkManagerWifiInfo final : public WifiInfo
{
public:
    QString currentSsid() override;
    // The Wi-Fi device's IPv4 configuration's gateway.
    std::optional<QString> currentGateway() override;
    // The Wi-Fi device's interface name.
    std::optional<QString> currentInterface() override;

private:
    // The object path of the first Wi-Fi device with an active access point
    // and that access point's, or empty texts.
    static std::pair<QString, QString> activeWifiDevice();
};
