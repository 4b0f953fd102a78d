/*
 * Answers the "api/device/..." routes from the devices, bindings, share_codes and kettle_settings
 * tables. Each route turns a POST's JSON body or a GET's query items into one params object for
 * handle, which checks userId and picks one operation per path; every reply carries an "rc" code.
 * A binding row links a user to a device: on removal the owner's binding is only marked deleted,
 * while other users' rows are deleted. The constructor seeds a new database, and keepSettingsOf
 * ties a simulated kettle's settings to the same tables.
 */
#include "devcloud/DeviceEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"
#include "devcloud/SimulatedKettle.h"

#include <QJsonArray>

namespace devcloud {

namespace {

QJsonObject rcBody(int code)
{
    return QJsonObject{{QStringLiteral("rc"), code}};
}

// "userId" as the client sent it: a JSON number, or a decimal text in a query.
std::optional<qint64> userIdOf(const QVariant &value)
{
    // QVariant::toLongLong converts both a JSON number and a decimal text, e.g. "1000" gives 1000;
    // an absent value fails and yields none.
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QJsonObject deviceJson(const DeviceEndpoints::Device &device)
{
    return QJsonObject{{QStringLiteral("deviceGuid"), device.guid},
                       {QStringLiteral("deviceType"), device.type},
                       {QStringLiteral("deviceName"), device.name},
                       {QStringLiteral("ownerId"), device.ownerId}};
}

// The order matches the indices deviceOf reads, 0 to 3; queries that add columns put them after
// these, as deviceList does with b.deleted at index 4.
const QString deviceColumns = QStringLiteral("d.guid, d.type, d.name, d.owner_id");

DeviceEndpoints::Device deviceOf(const QSqlQuery &row)
{
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toLongLong()};
}

} // namespace

DeviceEndpoints::DeviceEndpoints(DevCloud &cloud) : m_database(cloud.database())
{
    // The handler captures method and path by value because it is stored and runs after the
    // constructor returns.
    const auto route = [this, &cloud](const QByteArray &method, const QString &path) {
        cloud.addRoute(method, QStringLiteral("api/") + path, [this, method, path](const CloudRequest &request) {
            QJsonObject params;
            // GET query items go in as texts, so handle must accept userId and isOwner either as
            // texts or as JSON values.
            if (method == "POST") {
                params = request.json();
            } else {
                for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
                    params.insert(key, value);
            }
            return CloudReply::json(handle(path, params));
        });
    };
    // Four read-only paths are registered for GET and five changing ones for POST; a request with
    // the other method gets 405 from the route table.
    for (const char *path : {"device/get", "device/get-by-sn", "device/owner/get", "device/controller/get"})
        route("GET", QString::fromLatin1(path));
    for (const char *path : {"device/add", "device/delete", "device/share", "device/unshare", "device/name/update"})
        route("POST", QString::fromLatin1(path));

    // Seeding runs only for a new database, so an existing database keeps its devices unchanged.
    if (!m_database.isNew())
        return;
    const auto add = [this](const char *guid, const QString &name, qint64 owner) {
        const QString text = QString::fromLatin1(guid);
        // The type is taken from characters 4 to 8 of the guid, e.g. "drev3461H100000000001" gives
        // "3461H".
        addDevice({text, text.mid(4, 5), name, owner});
    };
    add("drev3461H100000000001", QStringLiteral("厨房水壶"), demoUser);
    add("drev3433H100000000002", QString(), demoUser);
    add("drev3448H100000000003", QStringLiteral("青春壶"), demoUser);
    add("drev3417H100000000004", QStringLiteral("办公室"), demoUser);
    add("drev3402H100000000005", QStringLiteral("老款"), demoUser);
    add("drev3433H200000000001", QStringLiteral("妈妈的壶"), otherDemoUser);
    add("drev3461H200000000002", QStringLiteral("妈妈的水壶"), otherDemoUser);
    add("drev3448H200000000003", QStringLiteral("妈妈的奶壶"), otherDemoUser);
    add("drev3417H200000000004", QStringLiteral("妈妈的茶壶"), otherDemoUser);
    add("drev3402H200000000005", QStringLiteral("妈妈的老壶"), otherDemoUser);
    // Binds demoUser to the other demo user's 3433H kettle, so it appears in demoUser's list
    // without being owned by them.
    m_database.exec("INSERT INTO bindings (user_id, guid, deleted) VALUES (?, ?, 0)",
                    {demoUser, QStringLiteral("drev3433H200000000001")});
}

void DeviceEndpoints::addDevice(const Device &device)
{
    // OR IGNORE leaves a known guid untouched; numRowsAffected is then 0, so no binding is written
    // either.
    if (m_database.exec("INSERT OR IGNORE INTO devices (guid, type, name, owner_id) VALUES (?, ?, ?, ?)",
                        {device.guid, device.type, device.name, device.ownerId})
            .numRowsAffected()
        > 0) {
        // The owner gets a live binding, so the new device shows in their list.
        m_database.exec("INSERT OR REPLACE INTO bindings (user_id, guid, deleted) VALUES (?, ?, 0)",
                        {device.ownerId, device.guid});
    }
}

void DeviceEndpoints::keepSettingsOf(SimulatedKettle &kettle)
{
    QSqlQuery kept = m_database.exec("SELECT default_mode, keep_warm_temp, light, key_sound, prompt_sound"
                                     " FROM kettle_settings WHERE guid = ?",
                                     {kettle.guid()});
    if (kept.next()) {
        kettle.setSettings({kept.value(0).toLongLong(), kept.value(1).toInt(), kept.value(2).toBool(),
                            kept.value(3).toInt(), kept.value(4).toInt()});
    }
    // Using the kettle as context ends the connection when the kettle is destroyed; the lambda
    // captures this, so this object must outlive it.
    QObject::connect(&kettle, &SimulatedKettle::settingsChanged, &kettle, [this, &kettle] {
        const SimulatedKettle::Settings settings = kettle.settings();
        // Each change rewrites the whole row for the guid; light is stored as 1 or 0.
        m_database.exec("INSERT OR REPLACE INTO kettle_settings"
                        " (guid, default_mode, keep_warm_temp, light, key_sound, prompt_sound)"
                        " VALUES (?, ?, ?, ?, ?, ?)",
                        {kettle.guid(), settings.defaultMode, settings.keepWarmTemp, settings.light ? 1 : 0,
                         settings.keySound, settings.promptSound});
    });
}

QList<DeviceEndpoints::Device> DeviceEndpoints::devices() const
{
    QList<Device> all;
    // Ordering by rowid lists the devices in the order they were inserted.
    QSqlQuery rows = m_database.exec(QStringLiteral("SELECT %1 FROM devices d ORDER BY d.rowid").arg(deviceColumns));
    while (rows.next())
        all.append(deviceOf(rows));
    return all;
}

std::optional<DeviceEndpoints::Device> DeviceEndpoints::device(const QString &guid) const
{
    QSqlQuery row = m_database.exec(QStringLiteral("SELECT %1 FROM devices d WHERE d.guid = ?").arg(deviceColumns), {guid});
    return row.next() ? std::optional<Device>(deviceOf(row)) : std::nullopt;
}

std::optional<bool> DeviceEndpoints::bindingDeleted(qint64 userId, const QString &guid) const
{
    const QVariant deleted =
        m_database.value("SELECT deleted FROM bindings WHERE user_id = ? AND guid = ?", {userId, guid});
    return deleted.isValid() ? std::optional<bool>(deleted.toBool()) : std::nullopt;
}

std::optional<QString> DeviceEndpoints::shareCode(const QString &guid) const
{
    const QVariant code =
        m_database.value("SELECT code FROM share_codes WHERE guid = ? ORDER BY rowid DESC LIMIT 1", {guid});
    return code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
}

std::optional<QString> DeviceEndpoints::shareAs(qint64 ownerId, const QString &guid)
{
    const QJsonObject reply = share(ownerId, guid);
    // Runs the same share() as a request, so the code is stored and get-by-sn resolves it; any rc
    // but Ok gives none.
    if (reply.value(QStringLiteral("rc")).toInteger() != Ok)
        return std::nullopt;
    return reply.value(QStringLiteral("sn")).toString();
}

QJsonObject DeviceEndpoints::handle(const QString &path, const QJsonObject &params)
{
    // get-by-sn is answered before the userId check, so it needs no account.
    if (path == QLatin1String("device/get-by-sn"))
        return deviceBySn(params.value(QStringLiteral("sn")).toString());

    const std::optional<qint64> user = userIdOf(params.value(QStringLiteral("userId")).toVariant());
    // Every other path needs a numeric userId; a missing or non-numeric one gives NoAccount
    // whatever the path.
    if (!user)
        return rcBody(NoAccount);
    const QString guid = params.value(QStringLiteral("deviceGuid")).toString();
    const QString name = params.value(QStringLiteral("deviceName")).toString();
    if (path == QLatin1String("device/get"))
        return deviceList(*user);
    if (path == QLatin1String("device/owner/get"))
        return ownerDevices(*user);
    if (path == QLatin1String("device/controller/get"))
        return controllers(*user, guid);
    if (path == QLatin1String("device/add")) {
        const QJsonValue isOwner = params.value(QStringLiteral("isOwner"));
        // isOwner may arrive as text or as a JSON bool: only the text "true" counts as true, so
        // "1" or "yes" give false.
        return add(*user, guid, isOwner.isString() ? isOwner.toString() == QLatin1String("true") : isOwner.toBool(),
                   name);
    }
    if (path == QLatin1String("device/delete"))
        return remove(*user, guid);
    if (path == QLatin1String("device/share"))
        return share(*user, guid);
    if (path == QLatin1String("device/unshare")) {
        QList<qint64> targets;
        for (const QJsonValue &target : params.value(QStringLiteral("targetUserIds")).toArray()) {
            if (const std::optional<qint64> id = userIdOf(target.toVariant()))
                targets.append(*id);
        }
        return unshare(*user, guid, targets);
    }
    if (path == QLatin1String("device/name/update"))
        return rename(*user, guid, name);
    return rcBody(-1);
}

QJsonObject DeviceEndpoints::deviceList(qint64 userId) const
{
    QJsonArray list;
    // Joins the user's bindings to their devices in binding order, including bindings marked
    // deleted, which are flagged with "delete": true.
    QSqlQuery rows = m_database.exec(QStringLiteral("SELECT %1, b.deleted FROM bindings b JOIN devices d"
                                                    " ON d.guid = b.guid WHERE b.user_id = ? ORDER BY b.rowid")
                                         .arg(deviceColumns),
                                     {userId});
    while (rows.next()) {
        QJsonObject entry = deviceJson(deviceOf(rows));
        entry.insert(QStringLiteral("delete"), rows.value(4).toBool());
        list.append(entry);
    }
    QJsonObject reply = rcBody(Ok);
    reply.insert(QStringLiteral("devices"), list);
    return reply;
}

QJsonObject DeviceEndpoints::deviceBySn(const QString &sn) const
{
    // Every code ever handed out still resolves, not only the newest; a code with no device row
    // gives BadShareCode.
    const QVariant guid = m_database.value("SELECT guid FROM share_codes WHERE code = ?", {sn});
    const std::optional<Device> shared = guid.isValid() ? device(guid.toString()) : std::nullopt;
    if (!shared)
        return rcBody(BadShareCode);
    QJsonObject reply = rcBody(Ok);
    reply.insert(QStringLiteral("deviceInfo"), deviceJson(*shared));
    return reply;
}

QJsonObject DeviceEndpoints::ownerDevices(qint64 userId) const
{
    QJsonArray guids;
    QSqlQuery rows = m_database.exec("SELECT guid FROM devices WHERE owner_id = ? ORDER BY rowid", {userId});
    while (rows.next())
        guids.append(rows.value(0).toString());
    QJsonObject reply = rcBody(Ok);
    reply.insert(QStringLiteral("devices"), guids);
    return reply;
}

QJsonObject DeviceEndpoints::controllers(qint64 userId, const QString &guid) const
{
    // Any binding of the caller, even one marked deleted, passes this check; with none the reply
    // is NotOwner.
    if (!device(guid))
        return rcBody(NoDevice);
    if (!bindingDeleted(userId, guid))
        return rcBody(NotOwner);
    QJsonArray users;
    QSqlQuery rows =
        m_database.exec("SELECT user_id FROM bindings WHERE guid = ? AND deleted = 0 ORDER BY rowid", {guid});
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        QJsonObject user = m_userLookup ? m_userLookup(id) : QJsonObject();
        // userId is set after the lookup, so it overrides any userId in the profile; without a
        // lookup each entry holds only userId.
        user.insert(QStringLiteral("userId"), id);
        users.append(user);
    }
    QJsonObject reply = rcBody(Ok);
    reply.insert(QStringLiteral("users"), users);
    return reply;
}

