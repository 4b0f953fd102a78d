// Every scene of the storyboards can be made; an unknown one stops loudly.
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "support/CloudTest.h"
#include "support/FakeSocialClient.h"
#include "support/StandInApplication.h"

#include <gtest/gtest.h>

namespace {

// Some screens load from the services when shown: a stand-in stands by.
// Screens that share or sign in are handed the messenger client when made,
// the account screens the application's delegate too.
class Scenes : public CloudTest
{
protected:
    FakeSocialClient social;
    StandInApplication application;
};

TEST_F(Scenes, EveryRegisteredSceneInstantiates)
{
    const auto scenes = installedScenes().allScenes();
    ASSERT_GE(scenes.size(), 7);
    for (const auto &[storyboard, identifier] : scenes) {
        SCOPED_TRACE((storyboard + QLatin1Char('/') + identifier).toStdString());
        std::unique_ptr<ViewController> screen(
            identifier.isEmpty()
                ? installedScenes().instantiateInitialViewControllerForStoryboardName(storyboard)
                : installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(identifier, storyboard));
        ASSERT_NE(screen, nullptr);
        if (!identifier.isEmpty()) {
            // The identifier is the class name, but for the login stack.
            EXPECT_EQ(screen->objectName(), identifier);
            if (identifier != QLatin1String("LoginNavigationController")
                && screen->metaObject()->className() != QLatin1String("PlaceholderViewController")) {
                EXPECT_EQ(screen->metaObject()->className(), identifier);
            }
        }
        screen->resize(320, 568);
        screen->show();
        EXPECT_TRUE(screen->isViewLoaded());
    }
    // The stacks the application switches to.
    std::unique_ptr<ViewController> login(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    auto *stack = qobject_cast<NavigationController *>(login.get());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->topViewController()->objectName(), "LoginViewController");
}

TEST(ScenesDeathTest, UnknownSceneStopsWithItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(QStringLiteral("NoSuchScreen"),
                                                                                        QStringLiteral("Main")),
                 "NoSuchScreen");
    EXPECT_FALSE(installedScenes().hasScene(QStringLiteral("NoSuchScreen"), QStringLiteral("Main")));
}

} // namespace
