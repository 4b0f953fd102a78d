/*
 * Keeps one process-wide record of machine facts behind a single mutex. Each getter copies a field
 * out under the lock, and each setter moves a value in under the lock. Service objects are held by
 * shared_ptr, so a getter's copy stays alive even if a test replaces that fact afterwards.
 */
#include "Platform/DeviceFacts.h"

#include "Platform/FileVendorIdentifier.h"
#include "Platform/MultimediaSoundPlayer.h"
#include "Platform/NetworkManagerWifiInfo.h"
#include "Platform/ProcRouteTable.h"

#include <QLocale>
#include <QMutex>
#include <QSysInfo>

namespace {

struct Facts
{
    std::shared_ptr<VendorIdentifier> vendorIdentifier = std::make_shared<FileVendorIdentifier>();
    std::shared_ptr<WifiInfo> wifiInfo = std::make_shared<NetworkManagerWifiInfo>();
    std::shared_ptr<RouteTable> routeTable = std::make_shared<ProcRouteTable>();
    std::shared_ptr<SoundPlayer> soundPlayer = std::make_shared<MultimediaSoundPlayer>();
    ScreenProfile screenProfile;
    QString systemVersion = QSysInfo::productVersion();
    QStringList preferredLanguages = QLocale::system().uiLanguages();
};

QMutex mutex;

Facts &facts()
{
    // Created on first use, so its defaults are read from the system at that moment and not when
    // the program loads.
    static Facts instance;
    return instance;
}

// A pointer to member picks the field, for example &Facts::systemVersion, so one pair of templates
// serves every fact.
template<typename T>
T get(T Facts::*member)
{
    const QMutexLocker lock(&mutex);
    // Returns a copy and never a reference, so the caller holds nothing that the lock protects.
    return facts().*member;
}

template<typename T>
void set(T Facts::*member, T value)
{
    const QMutexLocker lock(&mutex);
    facts().*member = std::move(value);
}

} // namespace

std::shared_ptr<VendorIdentifier> DeviceFacts::vendorIdentifier()
{
    return get(&Facts::vendorIdentifier);
}

void DeviceFacts::setVendorIdentifier(std::shared_ptr<VendorIdentifier> identifier)
{
    set(&Facts::vendorIdentifier, std::move(identifier));
}

std::shared_ptr<WifiInfo> DeviceFacts::wifiInfo()
{
    return get(&Facts::wifiInfo);
}

void DeviceFacts::setWifiInfo(std::shared_ptr<WifiInfo> info)
{
    set(&Facts::wifiInfo, std::move(info));
}

std::shared_ptr<RouteTable> DeviceFacts::routeTable()
{
    return get(&Facts::routeTable);
}

void DeviceFacts::setRouteTable(std::shared_ptr<RouteTable> table)
{
    set(&Facts::routeTable, std::move(table));
}

std::shared_ptr<SoundPlayer> DeviceFacts::soundPlayer()
{
    return get(&Facts::soundPlayer);
}

void DeviceFacts::setSoundPlayer(std::shared_ptr<SoundPlayer> player)
{
    set(&Facts::soundPlayer, std::move(player));
}

ScreenProfile DeviceFacts::screenProfile()
{
    return get(&Facts::screenProfile);
}

void DeviceFacts::setScreenProfile(const ScreenProfile &profile)
{
    set(&Facts::screenProfile, profile);
}

QString DeviceFacts::systemVersion()
{
    return get(&Facts::systemVersion);
}

void DeviceFacts::setSystemVersion(const QString &version)
{
    set(&Facts::systemVersion, version);
}

QStringList DeviceFacts::preferredLanguages()
{
    return get(&Facts::preferredLanguages);
}

void DeviceFacts::setPreferredLanguages(const QStringList &languages)
{
    set(&Facts::preferredLanguages, languages);
}

void DeviceFacts::reset()
{
    // The fresh facts are built before the lock is taken, so creating the real sources does not
    // happen while other threads wait on the mutex.
    Facts fresh;
    const QMutexLocker lock(&mutex);
    facts() = std::move(fresh);
}
