#include "devcloud/ModeEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/CloudRequest.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/PageEndpoints.h"
#include "devcloud/PictureEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace devcloud {

namespace {

// The service's categories of public modes.
constexpr qint64 basicType = 1;
// Seeded modes without tags get basicType and those with tags get recipeType; users' own modes get
// ownType instead.
constexpr qint64 recipeType = 2;

// Each drink or dish has its pictures at three sizes, "<name>-small.png" and
// so on; one's own modes get the "mode" ones.
const QString ownPicture = QStringLiteral("mode");
// One picture name for every tag; tags() turns it into an address when it answers.
const QString tagPicture = QStringLiteral("mode-tag.png");

// Stores the names "boil-small.png", "boil-medium.png" and "boil-large.png" for the base name
// "boil"; modeJson() later turns them into addresses.
void setPictures(QJsonObject &record, const QString &picture)
{
    record.insert("smallIconUrl", picture + QStringLiteral("-small.png"));
    record.insert("mediumIconUrl", picture + QStringLiteral("-medium.png"));
    record.insert("largeIconUrl", picture + QStringLiteral("-large.png"));
}

// The programme keys of a mode record with their empty values.
const QJsonObject emptyProgramme{
    {"soakTime", 0},      {"soakTem", 0},          {"isBoil", false},       {"boilLevel", 0},
    {"purifyTime", 0},    {"dechlorTime", 0},      {"stewTime", 0},         {"eachStewLevel", 0},
    {"eachStewTime", 0},  {"eachStewRestTime", 0}, {"isKeepWarm", false},   {"keepWarmTime", 0},
    {"targetTem", 0},     {"isHintFeed", false},
};

enum class ModeKind { Boil, KeepWarm, Dechlorinate, Soak, Stew, Warm, Coffee };

// Starts from emptyProgramme so that every record carries every programme key, then overrides the
// keys of the kind. Warm, for example, keeps isBoil false and boilLevel 0 but sets targetTem to
// 45.
QJsonObject programme(ModeKind kind)
{
    QJsonObject values = emptyProgramme;
    const auto set = [&values](std::initializer_list<std::pair<const char *, QJsonValue>> pairs) {
        for (const auto &[key, value] : pairs)
            values.insert(QLatin1String(key), value);
    };
    switch (kind) {
    case ModeKind::Boil:
        set({{"isBoil", true}, {"boilLevel", 2}, {"targetTem", 100}});
        break;
    case ModeKind::KeepWarm:
        set({{"isBoil", true}, {"boilLevel", 2}, {"targetTem", 60}, {"isKeepWarm", true}, {"keepWarmTime", 120}});
        break;
    case ModeKind::Dechlorinate:
        set({{"isBoil", true}, {"boilLevel", 2}, {"targetTem", 100}, {"dechlorTime", 3}, {"purifyTime", 2}});
        break;
    case ModeKind::Soak:
        set({{"isBoil", true}, {"boilLevel", 1}, {"targetTem", 85}, {"soakTime", 10}, {"soakTem", 85},
             {"isKeepWarm", true}, {"keepWarmTime", 30}, {"isHintFeed", true}});
        break;
    case ModeKind::Stew:
        set({{"isBoil", true}, {"boilLevel", 1}, {"targetTem", 100}, {"stewTime", 60}, {"eachStewLevel", 1},
             {"eachStewTime", 10}, {"eachStewRestTime", 5}, {"isKeepWarm", true}, {"keepWarmTime", 60},
             {"isHintFeed", true}});
        break;
    case ModeKind::Warm:
        set({{"targetTem", 45}, {"isKeepWarm", true}, {"keepWarmTime", 120}});
        break;
    case ModeKind::Coffee:
        set({{"isBoil", true}, {"boilLevel", 2}, {"targetTem", 92}});
        break;
    }
    return values;
}

// A parameter as the client sent it: JSON in a POST body, text in a query.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    // A JSON number goes through QJsonValue::toInteger, which yields 0 for a number that is not
    // whole.
    if (value.isDouble())
        return value.toInteger();
    bool ok = false;
    // A text must be a whole decimal number: "42" gives 42, while "", "4x" and a boolean give
    // none, because the isString check rejects non-text values even when they convert.
    const qint64 number = value.toString().toLongLong(&ok);
    return value.isString() && ok ? std::optional<qint64>(number) : std::nullopt;
}

