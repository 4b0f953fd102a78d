/*
 * Keeps an in-memory catalogue of work modes for each kettle type, filled by GET requests through
 * the collaborators' client and announced per type once both mark lists have been read. start()
 * records the current user, subscribes to user changes and to new kettle types, then loads each
 * type already known. Each load is tracked in m_loads under a fresh id, so a load that is replaced
 * cannot remove its successor's entry when it ends. Stored data lives in a shared Library that
 * reply handlers reach only through weak pointers. Adding, changing and deleting own modes posts
 * to the service, updates the Library, then reads the mode's full record back.
 */
#include "Service/WorkModeManager.h"

#include "Platform/Installed.h"
#include "Service/KettleManager.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Service/UserManager.h"

#include <QJsonArray>

// The catalogue's memory. Replies in flight hold it weakly, so a reply that
// comes after the catalogue has gone changes nothing.
struct WorkModeManager::Library
{
    // Keyed by kettle type. A missing key means no accepted read has been stored for that type,
    // which the lookups report as nullopt.
    QHash<QString, QList<ModeTagGroup>> modeTagGroupsOfKettleType;
    QHash<QString, QList<ModeTag>> modeTagsOfKettleType;
    QHash<QString, QList<WorkModePtr>> publicModeLibraryOfKettleType;
    // Removed per type, not emptied, when the user changes. rac_addPrivateMode appends only where
    // the key exists.
    QHash<QString, QList<WorkModePtr>> privateModeLibraryOfKettleType;
    // Kept here rather than in the manager so that reply handlers, which hold only the Library,
    // can announce.
    Subject<QString> sigModeLibraryLoaded;

    // Returns the first mode whose optional code equals code. An empty code returns null at once,
    // so modes without a code never match it.
    WorkModePtr modeByCode(std::optional<qint64> code, const QString &type) const
    {
        if (!code)
            return nullptr;
        // Public before private, so a code present in both resolves to the public mode.
        for (const auto *library : {&publicModeLibraryOfKettleType, &privateModeLibraryOfKettleType}) {
            for (const WorkModePtr &mode : library->value(type)) {
                if (mode->code() == code)
                    return mode;
            }
        }
        return nullptr;
    }

    // mark is a WorkMode getter such as &WorkMode::isFavorite, called on each held mode. The order
    // is public then private, as in modeByCode.
    QList<WorkModePtr> marked(const QString &type, bool (WorkMode::*mark)() const) const
    {
        QList<WorkModePtr> modes;
        for (const auto *library : {&publicModeLibraryOfKettleType, &privateModeLibraryOfKettleType}) {
            for (const WorkModePtr &mode : library->value(type)) {
                if (((*mode).*mark)())
                    modes.append(mode);
            }
        }
        return modes;
    }

    // Forgets the signed-in user's part of type: own modes and marks.
    void dropUserModes(const QString &type)
    {
        // Removing the key makes privateModesOfKettleType answer nullopt until the new user's own
        // modes are read.
        privateModeLibraryOfKettleType.remove(type);
        // Marks belong to the user, so the public modes keep their objects but lose both marks.
        // Marked own modes leave with the removed key.
        for (const WorkModePtr &mode : publicModeLibraryOfKettleType.value(type)) {
            mode->setIsFavorite(false);
            mode->setIsCommon(false);
        }
    }
};

