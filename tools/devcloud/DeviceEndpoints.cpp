#include "devcloud/DeviceEndpoints.h"

#include "devcloud/DevCloud.h"

#include <QJsonArray>

namespace devcloud {

namespace {

QJsonObject rc(int code)
{
    return QJsonObject{{QStringLiteral("rc"), code}};
}

// "userId" as the client sent it: a JSON number, or a decimal text in a query.
std::optional<qint64> userIdOf(const QVariant &value)
{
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

} // namespace

DeviceEndpoints::DeviceEndpoints(DevCloud &cloud)
{
    const auto route = [this, &cloud](const QByteArray &method, const QString &path) {
        cloud.addRoute(method, QStringLiteral("api/") + path, [this, method, path](const CloudRequest &request) {
            QJsonObject params;
            if (method == "POST") {
                params = request.json();
            } else {
                for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
                    params.insert(key, value);
            }
            return CloudReply::json(handle(path, params));
        });
    };
    for (const char *path : {"device/get", "device/get-by-sn", "device/owner/get", "device/controller/get"})
        route("GET", QString::fromLatin1(path));
    for (const char *path : {"device/add", "device/delete", "device/share", "device/unshare", "device/name/update"})
        route("POST", QString::fromLatin1(path));

    const auto add = [this](const char *guid, const QString &name, qint64 owner) {
        const QString text = QString::fromLatin1(guid);
        addDevice({text, text.mid(4, 5), name, owner});
    };
    add("drev3461H100000000001", QStringLiteral("厨房水壶"), demoUser);
    add("drev3433H100000000002", QString(), demoUser);
    add("drev3448H100000000003", QStringLiteral("青春壶"), demoUser);
    add("drev3417H100000000004", QStringLiteral("办公室"), demoUser);
    add("drev3402H100000000005", QStringLiteral("老款"), demoUser);
    add("drev3433H200000000001", QStringLiteral("妈妈的壶"), otherDemoUser);
    m_bindings.append({demoUser, QStringLiteral("drev3433H200000000001"), false});
}

void DeviceEndpoints::addDevice(const Device &device)
{
    m_devices.append(device);
    m_bindings.append({device.ownerId, device.guid, false});
}

std::optional<DeviceEndpoints::Device> DeviceEndpoints::device(const QString &guid) const
{
    for (const Device &device : m_devices) {
        if (device.guid == guid)
            return device;
    }
    return std::nullopt;
}

DeviceEndpoints::Device *DeviceEndpoints::findDevice(const QString &guid)
{
    for (Device &device : m_devices) {
        if (device.guid == guid)
            return &device;
    }
    return nullptr;
}

DeviceEndpoints::Binding *DeviceEndpoints::binding(qint64 userId, const QString &guid)
{
    for (Binding &b : m_bindings) {
        if (b.userId == userId && b.guid == guid)
            return &b;
    }
    return nullptr;
}

const DeviceEndpoints::Binding *DeviceEndpoints::binding(qint64 userId, const QString &guid) const
{
    return const_cast<DeviceEndpoints *>(this)->binding(userId, guid);
}

std::optional<QString> DeviceEndpoints::shareCode(const QString &guid) const
{
    for (auto it = m_shareCodes.cbegin(); it != m_shareCodes.cend(); ++it) {
        if (it.value() == guid)
            return it.key();
    }
    return std::nullopt;
}

std::optional<QString> DeviceEndpoints::shareAs(qint64 ownerId, const QString &guid)
{
    const QJsonObject reply = share(ownerId, guid);
    if (reply.value(QStringLiteral("rc")).toInteger() != Ok)
        return std::nullopt;
    return reply.value(QStringLiteral("sn")).toString();
}

QJsonObject DeviceEndpoints::handle(const QString &path, const QJsonObject &params)
{
    if (path == QLatin1String("device/get-by-sn"))
        return deviceBySn(params.value(QStringLiteral("sn")).toString());

    const std::optional<qint64> user = userIdOf(params.value(QStringLiteral("userId")).toVariant());
    if (!user)
        return rc(NoAccount);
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
    return rc(-1);
}

QJsonObject DeviceEndpoints::deviceList(qint64 userId) const
{
    QJsonArray list;
    for (const Binding &b : m_bindings) {
        if (b.userId != userId)
            continue;
        if (const std::optional<Device> d = device(b.guid)) {
            QJsonObject entry = deviceJson(*d);
            entry.insert(QStringLiteral("delete"), b.deleted);
            list.append(entry);
        }
    }
    QJsonObject reply = rc(Ok);
    reply.insert(QStringLiteral("devices"), list);
    return reply;
}

QJsonObject DeviceEndpoints::deviceBySn(const QString &sn) const
{
    const auto it = m_shareCodes.constFind(sn);
    if (it == m_shareCodes.cend())
        return rc(BadShareCode);
    QJsonObject reply = rc(Ok);
    reply.insert(QStringLiteral("deviceInfo"), deviceJson(*device(*it)));
    return reply;
}

QJsonObject DeviceEndpoints::ownerDevices(qint64 userId) const
{
    QJsonArray guids;
    for (const Device &d : m_devices) {
        if (d.ownerId == userId)
            guids.append(d.guid);
    }
    QJsonObject reply = rc(Ok);
    reply.insert(QStringLiteral("devices"), guids);
    return reply;
}

QJsonObject DeviceEndpoints::controllers(qint64 userId, const QString &guid) const
{
    if (!device(guid))
        return rc(NoDevice);
    if (!binding(userId, guid))
        return rc(NotOwner);
    QJsonArray users;
    for (const Binding &b : m_bindings) {
        if (b.guid != guid || b.deleted)
            continue;
        QJsonObject user = m_userLookup ? m_userLookup(b.userId) : QJsonObject();
        user.insert(QStringLiteral("userId"), b.userId);
        users.append(user);
    }
    QJsonObject reply = rc(Ok);
    reply.insert(QStringLiteral("users"), users);
    return reply;
}

QJsonObject DeviceEndpoints::add(qint64 userId, const QString &guid, bool isOwner, const QString &name)
{
    Device *d = findDevice(guid);
    if (!d) {
        // A newly configured kettle joins the account of whoever adds it as owner.
        if (!isOwner || guid.size() <= 9)
            return rc(NoDevice);
        addDevice({guid, guid.mid(4, 5), name, userId});
        return rc(Ok);
    }
    if (isOwner && d->ownerId != userId)
        return rc(NotOwner);
    if (Binding *b = binding(userId, guid)) {
        if (!b->deleted)
            return rc(AlreadyAdded);
        b->deleted = false;
    } else {
        m_bindings.append({userId, guid, false});
    }
    if (!name.isEmpty() && d->ownerId == userId)
        d->name = name;
    return rc(Ok);
}

QJsonObject DeviceEndpoints::remove(qint64 userId, const QString &guid)
{
    const Device *d = findDevice(guid);
    Binding *b = binding(userId, guid);
    if (!d || !b)
        return rc(NoDevice);
    if (d->ownerId == userId)
        b->deleted = true;
    else
        m_bindings.removeIf([&](const Binding &x) { return x.userId == userId && x.guid == guid; });
    return rc(Ok);
}

QJsonObject DeviceEndpoints::share(qint64 userId, const QString &guid)
{
    const Device *d = findDevice(guid);
    if (!d)
        return rc(NoDevice);
    if (d->ownerId != userId)
        return rc(NotOwner);
    const QString code = QStringLiteral("S%1").arg(m_nextShare++, 7, 10, QLatin1Char('0'));
    m_shareCodes.insert(code, guid);
    QJsonObject reply = rc(Ok);
    reply.insert(QStringLiteral("sn"), code);
    return reply;
}

QJsonObject DeviceEndpoints::unshare(qint64 userId, const QString &guid, const QList<qint64> &targets)
{
    const Device *d = findDevice(guid);
    if (!d)
        return rc(NoDevice);
    if (d->ownerId != userId)
        return rc(NotOwner);
    m_bindings.removeIf([&](const Binding &b) {
        return b.guid == guid && b.userId != d->ownerId && targets.contains(b.userId);
    });
    return rc(Ok);
}

QJsonObject DeviceEndpoints::rename(qint64 userId, const QString &guid, const QString &name)
{
    Device *d = findDevice(guid);
    if (!d)
        return rc(NoDevice);
    if (!binding(userId, guid))
        return rc(NotOwner);
    d->name = name;
    return rc(Ok);
}

} // namespace devcloud