QJsonObject parametersOf(const CloudRequest &request)
{
    // A POST body is read as a JSON object. Every other method reads the query, where all values
    // arrive as text, which is why integerOf() also parses strings.
    if (request.method == "POST")
        return request.json();
    QJsonObject params;
    // When a key repeats in the query, each insert replaces the earlier value, so the last one
    // wins.
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        params.insert(key, value);
    return params;
}

// The refusal of a request that lacks one of the required parameters
// (checked in order), or none.
std::optional<CloudReply> refusal(const QJsonObject &params,
                                  std::initializer_list<std::pair<const char *, ModeEndpoints::Rc>> required)
{
    // The first missing parameter decides the rc: privateModes without both userId and deviceType
    // answers NoCreator.
    for (const auto &[key, rc] : required) {
        const QJsonValue value = params.value(QLatin1String(key));
        // The rc also picks the kind of check. Only NoDeviceType and NoName need non-empty text;
        // every other rc needs an integer, so a new text parameter has to be added here.
        const bool text = rc == ModeEndpoints::NoDeviceType || rc == ModeEndpoints::NoName;
        if (text ? value.toString().isEmpty() : !integerOf(value))
            return CloudReply::rc(rc);
    }
    return std::nullopt;
}

// The success reply: rc 0 and one payload key, such as {"rc": 0, "modes": [...]}.
CloudReply ok(const char *key, const QJsonValue &value)
{
    return CloudReply::json({{QStringLiteral("rc"), 0}, {QLatin1String(key), value}});
}

} // namespace

// seed() runs before any route is registered, and it uses the cloud's pages and database, so both
// must be usable when ModeEndpoints is built.
ModeEndpoints::ModeEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    seed();

    // Each route is registered under "api/mode/" plus its path. The wrapper turns the request into
    // a parameter object first, so handlers never see the raw request.
    const auto route = [this, &cloud](const QByteArray &method, const QString &path, auto handler) {
        cloud.addRoute(method, QStringLiteral("api/mode/") + path,
                       [this, handler](const CloudRequest &request) { return handler(this, parametersOf(request)); });
    };
    using P = const QJsonObject &;
    route("GET", "taggroup/get", [](ModeEndpoints *self, P p) { return self->tagGroups(p); });
    route("GET", "tag/get", [](ModeEndpoints *self, P p) { return self->tags(p); });
    route("GET", "public/get", [](ModeEndpoints *self, P p) { return self->publicModes(p); });
    route("GET", "private/get", [](ModeEndpoints *self, P p) { return self->privateModes(p); });
    route("GET", "params/get", [](ModeEndpoints *self, P p) { return self->params(p); });
    // The favourite and common-use routes share marked() and setMark(); only the Mark value, which
    // is stored in the marks table's mark column, tells them apart.
    route("GET", "collect/get", [](ModeEndpoints *self, P p) { return self->marked(Favorite, p); });
    route("GET", "common-use/get", [](ModeEndpoints *self, P p) { return self->marked(Common, p); });
    route("POST", "collect/add", [](ModeEndpoints *self, P p) { return self->setMark(Favorite, true, p); });
    route("POST", "collect/delete", [](ModeEndpoints *self, P p) { return self->setMark(Favorite, false, p); });
    route("POST", "common-use/add", [](ModeEndpoints *self, P p) { return self->setMark(Common, true, p); });
    route("POST", "common-use/delete", [](ModeEndpoints *self, P p) { return self->setMark(Common, false, p); });
    route("POST", "private/add", [](ModeEndpoints *self, P p) { return self->addOwn(p); });
    route("POST", "private/update", [](ModeEndpoints *self, P p) { return self->updateOwn(p); });
    // Deletes only own modes; deleteOwn() answers NoMode for a seeded mode, because its owner is
    // 0.
    route("POST", "delete", [](ModeEndpoints *self, P p) { return self->deleteOwn(p); });
}