QJsonObject DeviceEndpoints::add(qint64 userId, const QString &guid, bool isOwner, const QString &name)
{
    const std::optional<Device> d = device(guid);
    if (!d) {
        // A newly configured kettle joins the account of whoever adds it as owner.
        if (!isOwner || guid.size() <= 9)
            return rcBody(NoDevice);
        addDevice({guid, guid.mid(4, 5), name, userId});
        return rcBody(Ok);
    }
    // A claim to own another user's device is refused; a non-owner add of a known device binds the
    // user as a sharing user.
    if (isOwner && d->ownerId != userId)
        return rcBody(NotOwner);
    if (const std::optional<bool> deleted = bindingDeleted(userId, guid)) {
        // A live binding means the device is already listed; a deleted binding is revived in place
        // and keeps its position in the list.
        if (!*deleted)
            return rcBody(AlreadyAdded);
        m_database.exec("UPDATE bindings SET deleted = 0 WHERE user_id = ? AND guid = ?", {userId, guid});
    } else {
        m_database.exec("INSERT INTO bindings (user_id, guid, deleted) VALUES (?, ?, 0)", {userId, guid});
    }
    if (!name.isEmpty() && d->ownerId == userId)
        m_database.exec("UPDATE devices SET name = ? WHERE guid = ?", {name, guid});
    return rcBody(Ok);
}