namespace {

// Any non-string value, including null or a missing key, gives nullopt rather than an empty
// string.
std::optional<QString> modeText(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Only JSON numbers count: the string "5" gives nullopt.
WorkMode::Number number(const QJsonValue &value)
{
    return value.isDouble() ? WorkMode::Number(value.toDouble()) : std::nullopt;
}

qint64 level(const QJsonValue &value)
{
    // 0 when RestReply::integer yields no value.
    return RestReply::integer(value).value_or(0);
}

bool flag(const QJsonValue &value)
{
    // Booleans pass through and numbers are true when nonzero. For example, 1 gives true, 0 gives
    // false, and the string "1" gives false.
    return value.isBool() ? value.toBool() : value.isDouble() && value.toDouble() != 0;
}

QVariant variant(const WorkMode::Number &value)
{
    // An empty optional becomes an invalid QVariant.
    return value ? QVariant(*value) : QVariant();
}

QVariant variant(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant variant(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A missing "modes" array gives an empty list. A non-object element is parsed from an empty
// object, giving a mode with every attribute empty.
QList<WorkModePtr> modesOf(const QJsonObject &reply)
{
    QList<WorkModePtr> modes;
    // Each element becomes a new WorkMode object, so pointers from an earlier read of the same
    // list are not reused.
    for (const QJsonValue &item : reply.value(QStringLiteral("modes")).toArray()) {
        WorkModePtr mode = WorkMode::create();
        WorkModeManager::parseModeDictToMode(item.toObject(), *mode);
        modes.append(mode);
    }
    return modes;
}

} // namespace

// registry and accounts are captured by reference, so both must outlive every use of the returned
// collaborators.
WorkModeManager::Collaborators WorkModeManager::collaboratorsOf(KettleManager &registry, UserManager &accounts)
{
    Collaborators collaborators;
    collaborators.client = RestRequest::client(QStringLiteral("api/mode/"));
    collaborators.kettleTypeAdded = registry.sigKettleTypeAdded().signal();
    collaborators.knownKettleTypes = [&registry] {
        QStringList names;
        for (const KettleTypePtr &type : registry.getAllKettleTypes())
            names.append(type->name());
        return names;
    };
    // Every subscription makes its own Qt connection. The added Disposable disconnects it when
    // that subscription is disposed.
    collaborators.currentUserChanged = Signal<Unit>([&accounts](const Subscriber<Unit> &subscriber) {
        const QMetaObject::Connection connection = QObject::connect(
            &accounts, &UserManager::currentUserChanged, [subscriber] { subscriber.sendNext(Unit{}); });
        subscriber.add(Disposable([connection] { QObject::disconnect(connection); }));
    });
    return collaborators;
}

WorkModeManager::WorkModeManager(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
    , m_library(std::make_shared<Library>())
{
}

WorkModeManager::~WorkModeManager()
{
    // Disposing here stops later callbacks that capture this. Replies still in flight fail to lock
    // the Library once m_library is released, so they store nothing.
    m_kettleTypeSubscription.dispose();
    m_userSubscription.dispose();
    for (const RunningLoad &load : std::as_const(m_loads))
        load.subscription.dispose();
}

WorkModeManager &WorkModeManager::defaultInstance()
{
    return Installed<WorkModeManager>::instance();
}

void WorkModeManager::start()
{
    // Recorded before subscribing, so the first change notification is compared against the user
    // at start.
    m_userId = RestRequest::currentUserId();
    observeCurrentUserChanged();
    // The registry's subject is hot: follow it before asking what it has met,
    // so that no type falls between the two.
    observeKettleTypeAdded();
    // Skips types the subscription already delivered, which kettleTypeAdded has appended and
    // loaded. Without this check such a type would be loaded twice.
    for (const QString &type : m_collaborators.knownKettleTypes()) {
        if (!m_kettleTypes.contains(type))
            kettleTypeAdded(type);
    }
}

Subject<QString> WorkModeManager::sigModeLibraryLoaded() const
{
    return m_library->sigModeLibraryLoaded;
}

void WorkModeManager::observeKettleTypeAdded()
{
    // Disposing first keeps a second start() from leaving two live subscriptions.
    m_kettleTypeSubscription.dispose();
    m_kettleTypeSubscription =
        m_collaborators.kettleTypeAdded.subscribe([this](const QString &type) { kettleTypeAdded(type); });
}

void WorkModeManager::observeCurrentUserChanged()
{
    m_userSubscription.dispose();
    m_userSubscription = m_collaborators.currentUserChanged.subscribe([this](const Unit &) { currentUserChanged(); });
}

// A type met again is not appended twice, but it does restart a whole load.
void WorkModeManager::kettleTypeAdded(const QString &type)
{
    if (!m_kettleTypes.contains(type))
        m_kettleTypes.append(type);
    load(type, true);
}

void WorkModeManager::currentUserChanged()
{
    const QVariant userId = RestRequest::currentUserId();
    // QVariant comparison. For example, signing out gives an invalid id, which differs from a
    // signed-in id and so proceeds.
    if (userId == m_userId)
        return;
    m_userId = userId;
    for (const QString &type : std::as_const(m_kettleTypes)) {
        // A load still running asks for the previous user: end it, and start
        // again what it had not finished.
        bool whole = false;
        // A running whole load is restarted as whole, because its public part may not be stored
        // yet. A running user-only load is restarted as user-only.
        if (const auto running = m_loads.constFind(type); running != m_loads.cend()) {
            whole = running->whole;
            running->subscription.dispose();
            m_loads.remove(type);
        }
        // Marks are only ever set, never cleared, so the previous user's marks must go before the
        // new reads start.
        m_library->dropUserModes(type);
        if (whole)
            load(type, true);
        else if (userId.isValid())
            load(type, false);
    }
}

void WorkModeManager::load(const QString &type, bool whole)
{
    // Disposing the old subscription suffices; its entry is overwritten by the insert below, and
    // its id no longer matches.
    if (const auto running = m_loads.constFind(type); running != m_loads.cend())
        running->subscription.dispose();
    const quint64 id = ++m_nextLoadId;
    // The entry exists before subscribing because a signal that ends during subscribe calls
    // finished at once. finished then removes the entry, and the lookup below leaves the spent
    // subscription unstored.
    m_loads.insert(type, RunningLoad{id, whole, Disposable()});
    // Removes the entry only if it still belongs to this load's id, so a late end of a replaced
    // load leaves the newer one alone.
    const auto finished = [this, type, id] {
        if (const auto running = m_loads.constFind(type); running != m_loads.cend() && running->id == id)
            m_loads.remove(type);
    };
    // Nothing retries a failed load: screens show what the catalogue holds.
    const Signal<bool> reading = whole ? rac_readInitialModesByKettleType(type) : readUserModesByKettleType(type);
    // Values are ignored. An error and completion both simply end the load.
    const Disposable subscription =
        reading.subscribe({}, [finished](const Error &) { finished(); }, [finished] { finished(); });
    // Looked up again rather than reusing the earlier iterator, since finished may already have
    // removed the entry.
    if (const auto running = m_loads.find(type); running != m_loads.end() && running->id == id)
        running->subscription = subscription;
}

// The mark reads start only after all four reads deliver, so marks can find codes in the freshly
// stored public and own lists.
Signal<bool> WorkModeManager::rac_readInitialModesByKettleType(const QString &type)
{
    // Each read stores its own entry as it comes, whatever the others do.
    const Signal<QList<bool>> reads = Signal<bool>::zip({
        rac_readModeTagGroupsByKettleType(type),
        rac_readModeTagsByKettleType(type),
        rac_readPublicModeLibrayByKettleType(type),
        rac_readPrivateModeLibrayByKettleType(type),
    });
    // The marks' parameters (the user) are those of the load's beginning.
    const Signal<bool> marks = readMarksAndAnnounce(type);
    // For example, [true, true, false, true] gives false without reading marks, and so without an
    // announcement.
    return reads.flattenMap([marks](const QList<bool> &accepted) {
        return accepted.contains(false) ? Signal<bool>::value(false) : marks;
    });
}

// Marks read after own modes because mark codes are resolved against both lists.
Signal<bool> WorkModeManager::readUserModesByKettleType(const QString &type)
{
    const Signal<bool> marks = readMarksAndAnnounce(type);
    return rac_readPrivateModeLibrayByKettleType(type).flattenMap(
        [marks](bool accepted) { return accepted ? marks : Signal<bool>::value(false); });
}

Signal<bool> WorkModeManager::readMarksAndAnnounce(const QString &type)
{
    const std::weak_ptr<Library> library = m_library;
    // The announcement fires once both mark reads deliver, whether or not either was accepted. The
    // result is true only if both were.
    return Signal<bool>::zip({rac_readModesWithMarkAndKettleType(FavoriteMark, type),
                              rac_readModesWithMarkAndKettleType(CommonMark, type)})
        .doNext([library, type](const QList<bool> &) {
            // Skipped when the Library is gone, because its Subject went with it.
            if (const auto held = library.lock())
                held->sigModeLibraryLoaded.sendNext(type);
        })
        .map([](const QList<bool> &accepted) { return !accepted.contains(false); });
}

// store runs only when "rc" is 0 and the Library still exists. The accepted flag is returned even
// if the Library has gone.
Signal<bool> WorkModeManager::read(const QString &path, const QVariantMap &parameters,
                                   std::function<void(Library &, const QJsonObject &)> store) const
{
    const std::weak_ptr<Library> library = m_library;
    // A transport failure is not caught here and fails the returned signal.
    return m_collaborators.client.rac_GET(path, parameters).map([library, store](const QJsonObject &reply) {
        const bool accepted = RestReply::rc(reply) == 0;
        if (const auto held = library.lock(); held && accepted)
            store(*held, reply);
        return accepted;
    });
}

QVariantMap WorkModeManager::userAndTypeParameters(const QString &type)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), QStringLiteral("userId"));
    parameters.insert(QStringLiteral("deviceType"), type);
    return parameters;
}

Signal<bool> WorkModeManager::rac_readModeTagGroupsByKettleType(const QString &type)
{
    // Replaces the type's whole group list. Groups of a previous read are not merged.
    return read(QStringLiteral("taggroup/get"), {{QStringLiteral("deviceType"), type}},
                [type](Library &library, const QJsonObject &reply) {
                    QList<ModeTagGroup> groups;
                    for (const QJsonValue &item : reply.value(QStringLiteral("modeTagGroups")).toArray()) {
                        const QJsonObject object = item.toObject();
                        ModeTagGroup group;
                        group.setIde(RestReply::integer(object.value(QStringLiteral("id"))));
                        group.setName(modeText(object.value(QStringLiteral("name"))));
                        group.setDeviceTypeName(modeText(object.value(QStringLiteral("deviceType"))));
                        group.setNotes(modeText(object.value(QStringLiteral("description"))));
                        group.setType(RestReply::integer(object.value(QStringLiteral("type"))));
                        groups.append(group);
                    }
                    library.modeTagGroupsOfKettleType.insert(type, groups);
                });
}

Signal<bool> WorkModeManager::rac_readModeTagsByKettleType(const QString &type)
{
    return read(QStringLiteral("tag/get"), {{QStringLiteral("deviceType"), type}},
                [type](Library &library, const QJsonObject &reply) {
                    QList<ModeTag> tags;
                    for (const QJsonValue &item : reply.value(QStringLiteral("modeTags")).toArray()) {
                        const QJsonObject object = item.toObject();
                        ModeTag tag;
                        tag.setIde(RestReply::integer(object.value(QStringLiteral("id"))));
                        tag.setName(modeText(object.value(QStringLiteral("name"))));
                        tag.setIconUrl(modeText(object.value(QStringLiteral("iconUrl"))));
                        tag.setNotes(modeText(object.value(QStringLiteral("description"))));
                        // The group link is read from "modeTagGroup" and later matched against the
                        // group's ide.
                        tag.setModeTagGroupId(RestReply::integer(object.value(QStringLiteral("modeTagGroup"))));
                        tags.append(tag);
                    }
                    library.modeTagsOfKettleType.insert(type, tags);
                });
}

Signal<bool> WorkModeManager::rac_readPublicModeLibrayByKettleType(const QString &type)
{
    return read(QStringLiteral("public/get"), {{QStringLiteral("deviceType"), type}},
                [type](Library &library, const QJsonObject &reply) {
                    // Replaces the list with new objects. Marks set on the earlier objects do not
                    // carry over until the marks are read again.
                    library.publicModeLibraryOfKettleType.insert(type, modesOf(reply));
                });
}

Signal<bool> WorkModeManager::rac_readPrivateModeLibrayByKettleType(const QString &type)
{
    return read(QStringLiteral("private/get"), userAndTypeParameters(type),
                [type](Library &library, const QJsonObject &reply) {
                    library.privateModeLibraryOfKettleType.insert(type, modesOf(reply));
                });
}

Signal<bool> WorkModeManager::rac_readModesWithMarkAndKettleType(Mark mark, const QString &type)
{
    const QString path = mark == FavoriteMark ? QStringLiteral("collect/get") : QStringLiteral("common-use/get");
    return read(path, userAndTypeParameters(type), [mark, type](Library &library, const QJsonObject &reply) {
        // Each element is a mode code, not a mode object, and is read with RestReply::integer.
        for (const QJsonValue &item : reply.value(QStringLiteral("modes")).toArray()) {
            // A code the catalogue does not hold is passed over.
            if (const WorkModePtr mode = library.modeByCode(RestReply::integer(item), type))
                mark == FavoriteMark ? mode->setIsFavorite(true) : mode->setIsCommon(true);
        }
    });
}

Signal<bool> WorkModeManager::rac_readParamsOfWorkMode(const WorkModePtr &mode)
{
    // Delegates to the static form, which rac_addPrivateMode and rac_updatePrivateMode can also
    // chain from handlers that hold no this.
    return readParams(m_collaborators.client, mode);
}

Signal<bool> WorkModeManager::readParams(const HttpClient &client, const WorkModePtr &mode)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, variant(mode->code()), QStringLiteral("modeCode"));
    return client.rac_GET(QStringLiteral("params/get"), parameters).map([mode](const QJsonObject &reply) {
        // Without the record there is nothing to read: parsing nothing would
        // empty every attribute, the code included.
        const QJsonValue record = reply.value(QStringLiteral("mode"));
        if (RestReply::rc(reply) != 0 || !record.isObject())
            return false;
        // Parses into the same object, so a mode the Library holds is updated in place for every
        // holder of that pointer.
        parseModeDictToMode(record.toObject(), *mode);
        return true;
    });
}

