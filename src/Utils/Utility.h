#pragma once

#include <QString>

#include <optional>

// Facts about the device and its settings; any thread may ask.
class Utility
{
public:
    // The first of the user's preferred languages, such as "zh-CN".
    static QString currentLanguage();
    static bool isChinese();
    // This installation's vendor UUID; nothing when it can't be had.
    static std::optional<QString> deviceUUID();
    // The main screen is at least 568 points high.
    static bool iPhone5Above();
    // Bars and layouts behave as the phone system's from version 7 on:
    // always, whatever version the desktop system reports.
    static bool iOS7Above();
    // The IPv4 gateway of the default route, dotted; nothing without one.
    static std::optional<QString> gatewayAddress();
    // The Wi-Fi link's gateway (a kettle's access point once joined), else
    // the default route's; nothing without either.
    static std::optional<QString> wifiGatewayAddress();
    // The Wi-Fi link's network interface name; nothing when not on Wi-Fi.
    static std::optional<QString> wifiInterface();
    // The current Wi-Fi network's name; "" when there is none.
    static QString wifSsid();
    // Starts the bundle sound ":/sounds/<name>.<type>" and returns at once;
    // nothing happens when the bundle has no such sound.
    static void PlaySoundNameOfType(const QString &name, const QString &type);
};
