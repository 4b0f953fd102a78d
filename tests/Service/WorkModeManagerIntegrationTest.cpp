// The work-mode catalogue against the REST stand-in: loads per kettle type,
// lookups, own modes and the change of signed-in user. Tests that change
// the stand-in's own modes or marks do so as users of their own.
#include "Service/WorkModeManager.h"

#include "Platform/HttpClient.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/ModeEndpoints.h"
#include "devcloud/PictureEndpoints.h"
#include "support/EventLoop.h"
#include "support/ModeCatalogueCloud.h"

#include <QJsonArray>

namespace {

using devcloud::DeviceEndpoints;
using devcloud::ModeEndpoints;

// The seeded type whose tag groups, public library and demo users' own modes and marks the
// expectations below spell out.
const QString kettle = QStringLiteral("3433H");
const qint64 myTea = ModeEndpoints::firstOwnCode;         // demo user's own 我的花茶
const qint64 weekendSoup = ModeEndpoints::firstOwnCode + 1; // demo user's own 周末炖汤
// Three past myTea; it belongs to otherDemoUser, whose id shows as 1001 in the queries below.
const qint64 mothersPorridge = ModeEndpoints::firstOwnCode + 3; // the other demo user's own

// Flattens modes to their codes for comparison, with -1 for a mode without a code, so a missing
// code shows in the diff instead of failing to dereference.
QList<qint64> codes(const QList<WorkModePtr> &modes)
{
    QList<qint64> codes;
    for (const WorkModePtr &mode : modes)
        codes.append(mode->code().value_or(-1));
    return codes;
}

// A list the catalogue does not hold (nullopt) becomes {-1}, distinct from an empty list, so tests
// tell "not held" from "held, none".
QList<qint64> codes(const std::optional<QList<WorkModePtr>> &modes)
{
    return modes ? codes(*modes) : QList<qint64>{-1};
}

class WorkModeCatalogueTest : public ModeCatalogueCloud
{
protected:
    // Runs the whole load of one type, four reads and then the marks, and fails the test unless it
    // emits exactly one true.
    void load(const QString &type = kettle)
    {
        const auto loaded = run(catalogue().rac_readInitialModesByKettleType(type));
        ASSERT_EQ(loaded.values(), QList<bool>{true});
    }

    // An own mode as an editor fills it in.
    static WorkModePtr ownMode(const QString &name)
    {
        const WorkModePtr mode = WorkMode::create();
        mode->setName(name);
        mode->setBelongKettleType(kettle);
        mode->setIsBoil(true);
        // Sent as boilLevel in the add body.
        mode->setBoilPower(2);
        mode->setTargetTemp(92);
        // Left empty so the add test can see it come back as 0 from the read-back.
        mode->setSoakTime(std::nullopt);
        mode->setStewWorkPower(1);
        // Set here but never sent, so the read-back after an add turns it false.
        mode->setIsAddMaterial(true);
        // Sent as subcribeTime in the add body.
        mode->setAbsOrderTime(QStringLiteral("07:15"));
        return mode;
    }

    // Only records a failure instead of stopping, and returns the mode so the test goes on with
    // the code the service wrote into it.
    WorkModePtr added(const QString &name)
    {
        const WorkModePtr mode = ownMode(name);
        EXPECT_EQ(run(catalogue().rac_addPrivateMode(mode)).values(), QList<bool>{true});
        return mode;
    }

