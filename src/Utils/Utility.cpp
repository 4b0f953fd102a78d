#include "Utils/Utility.h"

#include "Platform/DeviceFacts.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

QString Utility::currentLanguage()
{
    return DeviceFacts::preferredLanguages().value(0);
}

bool Utility::isChinese()
{
    return currentLanguage().left(2) == QLatin1String("zh");
}

std::optional<QString> Utility::deviceUUID()
{
    return DeviceFacts::vendorIdentifier()->vendorUuid();
}

bool Utility::iPhone5Above()
{
    return DeviceFacts::screenProfile().size.height() >= 568;
}

bool Utility::iOS7Above()
{
    // Like a C reading of a float: the leading number counts, "12.1" is 12.1.
    const QString version = DeviceFacts::systemVersion();
    qsizetype end = 0;
    bool dot = false;
    while (end < version.size() && (version[end].isDigit() || (!dot && version[end] == u'.'))) {
        dot = dot || version[end] == u'.';
        ++end;
    }
    return version.left(end).toDouble() >= 7;
}

std::optional<QString> Utility::gatewayAddress()
{
    return RouteTable::defaultGateway(DeviceFacts::routeTable()->routeTableText());
}

std::optional<QString> Utility::wifiGatewayAddress()
{
    if (const std::optional<QString> gateway = DeviceFacts::wifiInfo()->currentGateway())
        return gateway;
    return gatewayAddress();
}

std::optional<QString> Utility::wifiInterface()
{
    return DeviceFacts::wifiInfo()->currentInterface();
}

QString Utility::wifSsid()
{
    return DeviceFacts::wifiInfo()->currentSsid();
}

void Utility::PlaySoundNameOfType(const QString &name, const QString &type)
{
    const QString path = QStringLiteral(":/sounds/%1.%2").arg(name, type);
    if (!name.isEmpty() && QFile::exists(path))
        DeviceFacts::soundPlayer()->play(path);
}