// Mostly uses the keys that parseModeDictToMode reads. "subcribeTime" is filled from absOrderTime
// here but read into defaultOrderTime.
QVariantMap WorkModeManager::programmeParameters(const WorkMode &mode)
{
    QVariantMap parameters;
    const auto set = [&parameters](const QVariant &value, const char *key) {
        RestRequest::safetySetObjectForKey(parameters, value, QString::fromLatin1(key));
    };
    set(RestRequest::currentUserId(), "userId");
    set(variant(mode.belongKettleType()), "deviceType");
    set(variant(mode.name()), "name");
    set(mode.absOrderTime(), "subcribeTime");
    set(mode.isBoil(), "isBoil");
    set(mode.isKeepWarm(), "isKeepWarm");
    set(variant(mode.targetTemp()), "targetTem");
    set(variant(mode.purifyTime()), "purifyTime");
    set(variant(mode.dechlTime()), "dechlorTime");
    set(variant(mode.soakTime()), "soakTime");
    set(variant(mode.soakTemp()), "soakTem");
    set(mode.boilPower(), "boilLevel");
    set(variant(mode.stewTime()), "stewTime");
    set(variant(mode.stewWorkTime()), "eachStewTime");
    set(variant(mode.stewStopTime()), "eachStewRestTime");
    set(variant(mode.keepWarmTime()), "keepWarmTime");
    set(mode.stewWorkPower(), "eachStewLevel");
    return parameters;
}