void ModeEndpoints::seed()
{
    // A public mode to build; its record is made by seed() from the programme of its kind.
    struct Seed
    {
        qint64 code;
        ModeKind kind;
        const char *name;
        const char *picture;
        // Index 0 to 6 selects from the model's seven tags in group order: three from the first
        // group, three from the second and one from the fourth.
        QList<int> tags;     // indices into the model's tags
        // An empty string means the mode has no purchase page.
        const char *buyPage; // a page of the stand-in, or none
    };
    struct Model
    {
        const char *type;
        QList<Seed> modes;
    };
    // The panel buttons' modes (Tirro models D2 to D5) come first; codes are
    // unique across models.
    const QList<Model> models{
        {"3402H", {{1, ModeKind::Boil, "烧水", "boil", {}, ""}, {2, ModeKind::KeepWarm, "保温", "keep-warm", {}, ""},
                   {3, ModeKind::Dechlorinate, "除氯", "dechlorinate", {}, ""}}},
        {"3461H", {{11, ModeKind::Boil, "烧水", "boil", {}, ""}, {12, ModeKind::KeepWarm, "保温", "keep-warm", {}, ""},
                   {13, ModeKind::Dechlorinate, "除氯", "dechlorinate", {}, ""}, {14, ModeKind::Warm, "温水冲奶", "milk", {}, ""},
                   {101, ModeKind::Soak, "花草茶", "flower-tea", {0, 3}, ""},
                   {102, ModeKind::Stew, "红枣茶", "date-tea", {0, 4}, ""}}},
        {"3433H", {{31, ModeKind::Boil, "烧水", "boil", {}, ""}, {32, ModeKind::KeepWarm, "保温", "keep-warm", {}, ""},
                   {33, ModeKind::Dechlorinate, "除氯", "dechlorinate", {}, ""},
                   {34, ModeKind::Soak, "花草茶", "flower-tea", {0, 3}, ""},
                   {35, ModeKind::Stew, "养生粥", "porridge", {1, 4}, ""}, {36, ModeKind::Stew, "炖汤", "soup", {2, 5}, ""},
                   {37, ModeKind::Warm, "温奶", "milk", {}, ""},
                   {301, ModeKind::Stew, "银耳莲子羹", "sweet-soup", {0, 1, 5, 6}, "shop/yiner.html"},
                   {302, ModeKind::Soak, "红枣枸杞茶", "date-tea", {0, 3}, "shop/hongzao.html"},
                   {303, ModeKind::Stew, "绿豆汤", "soup", {2, 4, 6}, ""},
                   {304, ModeKind::Soak, "菊花茶", "flower-tea", {2, 3}, ""}}},
        {"3448H", {{21, ModeKind::Boil, "烧水", "boil", {}, ""}, {22, ModeKind::KeepWarm, "保温", "keep-warm", {}, ""},
                   {23, ModeKind::Dechlorinate, "除氯", "dechlorinate", {}, ""}, {24, ModeKind::Warm, "温奶", "milk", {}, ""},
                   {201, ModeKind::Warm, "蜂蜜水", "honey", {0}, ""}, {202, ModeKind::Soak, "柠檬茶", "lemon-tea", {0, 3}, ""}}},
        {"3417H", {{41, ModeKind::Boil, "烧水", "boil", {}, ""}, {42, ModeKind::KeepWarm, "保温", "keep-warm", {}, ""},
                   {43, ModeKind::Dechlorinate, "除氯", "dechlorinate", {}, ""}, {44, ModeKind::Soak, "泡茶", "tea", {3}, ""},
                   {401, ModeKind::Coffee, "手冲咖啡", "coffee", {6}, "shop/coffee.html"}}},
    };
    // The recipes' purchase pages: what goes into them.
    const QList<std::pair<const char *, PageEndpoints::Page>> buyPages{
        {"shop/yiner.html",
         {QStringLiteral("银耳莲子羹食材包"), QStringLiteral("sweet-soup-large.png"),
          {QStringLiteral("银耳、莲子、红枣、冰糖，一包正好一壶。"), QStringLiteral("价格：￥29.9")},
          QStringLiteral("立即购买"), QStringLiteral("mall/order.html")}},
        {"shop/hongzao.html",
         {QStringLiteral("红枣枸杞茶包"), QStringLiteral("date-tea-large.png"),
          {QStringLiteral("新疆红枣与宁夏枸杞，每袋一壶。"), QStringLiteral("价格：￥19.9")},
          QStringLiteral("立即购买"), QStringLiteral("mall/order.html")}},
        {"shop/coffee.html",
         {QStringLiteral("手冲咖啡豆"), QStringLiteral("coffee-large.png"),
          {QStringLiteral("中度烘焙，九十二度的水冲出果香。"), QStringLiteral("价格：￥68")},
          QStringLiteral("立即购买"), QStringLiteral("mall/order.html")}},
    };
    // Registers each purchase page under its relative name; modeJson() later turns a mode's buyUrl
    // name into that page's address.
    for (const auto &[name, page] : buyPages)
        m_cloud.pages().add(QString::fromLatin1(name), page);
    // The same classification for every model: two groups of tabs with
    // tags, one tab without tags, and a group that is not a tab.
    struct GroupSeed
    {
        const char *name;
        const char *description;
        // Copied into each TagGroup's type: 1 for the three tab groups and 2 for the group that is
        // not a tab, as the seed comment above says.
        qint64 type;
        QList<const char *> tags;
    };
    const QList<GroupSeed> groups{
        {"功效", "按功效挑选", 1, {"养颜", "安神", "清热"}},
        {"食材", "按食材挑选", 1, {"花茶", "五谷", "汤羹"}},
        {"节日", "节日特饮", 1, {}},
        {"推荐", "当季推荐", 2, {"当季"}},
    };

    // Both counters run across all models, so ids are unique: five models with four groups give
    // groups 1 to 20, and seven tags each give tags 1 to 35. The second model, 3461H, gets groups
    // 5 to 8 and tags 8 to 14.
    qint64 groupId = 1;
    qint64 tagId = 1;
    for (const Model &model : models) {
        const QString type = QString::fromLatin1(model.type);
        // Filled afresh for each model, so that a Seed's tag indices refer to this model's tags
        // only.
        QList<qint64> tagIds;
        for (const GroupSeed &group : groups) {
            m_groups.append({groupId, type, QString::fromUtf8(group.name), QString::fromUtf8(group.description),
                             group.type});
            for (const char *tag : group.tags) {
                m_tags.append({tagId, groupId, QString::fromUtf8(tag), QString::fromUtf8(tag) + QStringLiteral("类")});
                tagIds.append(tagId++);
            }
            ++groupId;
        }
        for (const Seed &seed : model.modes) {
            // A mode without tags is basic, with no subscription time "--:--"; a recipe gets
            // "07:30".
            const bool basic = seed.tags.isEmpty();
            QJsonObject record = programme(seed.kind);
            QJsonArray tags;
            for (const int index : seed.tags)
                tags.append(tagIds.at(index));
            const QString name = QString::fromUtf8(seed.name);
            record.insert("code", seed.code);
            record.insert("name", name);
            record.insert("deviceType", type);
            setPictures(record, QString::fromLatin1(seed.picture));
            record.insert("type", basic ? basicType : recipeType);
            record.insert("subcribeTime", basic ? QStringLiteral("--:--") : QStringLiteral("07:30"));
            record.insert("description", name + QStringLiteral("，一键完成"));
            record.insert("detail", QStringLiteral("<p>") + name + QStringLiteral("</p>"));
            record.insert("modeTags", tags);
            record.insert("buyUrl", QString::fromLatin1(seed.buyPage));
            // Owner 0 marks a public mode: modesOf(), setMark(), updateOwn() and deleteOwn() all
            // test it.
            m_modes.append({seed.code, 0, record});
        }
    }

    // The demo own modes and marks are added only when the database reports itself new, so a
    // database that is kept does not receive them again.
    if (m_cloud.database().isNew())
        seedOwn();
}

