#pragma once

#include "Platform/WifiInfo.h"

// Asks NetworkManager on the system bus: the first Wi-Fi device with an
// active access point gives that access point's SSID. Without the bus or
// NetworkManager the answer is empty.
class NetworkManagerWifiInfo final : public WifiInfo
{
public:
    QString currentSsid() override;
};