// The final value is the read-back's. If the service added the mode but the read-back fails, the
// result is false with the code already set.
Signal<bool> WorkModeManager::rac_addPrivateMode(const WorkModePtr &mode)
{
    const HttpClient client = m_collaborators.client;
    const std::weak_ptr<Library> library = m_library;
    return client.rac_POST(QStringLiteral("private/add"), programmeParameters(*mode))
        .flattenMap([client, library, mode](const QJsonObject &reply) {
            const std::optional<qint64> code = RestReply::integer(reply.value(QStringLiteral("modeCode")));
            // Accepted without a code, the mode could never be found again.
            if (RestReply::rc(reply) != 0 || !code)
                return Signal<bool>::value(false);
            mode->setCode(code);
            const auto held = library.lock();
            // A mode with no kettle type, or whose type's own list was never read, is not
            // appended. The next own-mode read brings it in.
            if (held && mode->belongKettleType()) {
                const auto own = held->privateModeLibraryOfKettleType.find(*mode->belongKettleType());
                if (own != held->privateModeLibraryOfKettleType.end())
                    own->append(mode);
            }
            return readParams(client, mode);
        });
}

// Adds code, both icon URLs and type on top of the programme keys.
Signal<bool> WorkModeManager::rac_updatePrivateMode(const WorkModePtr &mode)
{
    QVariantMap parameters = programmeParameters(*mode);
    RestRequest::safetySetObjectForKey(parameters, variant(mode->code()), QStringLiteral("code"));
    RestRequest::safetySetObjectForKey(parameters, variant(mode->smallIconUrl()), QStringLiteral("smallIconUrl"));
    RestRequest::safetySetObjectForKey(parameters, variant(mode->largeIconUrl()), QStringLiteral("largeIconUrl"));
    parameters.insert(QStringLiteral("type"), mode->type());
    const HttpClient client = m_collaborators.client;
    const std::weak_ptr<Library> library = m_library;
    return client.rac_POST(QStringLiteral("private/update"), parameters)
        .flattenMap([client, library, mode](const QJsonObject &reply) {
            if (RestReply::rc(reply) != 0)
                return Signal<bool>::value(false);
            const auto held = library.lock();
            // The lookup uses the copy's code and type. The catalogue's object, not the copy, is
            // read back.
            const WorkModePtr own =
                held ? held->modeByCode(mode->code(), mode->belongKettleType().value_or(QString())) : nullptr;
            // The service has the change; with no mode of that code in memory
            // there is nothing to read back.
            return own ? readParams(client, own) : Signal<bool>::value(true);
        });
}