void ModeEndpoints::seedOwn()
{
    // The demo users' own modes: a copy of a public programme under a name of their own.
    const auto own = [this](qint64 owner, const char *type, qint64 basedOn, const char *name) {
        // basedOn must be a seeded code, since find() is dereferenced unchecked; the copy keeps
        // that mode's programme, pictures, description and subscription time.
        Mode mode = *find(basedOn);
        // A fresh code from the database's "own mode" counter, which starts at firstOwnCode.
        mode.code = m_cloud.database().next(QStringLiteral("own mode"), firstOwnCode);
        mode.ownerId = owner;
        mode.record.insert("code", mode.code);
        mode.record.insert("name", QString::fromUtf8(name));
        mode.record.insert("deviceType", QString::fromLatin1(type));
        mode.record.insert("type", ownType);
        mode.record.insert("modeTags", QJsonArray());
        mode.record.insert("buyUrl", QString());
        insertOwn(mode);
        return mode.code;
    };
    // The codes of these two are kept because the marks below refer to them.
    const qint64 myTea = own(DeviceEndpoints::demoUser, "3433H", 34, "我的花茶");
    const qint64 weekendSoup = own(DeviceEndpoints::demoUser, "3433H", 36, "周末炖汤");
    own(DeviceEndpoints::demoUser, "3461H", 14, "温水");
    own(DeviceEndpoints::otherDemoUser, "3433H", 35, "妈妈的粥");

    // Marks are inserted in list order, and marked() reads them by rowid, so this order is the
    // order they are returned in.
    const auto mark = [this](Mark mark, qint64 user, const QList<qint64> &codes) {
        for (const qint64 code : codes)
            m_cloud.database().exec("INSERT INTO marks (mark, user_id, code) VALUES (?, ?, ?)", {mark, user, code});
    };
    // Code 12 belongs to 3461H, so a 3433H listing of these favourites returns 34, 302 and myTea
    // only.
    mark(Favorite, DeviceEndpoints::demoUser, {34, 302, myTea, 12});
    mark(Favorite, DeviceEndpoints::otherDemoUser, {35});
    mark(Common, DeviceEndpoints::demoUser, {31, 301, weekendSoup});
    mark(Common, DeviceEndpoints::otherDemoUser, {36});
}

