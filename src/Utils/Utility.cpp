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
    // Every screen here is drawn for the phone system from version 7 on: its
    // see-through bars and the content beneath them. The desktop system's
    // version text (none at all on some distributions, "3.19" on others)
    // says nothing about that.
    return true;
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