Signal<bool> WorkModeManager::rac_deletePrivateMode(const WorkModePtr &mode)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), QStringLiteral("userId"));
    RestRequest::safetySetObjectForKey(parameters, variant(mode->code()), QStringLiteral("modeCode"));
    const std::weak_ptr<Library> library = m_library;
    return m_collaborators.client.rac_POST(QStringLiteral("delete"), parameters)
        .map([library, mode](const QJsonObject &reply) {
            if (RestReply::rc(reply) != 0)
                return false;
            const auto held = library.lock();
            if (held && mode->belongKettleType()) {
                const auto own = held->privateModeLibraryOfKettleType.find(*mode->belongKettleType());
                if (own != held->privateModeLibraryOfKettleType.end())
                    own->removeIf([&mode](const WorkModePtr &kept) { return kept->isEqual(*mode); });
            }
            return true;
        });
}

std::optional<QList<ModeTagGroup>> WorkModeManager::modeTagGroupsOfKettleType(const QString &type) const
{
    const auto found = m_library->modeTagGroupsOfKettleType.constFind(type);
    // nullopt when no accepted read is stored. An accepted but empty read gives an empty list.
    return found == m_library->modeTagGroupsOfKettleType.cend() ? std::nullopt : std::optional(*found);
}

QList<ModeTag> WorkModeManager::modeTagsOfKettleTypeInTagGroups(const QString &type, const ModeTagGroup &group) const
{
    QList<ModeTag> tags;
    for (const ModeTag &tag : m_library->modeTagsOfKettleType.value(type)) {
        // A tag with no group id never matches, even when the group's ide is also empty and the
        // optionals would compare equal.
        if (tag.modeTagGroupId() && tag.modeTagGroupId() == group.ide())
            tags.append(tag);
    }
    return tags;
}