// Looks in the seeded modes first, whose owner is 0, and then in own_modes; it returns a copy, so
// a caller's changes stay local until insertOwn().
std::optional<ModeEndpoints::Mode> ModeEndpoints::find(qint64 code) const
{
    for (const Mode &mode : m_modes) {
        if (mode.code == code)
            return mode;
    }
    QSqlQuery row = m_cloud.database().exec("SELECT owner_id, record FROM own_modes WHERE code = ?", {code});
    if (!row.next())
        return std::nullopt;
    // The record is stored as compact JSON text and parsed back here.
    return Mode{code, row.value(0).toLongLong(), QJsonDocument::fromJson(row.value(1).toByteArray()).object()};
}

void ModeEndpoints::insertOwn(const Mode &mode)
{
    // Used both for new modes and by updateOwn() to write back an existing code. The device_type
    // column copies the record's deviceType so that modesOf() can filter in SQL.
    m_cloud.database().exec("INSERT OR REPLACE INTO own_modes (code, owner_id, device_type, record) VALUES (?, ?, ?, ?)",
                            {mode.code, mode.ownerId, mode.record.value("deviceType").toString(),
                             QJsonDocument(mode.record).toJson(QJsonDocument::Compact)});
}

// Changes only the returned copy; the stored record keeps plain names. "boil-small.png" becomes
// the pictures' address for that name, while a value already containing "://" is kept as it is.
QJsonObject ModeEndpoints::modeJson(const Mode &mode) const
{
    QJsonObject record = mode.record;
    for (const char *key : {"smallIconUrl", "mediumIconUrl", "largeIconUrl"}) {
        const QString value = record.value(QLatin1String(key)).toString();
        // Seeded modes and new own modes name a picture of the stand-in;
        // an own mode's change may have set any address.
        if (!value.contains(QLatin1String("://")))
            record.insert(QLatin1String(key), m_cloud.pictures().url(value).toString());
    }
    // A recipe's purchase page is one of the stand-in's.
    const QString buyPage = record.value("buyUrl").toString();
    // An empty buyUrl, as every own mode and most seeded modes have, stays empty.
    if (!buyPage.isEmpty() && !buyPage.contains(QLatin1String("://")))
        record.insert("buyUrl", m_cloud.pages().url(buyPage).toString());
    return record;
}

CloudReply ModeEndpoints::tagGroups(const QJsonObject &params) const
{
    // Every listing route requires deviceType; the others also need userId.
    if (const auto refused = refusal(params, {{"deviceType", NoDeviceType}}))
        return *refused;
    const QString type = params.value("deviceType").toString();
    QJsonArray groups;
    for (const TagGroup &group : m_groups) {
        if (group.deviceType == type)
            groups.append(QJsonObject{{"id", group.id},
                                      {"name", group.name},
                                      {"deviceType", group.deviceType},
                                      {"description", group.description},
                                      {"type", group.type}});
    }
    return ok("modeTagGroups", groups);
}