    // Linear search by name; a missing group adds a test failure and returns a default-constructed
    // group.
    static ModeTagGroup group(const QList<ModeTagGroup> &groups, const QString &name)
    {
        for (const ModeTagGroup &group : groups) {
            if (group.name() == name)
                return group;
        }
        ADD_FAILURE() << "no group " << name.toStdString();
        return {};
    }
};

TEST_F(WorkModeCatalogueTest, ATypeTheRegistryReportsIsReadAndAnnounced)
{
    start();
    // The type reaches the catalogue as one the registry newly meets after start().
    addKettleType(kettle);
    ASSERT_TRUE(waitForAnnouncement(kettle));
    EXPECT_EQ(announced(), QStringList{kettle});

    // The four reads at once, the marks only after all four had answered.
    const QList<devcloud::CloudRequest> requests = cloud().requests();
    QStringList paths;
    for (const devcloud::CloudRequest &request : requests) {
        paths.append(request.path);
        EXPECT_EQ(request.method, "GET");
    }
    // Four loads plus two mark lists with no repeats; each half is compared as a set, since its
    // requests may go out in any order.
    ASSERT_EQ(paths.size(), 6);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.begin() + 4),
              QSet<QString>(loadPaths.begin(), loadPaths.begin() + 4));
    EXPECT_EQ(QSet<QString>(paths.begin() + 4, paths.end()), QSet<QString>(loadPaths.begin() + 4, loadPaths.end()));
    for (const devcloud::CloudRequest &request : requests) {
        // Tag and public reads are shared by all users, so only the own-mode and two mark reads
        // carry userId, 1000 being the user signed in by default.
        const bool forTheUser = !request.path.contains("tag") && !request.path.contains("public");
        EXPECT_EQ(request.rawQuery, forTheUser ? "deviceType=3433H&userId=1000" : "deviceType=3433H")
            << request.path.toStdString();
    }

    const std::optional<QList<ModeTagGroup>> groups = catalogue().modeTagGroupsOfKettleType(kettle);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 4);
    QList<qint64> types;
    for (const ModeTagGroup &group : *groups) {
        types.append(group.type().value_or(-1));
        EXPECT_EQ(group.deviceTypeName(), kettle);
        EXPECT_TRUE(group.ide());
    }
    // Three groups of type 1 and one of type 2, each carrying the kettle type and an id.
    EXPECT_EQ(types, (QList<qint64>{1, 1, 1, 2}));
    const ModeTagGroup ingredients = group(*groups, "食材");
    EXPECT_EQ(ingredients.notes(), "按食材挑选");
    // Tags are asked for per group; each tag's modeTagGroupId links it back to the group's ide.
    const QList<ModeTag> tags = catalogue().modeTagsOfKettleTypeInTagGroups(kettle, ingredients);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags.first().name(), "花茶");
    EXPECT_EQ(tags.first().modeTagGroupId(), ingredients.ide());
    EXPECT_EQ(tags.first().iconUrl(), cloud().pictures().url("mode-tag.png").toString());
    // A group with no tags gives an empty list, not a failure.
    EXPECT_TRUE(catalogue().modeTagsOfKettleTypeInTagGroups(kettle, group(*groups, "节日")).isEmpty());

    EXPECT_EQ(codes(catalogue().publicModesOfKettleType(kettle)),
              (QList<qint64>{31, 32, 33, 34, 35, 36, 37, 301, 302, 303, 304}));
    EXPECT_EQ(codes(catalogue().privateModesOfKettleType(kettle)), (QList<qint64>{myTea, weekendSoup}));
    // Mark lists mix public and own codes, so marks are applied to both kinds of mode.
    EXPECT_EQ(codes(catalogue().favoriteModesOfKettleType(kettle)), (QList<qint64>{34, 302, myTea}));
    EXPECT_EQ(codes(catalogue().commonModesOfKettleType(kettle)), (QList<qint64>{31, 301, weekendSoup}));

    // Mode 301 checks the parse of a real reply, icon URLs on the picture endpoints included.
    const WorkModePtr recipe = catalogue().modeByCodeOfKettleType(301, kettle);
    ASSERT_TRUE(recipe);
    EXPECT_EQ(recipe->name(), "银耳莲子羹");
    EXPECT_EQ(recipe->pinyin(), "YELZG");
    EXPECT_EQ(recipe->smallIconUrl(), cloud().pictures().url("mode-small.png").toString());
    EXPECT_EQ(recipe->medialIconUrl(), cloud().pictures().url("mode-medium.png").toString());
    EXPECT_EQ(recipe->largeIconUrl(), cloud().pictures().url("mode-large.png").toString());
    EXPECT_EQ(recipe->type(), 2);
    EXPECT_EQ(recipe->defaultOrderTime(), "07:30");
    EXPECT_EQ(recipe->buyUrl(), "http://127.0.0.1/shop/yiner");
    EXPECT_EQ(recipe->stewTime(), 60.0);
    EXPECT_EQ(recipe->stewWorkPower(), 1);
    EXPECT_EQ(recipe->stewWorkTime(), 10.0);
    EXPECT_EQ(recipe->stewStopTime(), 5.0);
    EXPECT_TRUE(recipe->isAddMaterial());
    EXPECT_EQ(recipe->belongTags().size(), 4);
    const WorkModePtr own = catalogue().modeByCodeOfKettleType(myTea, kettle);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->type(), WorkMode::customType);
    EXPECT_EQ(own->name(), "我的花茶");
}

