// A work mode's favourite and common marks against the REST stand-in. Each
// test marks as a user of its own, so the demo users' marks stay as seeded.
#include "Service/WorkMode.h"

#include "Platform/HttpClient.h"
#include "Service/WorkModeManager.h"
#include "devcloud/PictureEndpoints.h"
#include "support/EventLoop.h"
#include "support/ModeCatalogueCloud.h"

#include <future>

namespace {

// Every mode this fixture builds and every catalogue read in this file use this one kettle type,
// so the public library read, the mark lists and the bare modes all point at the same entries.
const QString kettleType = QStringLiteral("3433H");

// Adds only a factory for bare modes to the catalogue fixture; signing in, running signals and
// inspecting requests all come from ModeCatalogueCloud.
class WorkModeMarkTest : public ModeCatalogueCloud
{
protected:
    // Builds a mode carrying only a code and a kettle type, enough for a mark request, without it
    // ever being loaded into the catalogue.
    static WorkModePtr mode(qint64 code)
    {
        const WorkModePtr mode = WorkMode::create();
        mode->setCode(code);
        mode->setBelongKettleType(kettleType);
        return mode;
    }
};

TEST_F(WorkModeMarkTest, MarksAreSetAndClearedOnTheServiceAndOnTheMode)
{
    // path is the endpoint each step must hit exactly once, on is the mark state asked for, and
    // favorite picks the favourite setter over the common one.
    struct Case
    {
        const char *path;
        bool on;
        bool favorite;
    };
    // The order matters: each delete follows its add, so every delete clears a mark the service
    // really holds and the mode ends each pair unmarked.
    const Case cases[] = {
        {"api/mode/collect/add", true, true},
        {"api/mode/collect/delete", false, true},
        {"api/mode/common-use/add", true, false},
        {"api/mode/common-use/delete", false, false},
    };
    signIn(7101);
    // The library must be loaded first, otherwise modeByCodeOfKettleType finds no mode 302.
    ASSERT_EQ(run(catalogue().rac_readPublicModeLibrayByKettleType(kettleType)).values(), QList<bool>{true});
    const WorkModePtr tea = catalogue().modeByCodeOfKettleType(302, kettleType);
    ASSERT_TRUE(tea);
    for (const Case &c : cases) {
        // Cleared per case so requestsTo sees only this step's request and the count of 1 holds.
        cloud().clearRequests();
        const auto marked = run(c.favorite ? tea->rac_setFavorite(c.on) : tea->rac_setCommon(c.on));
        EXPECT_EQ(marked.values(), QList<bool>{true}) << c.path;
        EXPECT_EQ(c.favorite ? tea->isFavorite() : tea->isCommon(), c.on) << c.path;
        const auto requests = cloud().requestsTo(c.path);
        ASSERT_EQ(requests.size(), 1) << c.path;
        EXPECT_EQ(requests.first().method, "POST");
        // The body carries the signed-in user's id and the mode's code, and nothing else.
        EXPECT_EQ(requests.first().json(), (QJsonObject{{"userId", 7101}, {"modeCode", 302}})) << c.path;

        // The service keeps it: a fresh catalogue object learns the mark.
        ASSERT_EQ(run(catalogue().rac_readPublicModeLibrayByKettleType(kettleType)).values(), QList<bool>{true});
        // Reloading the library alone does not carry marks, so the mark list of the matching kind
        // is read as well before the lookup.
        const auto mark = c.favorite ? WorkModeManager::FavoriteMark : WorkModeManager::CommonMark;
        ASSERT_EQ(run(catalogue().rac_readModesWithMarkAndKettleType(mark, kettleType)).values(), QList<bool>{true});
        const WorkModePtr fresh = catalogue().modeByCodeOfKettleType(302, kettleType);
        EXPECT_EQ(c.favorite ? fresh->isFavorite() : fresh->isCommon(), c.on) << c.path;
    }
}

TEST_F(WorkModeMarkTest, ARefusedMarkSendsFalseAndKeepsTheFlag)
{
    signIn(7102);
    const WorkModePtr unknown = mode(999999);
    // Sets the flag locally only, with no request; the refused clear below must leave it true.
    unknown->setIsFavorite(true);
    // Code 999999 is unknown to the service, which refuses: the signal emits false rather than
    // ending with an error.
    EXPECT_EQ(run(unknown->rac_setFavorite(false)).values(), QList<bool>{false});
    EXPECT_TRUE(unknown->isFavorite());

    // Nobody signed in: the request goes without "userId" and the service refuses.
    signIn(std::nullopt);
    const WorkModePtr boil = mode(31);
    EXPECT_EQ(run(boil->rac_setCommon(true)).values(), QList<bool>{false});
    EXPECT_FALSE(boil->isCommon());
    // QList::value(0) gives an empty request when none was sent, so this also fails if nothing was
    // posted.
    EXPECT_EQ(cloud().requestsTo("api/mode/common-use/add").value(0).json(), (QJsonObject{{"modeCode", 31}}));
}

TEST_F(WorkModeMarkTest, ATransportFailureFailsTheMarkAndKeepsTheFlag)
{
    signIn(7103);
    // A 503 with an empty body is a transport failure, which ends the signal with an error in the
    // HTTP client's domain instead of a false value.
    cloud().replyWith("api/mode/collect/add", {503, "text/plain", "", {}});
    const WorkModePtr boil = mode(31);
    const auto marked = run(boil->rac_setFavorite(true));
    ASSERT_TRUE(marked.error());
    EXPECT_EQ(marked.error()->domain, HttpClient::ErrorDomain);
    EXPECT_FALSE(boil->isFavorite());
}

TEST_F(WorkModeMarkTest, AModeLetGoBeforeTheReplyIsLeftAlone)
{
    signIn(7104);
    WorkModePtr boil = mode(31);
    // The signal is kept while the only strong pointer is dropped, so the reply arrives with no
    // mode left to flag.
    const Signal<bool> marking = boil->rac_setFavorite(true);
    const std::weak_ptr<WorkMode> watched = boil;
    boil.reset();
    // Shows no other owner, the pending signal included, kept the mode alive.
    EXPECT_TRUE(watched.expired());
    // The service's answer still arrives as true although no mode is left to update.
    EXPECT_EQ(run(marking).values(), QList<bool>{true});
}

// Each icon is fetched from its own address when read, off the windows'
// thread; a mode without an address has no icon.
TEST_F(WorkModeMarkTest, IconsComeFromTheirAddresses)
{
    const WorkModePtr mode = WorkMode::create();
    // Registers a one-colour PNG with the picture endpoints and returns its URL, so each icon's
    // first pixel tells which address it came from.
    const auto served = [](const QString &name, const QColor &colour) {
        return cloud().pictures().add(name, devcloud::PictureEndpoints::makePng(colour)).toString();
    };
    mode->setSmallIconUrl(served(QStringLiteral("mode-small.png"), Qt::red));
    mode->setMedialIconUrl(served(QStringLiteral("mode-medial.png"), Qt::green));
    mode->setLargeIconUrl(served(QStringLiteral("mode-large.png"), Qt::blue));
    const WorkModePtr bare = WorkMode::create();
    struct Icons
    {
        QImage small, medial, large, none;
    };
    // The reads run on another thread; the lambda holds copies of both shared pointers, so the
    // modes outlive the call.
    std::future<Icons> icons = std::async(std::launch::async, [mode, bare] {
        return Icons{mode->smallIcon(), mode->medialIcon(), mode->largeIcon(), bare->smallIcon()};
    });
    // Polls the future with a zero timeout instead of blocking on get(), letting waitUntil keep
    // going until it is ready or 60000 ms pass.
    ASSERT_TRUE(waitUntil([&] { return icons.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
    const Icons read = icons.get();
    EXPECT_EQ(read.small.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(read.medial.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(read.large.pixelColor(0, 0), QColor(Qt::blue));
    // bare has no icon URL, so its read gives a null image.
    EXPECT_TRUE(read.none.isNull());
}

} // namespace