CloudReply ModeEndpoints::tags(const QJsonObject &params) const
{
    if (const auto refused = refusal(params, {{"deviceType", NoDeviceType}}))
        return *refused;
    const QString type = params.value("deviceType").toString();
    QJsonArray tags;
    for (const Tag &tag : m_tags) {
        // A tag has no device type of its own; it takes the type of its group, found by a linear
        // search of m_groups.
        const auto group = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                        [&tag](const TagGroup &candidate) { return candidate.id == tag.group; });
        if (group != m_groups.cend() && group->deviceType == type)
            tags.append(QJsonObject{{"id", tag.id},
                                    {"name", tag.name},
                                    {"iconUrl", m_cloud.pictures().url(tagPicture).toString()},
                                    {"description", tag.description},
                                    {"modeTagGroup", tag.group}});
    }
    return ok("modeTags", tags);
}

CloudReply ModeEndpoints::publicModes(const QJsonObject &params) const
{
    if (const auto refused = refusal(params, {{"deviceType", NoDeviceType}}))
        return *refused;
    return ok("modes", modesOf(params.value("deviceType").toString(), 0));
}

CloudReply ModeEndpoints::privateModes(const QJsonObject &params) const
{
    if (const auto refused = refusal(params, {{"userId", NoCreator}, {"deviceType", NoDeviceType}}))
        return *refused;
    // The dereference holds because refusal() has already checked that userId parses.
    return ok("modes", modesOf(params.value("deviceType").toString(), *integerOf(params.value("userId"))));
}

QJsonArray ModeEndpoints::modesOf(const QString &type, qint64 ownerId) const
{
    QJsonArray modes;
    // Owner 0 lists the seeded modes from memory in seed order; any other owner reads own_modes
    // sorted by code. private/get with userId 0 therefore returns the public list.
    if (ownerId == 0) {
        for (const Mode &mode : m_modes) {
            if (mode.record.value("deviceType").toString() == type)
                modes.append(modeJson(mode));
        }
        return modes;
    }
    QSqlQuery rows = m_cloud.database().exec(
        "SELECT code, record FROM own_modes WHERE owner_id = ? AND device_type = ? ORDER BY code", {ownerId, type});
    while (rows.next()) {
        modes.append(modeJson(
            {rows.value(0).toLongLong(), ownerId, QJsonDocument::fromJson(rows.value(1).toByteArray()).object()}));
    }
    return modes;
}

CloudReply ModeEndpoints::params(const QJsonObject &params) const
{
    if (const auto refused = refusal(params, {{"modeCode", NoModeCode}}))
        return *refused;
    // An unknown code, public or own, answers NoMode.
    const std::optional<Mode> mode = find(*integerOf(params.value("modeCode")));
    return mode ? ok("mode", modeJson(*mode)) : CloudReply::rc(NoMode);
}

CloudReply ModeEndpoints::marked(Mark mark, const QJsonObject &params) const
{
    if (const auto refused = refusal(params, {{"userId", NoCreator}, {"deviceType", NoDeviceType}}))
        return *refused;
    const qint64 user = *integerOf(params.value("userId"));
    const QString type = params.value("deviceType").toString();
    QJsonArray codes;
    // rowid order is insertion order; together with setMark()'s delete-then-insert it puts the
    // newest mark last.
    QSqlQuery rows = m_cloud.database().exec("SELECT code FROM marks WHERE mark = ? AND user_id = ? ORDER BY rowid",
                                             {mark, user});
    while (rows.next()) {
        const qint64 code = rows.value(0).toLongLong();
        const std::optional<Mode> mode = find(code);
        // A mark whose mode has since gone, or whose mode is for another device type, is skipped,
        // not returned.
        if (mode && mode->record.value("deviceType").toString() == type)
            codes.append(code);
    }
    return ok("modes", codes);
}

CloudReply ModeEndpoints::setMark(Mark mark, bool on, const QJsonObject &params)
{
    if (const auto refused = refusal(params, {{"userId", NoCreator}, {"modeCode", NoModeCode}}))
        return *refused;
    const qint64 user = *integerOf(params.value("userId"));
    const qint64 code = *integerOf(params.value("modeCode"));
    const std::optional<Mode> mode = find(code);
    // Anyone may mark a public mode (owner 0); an own mode may be marked only by its owner.
    if (!mode || (mode->ownerId != 0 && mode->ownerId != user))
        return CloudReply::rc(NoMode);
    // A mark set again moves to the end: the newest last.
    const CloudDatabase &db = m_cloud.database();
    // Deleting first keeps at most one row per mark, user and code, and moves a re-added mark to
    // the end. Turning off a mark that does not exist still answers rc 0.
    db.exec("DELETE FROM marks WHERE mark = ? AND user_id = ? AND code = ?", {mark, user, code});
    if (on)
        db.exec("INSERT INTO marks (mark, user_id, code) VALUES (?, ?, ?)", {mark, user, code});
    return CloudReply::json({{"rc", 0}});
}