TEST_F(WorkModeCatalogueTest, TypesMetBeforeTheStartAreReadAndNoneIsMissedWhileTheyAreAsked)
{
    // The registry meets a type while the catalogue asks what it has met.
    m_knownTypes = [this] {
        // Runs while the catalogue asks for the types met so far: 3461H is met in the meantime,
        // and the catalogue must still catch it although the returned list names only 3433H.
        addKettleType(QStringLiteral("3461H"));
        return QStringList{kettle};
    };
    start();
    ASSERT_TRUE(waitForAnnouncement(kettle));
    ASSERT_TRUE(waitForAnnouncement(QStringLiteral("3461H")));
    // Exactly one public read per type: neither type is read twice or missed.
    EXPECT_EQ(cloud().requestsTo("api/mode/public/get").size(), 2);
    EXPECT_EQ(codes(catalogue().publicModesOfKettleType(QStringLiteral("3461H"))),
              (QList<qint64>{11, 12, 13, 14, 101, 102}));
    EXPECT_EQ(codes(catalogue().favoriteModesOfKettleType(QStringLiteral("3461H"))), QList<qint64>{12});
}

TEST_F(WorkModeCatalogueTest, ARefusedReadKeepsWhatTheOthersStoredAndReadsNoMarks)
{
    struct Case
    {
        QString refused;
        QString type;
    };
    // Each case refuses one of the four reads, on a different type, so lists stored by earlier
    // cases do not mask this one.
    const QList<Case> cases{
        {"api/mode/taggroup/get", "3433H"},
        {"api/mode/tag/get", "3461H"},
        {"api/mode/public/get", "3448H"},
        {"api/mode/private/get", "3417H"},
    };
    for (const Case &c : cases) {
        cloud().clearRequests();
        // forceRc keeps the HTTP reply successful but with rc 1, which counts as a refusal, not a
        // transport error.
        cloud().forceRc(c.refused, 1);
        const auto load = run(catalogue().rac_readInitialModesByKettleType(c.type));
        EXPECT_EQ(load.values(), QList<bool>{false}) << c.refused.toStdString();
        EXPECT_TRUE(load.completed());
        // Only the four reads go out: a refused load reads no mark lists.
        EXPECT_EQ(cloud().requests().size(), 4) << c.refused.toStdString();

        const auto groups = catalogue().modeTagGroupsOfKettleType(c.type);
        // The refused list stays unheld while the other three are stored.
        EXPECT_EQ(groups.has_value(), c.refused != "api/mode/taggroup/get") << c.refused.toStdString();
        if (groups) {
            qsizetype tags = 0;
            for (const ModeTagGroup &group : *groups)
                tags += catalogue().modeTagsOfKettleTypeInTagGroups(c.type, group).size();
            EXPECT_EQ(tags > 0, c.refused != "api/mode/tag/get") << c.refused.toStdString();
        }
        EXPECT_EQ(catalogue().publicModesOfKettleType(c.type).has_value(), c.refused != "api/mode/public/get");
        EXPECT_EQ(catalogue().privateModesOfKettleType(c.type).has_value(), c.refused != "api/mode/private/get");
    }
    // No type is announced when any of its four reads is refused.
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(WorkModeCatalogueTest, TheAnnouncementComesWhateverTheMarkListsAnswer)
{
    // rc 2001 on the favourite list: the load announces the type yet emits false.
    cloud().forceRc("api/mode/collect/get", 2001);
    // A code the catalogue does not hold is passed over.
    cloud().replyWith("api/mode/common-use/get",
                      devcloud::CloudReply::json({{"rc", 0}, {"modes", QJsonArray{999999, 31}}}));
    const auto load = run(catalogue().rac_readInitialModesByKettleType(kettle));
    EXPECT_EQ(load.values(), QList<bool>{false});
    EXPECT_EQ(announced(), QStringList{kettle});
    // A refused favourite list leaves no favourites.
    EXPECT_TRUE(catalogue().favoriteModesOfKettleType(kettle).isEmpty());
    EXPECT_EQ(codes(catalogue().commonModesOfKettleType(kettle)), QList<qint64>{31});
}

TEST_F(WorkModeCatalogueTest, ATransportFailureEndsTheLoadWithItsErrorAndAnnouncesNothing)
{
    // One failure among the loads and one among the mark reads; each ends the signal with a
    // BadStatus error and no value.
    for (const char *path : {"api/mode/public/get", "api/mode/common-use/get"}) {
        cloud().replyWith(path, {500, "text/plain", "down", {}});
        const auto load = run(catalogue().rac_readInitialModesByKettleType(kettle));
        EXPECT_TRUE(load.values().isEmpty()) << path;
        ASSERT_TRUE(load.error()) << path;
        EXPECT_EQ(load.error()->domain, HttpClient::ErrorDomain);
        EXPECT_EQ(load.error()->code, HttpClient::BadStatus);
    }
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(WorkModeCatalogueTest, LookupsAnswerInTheirDocumentedOrder)
{
    // The own list names a public code too: the public mode is found first.
    QJsonObject twin{{"code", 34}, {"name", "同号"}, {"deviceType", "3433H"}, {"type", 3}};
    // The own list's only mode reuses public code 34.
    cloud().replyWith("api/mode/private/get",
                      devcloud::CloudReply::json({{"rc", 0}, {"modes", QJsonArray{twin}}}));
    load();
    // Public modes are searched before own ones.
    EXPECT_EQ(catalogue().modeByCodeOfKettleType(34, kettle)->name(), "花草茶");
    EXPECT_EQ(catalogue().privateModesOfKettleType(kettle)->first()->name(), "同号");
    // No code, an unknown code, or a known code under another type each find nothing.
    EXPECT_FALSE(catalogue().modeByCodeOfKettleType(std::nullopt, kettle));
    EXPECT_FALSE(catalogue().modeByCodeOfKettleType(999999, kettle));
    EXPECT_FALSE(catalogue().modeByCodeOfKettleType(34, QStringLiteral("3461H")));

    // Modes carrying a tag: public ones only, in library order.
    const ModeTagGroup ingredients = group(*catalogue().modeTagGroupsOfKettleType(kettle), "食材");
    const ModeTag flowerTea = catalogue().modeTagsOfKettleTypeInTagGroups(kettle, ingredients).first();
    // Only public modes are matched by tag, in library order; own modes are not.
    EXPECT_EQ(codes(catalogue().modesWithTagOfKettleType(flowerTea, kettle)), (QList<qint64>{34, 302, 304}));
    // The returned lists are the catalogue's objects.
    EXPECT_EQ(catalogue().modesWithTagOfKettleType(flowerTea, kettle).first(),
              catalogue().modeByCodeOfKettleType(34, kettle));
}

TEST_F(WorkModeCatalogueTest, AnOwnModeIsAddedWithTheServicesCodeAndReadBack)
{
    signIn(7001);
    load();
    // User 7001 has no own modes, so after the load the list is held but empty.
    EXPECT_EQ(codes(catalogue().privateModesOfKettleType(kettle)), QList<qint64>{});
    const WorkModePtr mode = added(QStringLiteral("我的咖啡"));

    const QJsonObject body = cloud().requestsTo("api/mode/private/add").value(0).json();
    // Name, appointment time, flags, temperatures, levels and times go by the service's keys,
    // unset ones as 0; no code, type, icon or isAddMaterial is sent.
    EXPECT_EQ(body, (QJsonObject{{"userId", 7001}, {"deviceType", "3433H"}, {"name", "我的咖啡"},
                                 {"subcribeTime", "07:15"}, {"isBoil", true}, {"isKeepWarm", false},
                                 {"targetTem", 92}, {"purifyTime", 0}, {"dechlorTime", 0}, {"soakTem", 0},
                                 {"boilLevel", 2}, {"stewTime", 0}, {"eachStewTime", 0}, {"eachStewRestTime", 0},
                                 {"keepWarmTime", 0}, {"eachStewLevel", 1}}));

    // The code is the service's (past the signed 32-bit range) and the
    // record is read back.
    ASSERT_TRUE(mode->code());
    // Past INT32_MAX, so codes must be carried as 64-bit all the way.
    EXPECT_GT(*mode->code(), qint64(INT32_MAX));
    // After the add, the mode's parameters are read back by the new code.
    EXPECT_EQ(cloud().requestsTo("api/mode/params/get").value(0).rawQuery,
              "modeCode=" + QByteArray::number(*mode->code()));
    // type, icon and soakTime come from that read-back, not from what the editor set.
    EXPECT_EQ(mode->type(), WorkMode::customType);
    EXPECT_EQ(mode->smallIconUrl(), cloud().pictures().url("mode-small.png").toString());
    EXPECT_EQ(mode->soakTime(), 0.0);
    EXPECT_FALSE(mode->isAddMaterial()); // the service is not told
    // Recomputed from the new name as the uppercase initials of each character's pinyin: 我的咖啡
    // gives WDKF.
    EXPECT_EQ(mode->pinyin(), "WDKF");
    ASSERT_EQ(catalogue().privateModesOfKettleType(kettle)->size(), 1);
    // The same object is appended to the held own list, not a copy.
    EXPECT_EQ(catalogue().privateModesOfKettleType(kettle)->first(), mode);
}

TEST_F(WorkModeCatalogueTest, AnOwnModeAddedWhileTheOwnModesAreNotHeldStaysOutOfMemory)
{
    signIn(7002);
    const WorkModePtr mode = added(QStringLiteral("新模式"));
    EXPECT_TRUE(mode->code());
    // The code is still set, but with own modes never loaded the list stays unheld instead of
    // becoming a one-mode list.
    EXPECT_FALSE(catalogue().privateModesOfKettleType(kettle));
}

TEST_F(WorkModeCatalogueTest, ARefusedOrFailedAddChangesNothing)
{
    signIn(7003);
    load();
    const WorkModePtr unnamed = ownMode(QString());
    EXPECT_EQ(run(catalogue().rac_addPrivateMode(unnamed)).values(), QList<bool>{false});
    // The refused add leaves the code at 0, its value on a new mode.
    EXPECT_EQ(unnamed->code(), 0);

    // A 502 fails the add with an error; no parameter read follows and the held own list stays
    // empty.
    cloud().replyWith("api/mode/private/add", {502, "text/plain", "", {}});
    const WorkModePtr mode = ownMode(QStringLiteral("新模式"));
    const auto failed = run(catalogue().rac_addPrivateMode(mode));
    EXPECT_TRUE(failed.error());
    EXPECT_EQ(mode->code(), 0);
    EXPECT_TRUE(catalogue().privateModesOfKettleType(kettle)->isEmpty());
    EXPECT_TRUE(cloud().requestsTo("api/mode/params/get").isEmpty());
}

TEST_F(WorkModeCatalogueTest, AnEditedCopyChangesTheCatalogueModeAfterTheServiceAccepted)
{
    signIn(7004);
    load();
    const WorkModePtr mode = added(QStringLiteral("早茶"));
    // The copy is edited, so the catalogue's mode changes only once the service accepts.
    const WorkModePtr copy = mode->partialCopy();
    copy->setName(QStringLiteral("晚茶"));
    copy->setTargetTemp(80);
    ASSERT_EQ(run(catalogue().rac_updatePrivateMode(copy)).values(), QList<bool>{true});

    const QJsonObject body = cloud().requestsTo("api/mode/private/update").value(0).json();
    // The body carries the original code and customType with the edited fields; smallIconUrl is
    // sent, mediumIconUrl is not.
    EXPECT_EQ(body.value("code").toInteger(), *mode->code());
    EXPECT_EQ(body.value("type").toInteger(), WorkMode::customType);
    EXPECT_EQ(body.value("name").toString(), "晚茶");
    EXPECT_EQ(body.value("smallIconUrl").toString(), *mode->smallIconUrl());
    EXPECT_FALSE(body.contains("mediumIconUrl"));
    // The catalogue's object, not the copy, now holds the new name, its pinyin and the
    // temperature.
    EXPECT_EQ(mode->name(), "晚茶");
    EXPECT_EQ(mode->pinyin(), "WC");
    EXPECT_EQ(mode->targetTemp(), 80.0);
    EXPECT_EQ(catalogue().privateModesOfKettleType(kettle)->first(), mode);

    // Refused: nothing in memory changes.
    const WorkModePtr retyped = mode->partialCopy();
    // A type other than customType is refused, and the held mode keeps its name.
    retyped->setType(2);
    retyped->setName(QStringLiteral("改类型"));
    EXPECT_EQ(run(catalogue().rac_updatePrivateMode(retyped)).values(), QList<bool>{false});
    EXPECT_EQ(mode->name(), "晚茶");

    // A change the catalogue holds no mode for is accepted with nothing to read back.
    const WorkModePtr elsewhere = mode->partialCopy();
    // The service accepts, but no own list for 3461H is held, so no parameter read follows.
    elsewhere->setBelongKettleType(QStringLiteral("3461H"));
    cloud().clearRequests();
    EXPECT_EQ(run(catalogue().rac_updatePrivateMode(elsewhere)).values(), QList<bool>{true});
    EXPECT_TRUE(cloud().requestsTo("api/mode/params/get").isEmpty());
}

TEST_F(WorkModeCatalogueTest, AnOwnModeIsDeletedByItsCode)
{
    signIn(7005);
    load();
    const WorkModePtr first = added(QStringLiteral("一号"));
    const WorkModePtr second = added(QStringLiteral("二号"));
    // Deletion goes by code, so a copy removes the held mode.
    ASSERT_EQ(run(catalogue().rac_deletePrivateMode(first->partialCopy())).values(), QList<bool>{true});
    EXPECT_EQ(cloud().requestsTo("api/mode/delete").value(0).json(),
              (QJsonObject{{"userId", 7005}, {"modeCode", *first->code()}}));
    EXPECT_EQ(*catalogue().privateModesOfKettleType(kettle), QList<WorkModePtr>{second});

    // Deleting the same code again is refused and the list is unchanged.
    EXPECT_EQ(run(catalogue().rac_deletePrivateMode(first)).values(), QList<bool>{false});
    EXPECT_EQ(*catalogue().privateModesOfKettleType(kettle), QList<WorkModePtr>{second});
}

TEST_F(WorkModeCatalogueTest, AnotherUsersSignInReplacesTheOwnModesAndMarks)
{
    start({kettle});
    ASSERT_TRUE(waitForAnnouncement(kettle));
    const WorkModePtr flowerTea = catalogue().modeByCodeOfKettleType(34, kettle);
    ASSERT_TRUE(flowerTea && flowerTea->isFavorite());
    const WorkModePtr previousOwn = catalogue().modeByCodeOfKettleType(myTea, kettle);

    signIn(DeviceEndpoints::otherDemoUser);
    // Dropped at once, before anything is read again.
    EXPECT_FALSE(catalogue().privateModesOfKettleType(kettle));
    EXPECT_TRUE(catalogue().favoriteModesOfKettleType(kettle).isEmpty());
    EXPECT_TRUE(catalogue().commonModesOfKettleType(kettle).isEmpty());

    // A second announcement of the same type, after the own and mark lists were read for the new
    // user.
    ASSERT_TRUE(waitForAnnouncement(kettle, 2));
    EXPECT_EQ(codes(catalogue().privateModesOfKettleType(kettle)), QList<qint64>{mothersPorridge});
    EXPECT_EQ(codes(catalogue().favoriteModesOfKettleType(kettle)), QList<qint64>{35});
    EXPECT_EQ(codes(catalogue().commonModesOfKettleType(kettle)), QList<qint64>{36});
    // The public objects are kept; only their flags change, and the public library is not read
    // again.
    EXPECT_FALSE(flowerTea->isFavorite());
    EXPECT_EQ(catalogue().modeByCodeOfKettleType(34, kettle), flowerTea); // public modes stay
    EXPECT_EQ(cloud().requestsTo("api/mode/public/get").size(), 1);
    // The second own read carries userId 1001, the other demo user.
    EXPECT_EQ(cloud().requestsTo("api/mode/private/get").value(1).queryValue("userId"), "1001");

    // The previous user's own mode is no longer the catalogue's to change.
    const WorkModePtr edited = previousOwn->partialCopy();
    edited->setName(QStringLiteral("别人的"));
    EXPECT_EQ(run(catalogue().rac_updatePrivateMode(edited)).values(), QList<bool>{false});

    // The same user again: nothing to read.
    signIn(DeviceEndpoints::otherDemoUser);
    // Runs posted events so any read the sign-in queued would have gone out before counting.
    processPostedEvents();
    // Still two own reads: signing the same user in again reads nothing.
    EXPECT_EQ(cloud().requestsTo("api/mode/private/get").size(), 2);

    // Signed out: no own modes or marks, nothing asked for nobody.
    signIn(std::nullopt);
    processPostedEvents();
    EXPECT_FALSE(catalogue().privateModesOfKettleType(kettle));
    EXPECT_TRUE(catalogue().favoriteModesOfKettleType(kettle).isEmpty());
    // Signing out reads nothing and the type is not announced a third time.
    EXPECT_EQ(cloud().requestsTo("api/mode/private/get").size(), 2);
    EXPECT_EQ(announced(), (QStringList{kettle, kettle}));
}

TEST_F(WorkModeCatalogueTest, AChangeOfUserDuringALoadReadsTheWholeTypeAgainForTheNewUser)
{
    // The own read hangs, so the load is still open when the user changes.
    cloud().stall("api/mode/private/get");
    start();
    addKettleType(kettle);
    ASSERT_TRUE(waitForRequests("api/mode/private/get", 1));
    ASSERT_TRUE(waitForRequests("api/mode/public/get", 1));

    // The stalled load is given up; the whole type is read again for the new user and announced
    // just once.
    signIn(DeviceEndpoints::otherDemoUser);
    ASSERT_TRUE(waitForAnnouncement(kettle));
    EXPECT_EQ(announced(), QStringList{kettle});
    EXPECT_EQ(codes(catalogue().privateModesOfKettleType(kettle)), QList<qint64>{mothersPorridge});
    EXPECT_EQ(codes(catalogue().favoriteModesOfKettleType(kettle)), QList<qint64>{35});
    // Two public reads show the whole type was read again, not only the user's lists.
    EXPECT_EQ(cloud().requestsTo("api/mode/public/get").size(), 2);
    // Every favourites read went out for the new user.
    for (const devcloud::CloudRequest &request : cloud().requestsTo("api/mode/collect/get"))
        EXPECT_EQ(request.queryValue("userId"), "1001");
}

} // namespace
