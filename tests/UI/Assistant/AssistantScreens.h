#pragma once

#include "Service/RestRequest.h"
#include "Service/UserManager.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <memory>

// The assistant screens against the REST stand-in: a window with a
// navigation stack, a signed-in user (id 5) and services of the test's own.
class AssistantScreens : public CloudTest
{
protected:
    static constexpr qint64 userId = 5;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        RestRequest::setCurrentUserIdSource([] { return QVariant(userId); });
        auto user = std::make_shared<User>();
        user->setUserId(userId);
        UserManager::defaultInstance().setCurrentUser(user);
    }

    void TearDown() override
    {
        window.reset();
        processPostedEvents();
        processDeferredDeletes();
        RestRequest::setCurrentUserIdSource({});
        CloudTest::TearDown();
    }

    // Shows screen as the root of a navigation stack in a fresh window.
    NavigationController *showInNavigation(ViewController *screen)
    {
        window = std::make_unique<AppWindow>();
        navigation = new NavigationController(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        processPostedEvents();
        return navigation;
    }

    // Makes a scene of a storyboard and shows it so.
    template<class T>
    T *showScene(const char *identifier, const char *storyboard)
    {
        auto *screen = static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QString::fromLatin1(storyboard)));
        showInNavigation(screen);
        return screen;
    }

    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
};
