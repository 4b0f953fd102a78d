#pragma once

#include "Platform/DeviceFacts.h"

#include <QMutex>
#include <QStringList>

// Puts scripted device facts in place for the life of the object and the
// real sources back afterwards.
class FakeDeviceFacts
{
public:
    class Vendor final : public VendorIdentifier
    {
    public:
        std::optional<QString> uuid;
        std::optional<QString> vendorUuid() override { return uuid; }
    };

    class Wifi final : public WifiInfo
    {
    public:
        QString ssid;
        std::optional<QString> gateway;
        std::optional<QString> interface;
        QString currentSsid() override { return ssid; }
        std::optional<QString> currentGateway() override { return gateway; }
        std::optional<QString> currentInterface() override { return interface; }
    };

    class Routes final : public RouteTable
    {
    public:
        QByteArray text;
        QByteArray routeTableText() override { return text; }
    };

    // Records what it was asked to play, from any thread.
    class Sounds final : public SoundPlayer
    {
    public:
        void play(const QString &resourcePath) override;
        QStringList played() const;

    private:
        // mutable so that played(), a const method, can still lock it.
        mutable QMutex m_mutex;
        QStringList m_played;
    };

    FakeDeviceFacts();
    ~FakeDeviceFacts();
    // Copying is deleted because two owners would each reset DeviceFacts when destroyed.
    FakeDeviceFacts(const FakeDeviceFacts &) = delete;
    FakeDeviceFacts &operator=(const FakeDeviceFacts &) = delete;

    // Made before the constructor body runs, so they exist when handed to DeviceFacts; the test
    // sets their fields afterwards.
    const std::shared_ptr<Vendor> vendor = std::make_shared<Vendor>();
    const std::shared_ptr<Wifi> wifi = std::make_shared<Wifi>();
    const std::shared_ptr<Routes> routes = std::make_shared<Routes>();
    const std::shared_ptr<Sounds> sounds = std::make_shared<Sounds>();
};
