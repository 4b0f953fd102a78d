#pragma once

#include "UI/Foundation/ApplicationDelegate.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "support/AccountCloud.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

// Tests of the account screens against the REST stand-in: AccountCloud
// (fresh services, nobody signed in, a scripted social client, the log
// recorded) plus the application's window and a delegate that switches its
// root the way start-up does (main screen after a login, login stack after
// a logout).
class ImagePickerSheet;

class AccountScreensCloud : public AccountCloud, public ApplicationDelegate
{
public:
    // Clicks the avatar view of screen, chooses the picture file at path
    // from the album and confirms the crop; answers whether it got that far.
    // (The gallery picks its avatars the same way.)
    static bool pickFigure(QWidget *screen, const std::function<ImagePickerSheet *()> &sheet, const QString &path);

protected:
    void SetUp() override;
    void TearDown() override;

    void setupRootVCWithMain() override;
    void setupRootVCWithLogin() override;
    AppWindow *window() const override { return m_window.get(); }
    // The main shell here is the main navigation stack alone, without the
    // side menu.
    SideMenuViewController *rootMenu() const override { return nullptr; }
    NavigationController *mainNavVC() const override { return rootStack(); }

    // Makes root the window's root and lets it settle.
    void showRoot(ViewController *root);
    // The navigation stack the window shows, if it shows one.
    NavigationController *rootStack() const;
    // The top screen of that stack (or the root itself), once transitions end.
    ViewController *topScreen() const;
    // The object name of the root stack's first screen (or of the root).
    QString rootScreenName() const;

    // The login stack alone, its login screen on top, shown as root.
    void showLoginStack()
    {
        showRoot(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
    }
    // A scene of "Login" pushed on a new login stack shown as root.
    template<class T>
    T *showLoginScene(const char *identifier)
    {
        showLoginStack();
        auto *screen = static_cast<T *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QString::fromLatin1(identifier), QStringLiteral("Login")));
        pushScreen(screen);
        return screen;
    }
    void pushScreen(ViewController *screen);
    // Clicks the bar's back button of the root stack and lets the popped
    // screen go.
    void goBack();

    // A picture file for pickFigure, in a folder of the test's.
    QString figureFile();

    // Replaces the field's text by typing text over it through the window.
    static void typeInto(QLineEdit *field, const QString &text);
    // The message of the alert shown now, answered with its last button
    // (none shown: an empty text).
    static QString takeAlert();
    // Whether the progress overlay covers screen.
    static bool hasOverlay(const QWidget *screen);

private:
    std::unique_ptr<AppWindow> m_window;
    QTemporaryDir m_files;
    std::unique_ptr<Installation<ApplicationDelegate>> m_installed;
};
