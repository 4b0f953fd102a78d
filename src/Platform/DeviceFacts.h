#pragma once

#include "Platform/RouteTable.h"
#include "Platform/ScreenProfile.h"
#include "Platform/SoundPlayer.h"
#include "Platform/VendorIdentifier.h"
#include "Platform/WifiInfo.h"

#include <QString>
#include <QStringList>

#include <memory>

// Where the facts about this machine come from. Each has a real source by
// default; tests put in their own. Safe to use from any thread.
class DeviceFacts
{
public:
    static std::shared_ptr<VendorIdentifier> vendorIdentifier();
    static void setVendorIdentifier(std::shared_ptr<VendorIdentifier> identifier);

    static std::shared_ptr<WifiInfo> wifiInfo();
    static void setWifiInfo(std::shared_ptr<WifiInfo> info);

    static std::shared_ptr<RouteTable> routeTable();
    static void setRouteTable(std::shared_ptr<RouteTable> table);

    static std::shared_ptr<SoundPlayer> soundPlayer();
    static void setSoundPlayer(std::shared_ptr<SoundPlayer> player);

    // 320 x 568 points at scale 1 unless set.
    static ScreenProfile screenProfile();
    static void setScreenProfile(const ScreenProfile &profile);

    // The operating system's version text.
    static QString systemVersion();
    static void setSystemVersion(const QString &version);

    // The user's preferred languages, most preferred first (BCP 47 names).
    static QStringList preferredLanguages();
    static void setPreferredLanguages(const QStringList &languages);

    // Puts every fact back to its real source.
    static void reset();
};