std::optional<QList<WorkModePtr>> WorkModeManager::publicModesOfKettleType(const QString &type) const
{
    const auto found = m_library->publicModeLibraryOfKettleType.constFind(type);
    return found == m_library->publicModeLibraryOfKettleType.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QList<WorkModePtr>> WorkModeManager::privateModesOfKettleType(const QString &type) const
{
    const auto found = m_library->privateModeLibraryOfKettleType.constFind(type);
    return found == m_library->privateModeLibraryOfKettleType.cend() ? std::nullopt : std::optional(*found);
}

QList<WorkModePtr> WorkModeManager::modesWithTagOfKettleType(const ModeTag &tag, const QString &type) const
{
    QList<WorkModePtr> modes;
    // Only the public library is searched, using WorkMode::isBelongTag.
    for (const WorkModePtr &mode : m_library->publicModeLibraryOfKettleType.value(type)) {
        if (mode->isBelongTag(tag))
            modes.append(mode);
    }
    return modes;
}

WorkModePtr WorkModeManager::modeByCodeOfKettleType(std::optional<qint64> code, const QString &type) const
{
    return m_library->modeByCode(code, type);
}

QList<WorkModePtr> WorkModeManager::favoriteModesOfKettleType(const QString &type) const
{
    return m_library->marked(type, &WorkMode::isFavorite);
}

QList<WorkModePtr> WorkModeManager::commonModesOfKettleType(const QString &type) const
{
    return m_library->marked(type, &WorkMode::isCommon);
}

void WorkModeManager::parseModeDictToMode(const QJsonObject &dict, WorkMode &mode)
{
    // dict.value gives Undefined for a missing key, which every helper below maps to empty, 0 or
    // false.
    const auto value = [&dict](const char *key) { return dict.value(QLatin1String(key)); };
    mode.setCode(RestReply::integer(value("code")));
    mode.setName(modeText(value("name")));
    mode.setSmallIconUrl(modeText(value("smallIconUrl")));
    mode.setMedialIconUrl(modeText(value("mediumIconUrl")));
    mode.setLargeIconUrl(modeText(value("largeIconUrl")));
    mode.setBelongKettleType(modeText(value("deviceType")));
    mode.setType(level(value("type")));
    mode.setDefaultOrderTime(modeText(value("subcribeTime")));
    mode.setComments(modeText(value("description")));
    mode.setDetailComments(modeText(value("detail")));
    mode.setSoakTime(number(value("soakTime")));
    mode.setSoakTemp(number(value("soakTem")));
    mode.setIsBoil(flag(value("isBoil")));
    mode.setBoilPower(level(value("boilLevel")));
    mode.setPurifyTime(number(value("purifyTime")));
    mode.setDechlTime(number(value("dechlorTime")));
    mode.setStewTime(number(value("stewTime")));
    mode.setStewWorkPower(level(value("eachStewLevel")));
    mode.setStewWorkTime(number(value("eachStewTime")));
    mode.setStewStopTime(number(value("eachStewRestTime")));
    mode.setIsKeepWarm(flag(value("isKeepWarm")));
    mode.setKeepWarmTime(number(value("keepWarmTime")));
    mode.setTargetTemp(number(value("targetTem")));
    QList<qint64> tags;
    // Non-integer entries are skipped. For example, [3, "x", 7] gives the tags 3 and 7.
    for (const QJsonValue &tag : value("modeTags").toArray()) {
        if (const std::optional<qint64> ide = RestReply::integer(tag))
            tags.append(*ide);
    }
    mode.setBelongTags(tags);
    mode.setIsAddMaterial(flag(value("isHintFeed")));
    mode.setBuyUrl(modeText(value("buyUrl")));
}