QJsonObject DeviceEndpoints::remove(qint64 userId, const QString &guid)
{
    const std::optional<Device> d = device(guid);
    if (!d || !bindingDeleted(userId, guid))
        return rcBody(NoDevice);
    // The owner's binding is kept and marked deleted, so the device stays listed with the delete
    // flag; another user's binding is removed, and a later add inserts a new row at the end.
    if (d->ownerId == userId)
        m_database.exec("UPDATE bindings SET deleted = 1 WHERE user_id = ? AND guid = ?", {userId, guid});
    else
        m_database.exec("DELETE FROM bindings WHERE user_id = ? AND guid = ?", {userId, guid});
    return rcBody(Ok);
}

QJsonObject DeviceEndpoints::share(qint64 userId, const QString &guid)
{
    const std::optional<Device> d = device(guid);
    if (!d)
        return rcBody(NoDevice);
    if (d->ownerId != userId)
        return rcBody(NotOwner);
    // The counter value is padded to seven digits, e.g. 42 gives "S0000042"; each call makes a new
    // code.
    const QString code = QStringLiteral("S%1").arg(m_database.next(QStringLiteral("share"), 1), 7, 10, QLatin1Char('0'));
    m_database.exec("INSERT INTO share_codes (code, guid) VALUES (?, ?)", {code, guid});
    QJsonObject reply = rcBody(Ok);
    reply.insert(QStringLiteral("sn"), code);
    return reply;
}

QJsonObject DeviceEndpoints::unshare(qint64 userId, const QString &guid, const QList<qint64> &targets)
{
    const std::optional<Device> d = device(guid);
    if (!d)
        return rcBody(NoDevice);
    if (d->ownerId != userId)
        return rcBody(NotOwner);
    for (const qint64 target : targets) {
        // The owner's own binding is never removed; a target without a binding changes nothing.
        if (target != d->ownerId)
            m_database.exec("DELETE FROM bindings WHERE guid = ? AND user_id = ?", {guid, target});
    }
    return rcBody(Ok);
}

QJsonObject DeviceEndpoints::rename(qint64 userId, const QString &guid, const QString &name)
{
    if (!device(guid))
        return rcBody(NoDevice);
    // Any user with a binding, even a deleted one, may rename, and the name changes for every user
    // of the device.
    if (!bindingDeleted(userId, guid))
        return rcBody(NotOwner);
    m_database.exec("UPDATE devices SET name = ? WHERE guid = ?", {name, guid});
    return rcBody(Ok);
}

} // namespace devcloud
