#pragma once

#include "devcloud/EndpointFamily.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace devcloud {

class CloudDatabase;
class DevCloud;
class SimulatedKettle;

// "api/device/...": the stand-in's kettles: which devices exist, who owns them, which users
// see them, and the share codes handed out, kept in the database. It answers the "api/device/..."
// requests with the service's JSON replies. The simulated kettles are made
// from the same records, so guids and owners agree on both sides.
class DeviceEndpoints : public EndpointFamily
{
public:
    struct Device
    {
        QString guid;
        QString type;         // model code, characters 4 to 8 of the guid
        QString name;
        qint64 ownerId = 0;
    };

    // Result codes of the device operations.
    enum Rc {
        Ok = 0,
        NoAccount = 1001,
        NoDevice = 1002,
        NotOwner = 1003,
        BadShareCode = 1004,
        AlreadyAdded = 1005,
    };
    // Every code but Ok that a device request can be answered with.
    static QList<qint64> resultCodes() { return {NoAccount, NoDevice, NotOwner, BadShareCode, AlreadyAdded}; }

    // The demo accounts of the stand-in.
    static constexpr qint64 demoUser = 1000;
    static constexpr qint64 otherDemoUser = 1001;

    // Registers the routes and seeds a new database's kettles: each demo
    // user owns one of every model, and the other demo user's 3433H is
    // shared with the first.
    explicit DeviceEndpoints(DevCloud &cloud);

    // Registers a device with its owner, who sees it in the list; nothing
    // when the guid is known.
    void addDevice(const Device &device);
    QList<Device> devices() const;
    std::optional<Device> device(const QString &guid) const;

    // The simulated kettle keeps its settings with the rest of the data: it
    // takes those kept for its guid, and each change it tells of is kept.
    // The kettle must not outlive this object.
    void keepSettingsOf(SimulatedKettle &kettle);

    // The profile fields ("phone", "email", "nickname", "figureUrl") of a
    // user, from whoever keeps the accounts.
    void setUserLookup(std::function<QJsonObject(qint64)> lookup) { m_userLookup = std::move(lookup); }

    // The share code last handed out for a guid, for tests.
    std::optional<QString> shareCode(const QString &guid) const;
    // The owner shares the kettle from an app of their own (a test's other
    // phone): the code handed out, none when ownerId does not own it.
    std::optional<QString> shareAs(qint64 ownerId, const QString &guid);

private:
    // The reply to a request below "api/": params are the JSON body of a
    // POST or the query items of a GET (values then arrive as texts).
    QJsonObject handle(const QString &path, const QJsonObject &params);

    QJsonObject deviceList(qint64 userId) const;
    QJsonObject deviceBySn(const QString &sn) const;
    QJsonObject ownerDevices(qint64 userId) const;
    QJsonObject controllers(qint64 userId, const QString &guid) const;
    QJsonObject add(qint64 userId, const QString &guid, bool isOwner, const QString &name);
    QJsonObject remove(qint64 userId, const QString &guid);
    QJsonObject share(qint64 userId, const QString &guid);
    QJsonObject unshare(qint64 userId, const QString &guid, const QList<qint64> &targets);
    QJsonObject rename(qint64 userId, const QString &guid, const QString &name);

    // Whether the user has the kettle in their list (deleted: the owner
    // removed it), none when they never had it.
    std::optional<bool> bindingDeleted(qint64 userId, const QString &guid) const;

    const CloudDatabase &m_database;
    std::function<QJsonObject(qint64)> m_userLookup;
};

} // namespace devcloud