CloudReply ModeEndpoints::addOwn(const QJsonObject &params)
{
    if (const auto refused =
            refusal(params, {{"userId", NoCreator}, {"name", NoName}, {"deviceType", NoDeviceType}}))
        return *refused;
    const QString name = params.value("name").toString();
    const QString type = params.value("deviceType").toString();
    Mode mode;
    mode.code = m_cloud.database().next(QStringLiteral("own mode"), firstOwnCode);
    mode.ownerId = *integerOf(params.value("userId"));
    // Only programme keys are taken from the request, and their values are stored as sent, without
    // any type check; other keys are ignored.
    mode.record = emptyProgramme;
    for (auto it = emptyProgramme.constBegin(); it != emptyProgramme.constEnd(); ++it) {
        if (params.contains(it.key()))
            mode.record.insert(it.key(), params.value(it.key()));
    }
    mode.record.insert("code", mode.code);
    mode.record.insert("name", name);
    mode.record.insert("deviceType", type);
    mode.record.insert("type", ownType);
    // A subscription time that is missing or not text becomes "--:--".
    mode.record.insert("subcribeTime", params.value("subcribeTime").toString(QStringLiteral("--:--")));
    // Every new own mode shows the same "mode-small.png", "mode-medium.png" and "mode-large.png"
    // pictures.
    setPictures(mode.record, ownPicture);
    mode.record.insert("description", QString());
    mode.record.insert("detail", QString());
    mode.record.insert("modeTags", QJsonArray());
    mode.record.insert("buyUrl", QString());
    insertOwn(mode);
    return ok("modeCode", mode.code);
}

CloudReply ModeEndpoints::updateOwn(const QJsonObject &params)
{
    if (const auto refused = refusal(params, {{"userId", NoCreator}, {"code", NoModeCode}}))
        return *refused;
    const qint64 user = *integerOf(params.value("userId"));
    const qint64 code = *integerOf(params.value("code"));
    std::optional<Mode> mode = find(code);
    if (!mode || mode->ownerId != user)
        return CloudReply::rc(NoMode);
    // A "type" that is present must be ownType: a missing or non-numeric value compares as none,
    // which differs from ownType and answers BadModeType.
    if (params.contains("type") && integerOf(params.value("type")) != ownType)
        return CloudReply::rc(BadModeType);
    // A name that is present but empty is refused; a missing name keeps the old one.
    if (params.contains("name") && params.value("name").toString().isEmpty())
        return CloudReply::rc(NoName);
    // What may change: the programme keys except isHintFeed, plus name, subcribeTime, smallIconUrl
    // and largeIconUrl. code, deviceType, type and mediumIconUrl keep their stored values.
    QStringList changeable = emptyProgramme.keys();
    changeable.removeAll(QStringLiteral("isHintFeed"));
    changeable << QStringLiteral("name") << QStringLiteral("subcribeTime") << QStringLiteral("smallIconUrl")
               << QStringLiteral("largeIconUrl");
    for (const QString &key : std::as_const(changeable)) {
        if (params.contains(key))
            mode->record.insert(key, params.value(key));
    }
    // Writes the whole merged record back under the same code.
    insertOwn(*mode);
    return CloudReply::json({{"rc", 0}});
}

CloudReply ModeEndpoints::deleteOwn(const QJsonObject &params)
{
    if (const auto refused = refusal(params, {{"userId", NoCreator}, {"modeCode", NoModeCode}}))
        return *refused;
    const qint64 user = *integerOf(params.value("userId"));
    const qint64 code = *integerOf(params.value("modeCode"));
    const std::optional<Mode> mode = find(code);
    if (!mode || mode->ownerId != user)
        return CloudReply::rc(NoMode);
    // Removes the mode and then every user's marks on its code, so marked() no longer meets it.
    m_cloud.database().exec("DELETE FROM own_modes WHERE code = ?", {code});
    m_cloud.database().exec("DELETE FROM marks WHERE code = ?", {code});
    return CloudReply::json({{"rc", 0}});
}

} // namespace devcloud
