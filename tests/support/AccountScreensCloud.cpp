/*
 * Runs the account screens in a real application window. SetUp installs this fixture as the
 * application delegate and shows the window, so start-up's root switches go through
 * setupRootVCWithMain and setupRootVCWithLogin. The navigation helpers work on the window's root
 * stack: they finish transitions and process posted events, so the screen a test reads is the
 * settled one. pickFigure walks the avatar flow in order: action sheet, album dialog, file choice,
 * crop screen. TearDown answers leftover alerts, then closes down in reverse order.
 */
#include "UI/Startup/SceneRegistry.h"
#include "support/InstalledScreenServices.h"
#include "support/AccountScreensCloud.h"

#include "UI/Common/ImageCropViewController.h"
#include "UI/Common/ImagePickerSheet.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationBar.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QPainter>


void AccountScreensCloud::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(AccountCloud::SetUp());
    m_installed = std::make_unique<Installation<ApplicationDelegate>>(*this);
    m_window = std::make_unique<AppWindow>();
    m_window->makeKeyAndVisible();
    m_window->activateWindow();
}

void AccountScreensCloud::TearDown()
{
    // Alerts left over must not reach the next test.
    while (UIAlertViewEx::visibleAlert())
        takeAlert();
    // Window first, then pending deferred deletions, then the delegate installation, so no screen
    // is deleted after its delegate is gone.
    m_window.reset();
    processDeferredDeletes();
    m_installed.reset();
    AccountCloud::TearDown();
}

void AccountScreensCloud::setupRootVCWithMain()
{
    m_window->setRootViewController(installedScenes().instantiateInitialViewControllerForStoryboardName(QStringLiteral("Main")));
}

void AccountScreensCloud::setupRootVCWithLogin()
{
    m_window->setRootViewController(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("LoginNavigationController"), QStringLiteral("Login")));
}

void AccountScreensCloud::showRoot(ViewController *root)
{
    m_window->setRootViewController(root);
    processPostedEvents();
}

NavigationController *AccountScreensCloud::rootStack() const
{
    return qobject_cast<NavigationController *>(m_window->rootViewController());
}

ViewController *AccountScreensCloud::topScreen() const
{
    NavigationController *stack = rootStack();
    // A root that is not a navigation stack is itself the top screen.
    if (!stack)
        return m_window->rootViewController();
    // Completes any push or pop still running, so topViewController gives the screen that stays.
    stack->finishTransition();
    return stack->topViewController();
}

QString AccountScreensCloud::rootScreenName() const
{
    NavigationController *stack = rootStack();
    // An empty stack gives a null first screen here, and so an empty name.
    ViewController *first = stack ? stack->viewControllers().value(0) : m_window->rootViewController();
    return first ? first->objectName() : QString();
}

void AccountScreensCloud::pushScreen(ViewController *screen)
{
    // Requires the root to be a navigation stack; the push has no animation, and the posted events
    // let the new screen settle.
    rootStack()->pushViewController(screen, false);
    rootStack()->finishTransition();
    processPostedEvents();
}

void AccountScreensCloud::goBack()
{
    // Deferred deletes run last so the popped screen is really gone before the test goes on.
    click(backButton(rootStack()));
    rootStack()->finishTransition();
    processDeferredDeletes();
}

QString AccountScreensCloud::takeAlert()
{
    UIAlertView *alert = waitForAlert();
    if (!alert)
        return QString();
    const QString message = alert->message();
    // The message is read before answering, because answering closes the alert; the posted events
    // then let its handler run.
    answerAlert(alert->buttonTitles().constLast());
    processPostedEvents();
    return message;
}

bool AccountScreensCloud::hasOverlay(const QWidget *screen)
{
    return ProgressHUD::of(screen) != nullptr;
}

void AccountScreensCloud::typeInto(QLineEdit *field, const QString &text)
{
    typeOver(field, text);
}

bool AccountScreensCloud::pickFigure(QWidget *screen, const std::function<ImagePickerSheet *()> &sheet,
                                     const QString &path)
{
    QWidget *figure = findWidget<QWidget>(screen, QStringLiteral("figureImageView"));
    if (!figure)
        return false;
    click(figure);
    // The sheet slides up before its buttons can be reached.
    if (!waitUntil([&sheet] { return sheet() && sheet()->actionSheet() && sheet()->actionSheet()->isOnScreen(); }))
        return false;
    QWidget *album = sheet()->actionSheet()->buttonAtIndex(ImagePickerSheet::ChooseFromAlbum);
    // The button may still be moving in with the sheet, so the click waits until it is in view.
    waitUntilInView(album);
    click(album);
    // Each stage returns false as soon as its dialog or screen fails to appear, so the caller
    // learns how far the flow got.
    if (!waitUntil([&sheet] { return sheet()->photoLibraryDialog() && sheet()->photoLibraryDialog()->isVisible(); }))
        return false;
    if (!chooseFile(sheet()->photoLibraryDialog(), path))
        return false;
    if (!waitUntil([&sheet] { return sheet()->cropViewController() && sheet()->cropViewController()->isOnScreen(); }))
        return false;
    click(sheet()->cropViewController()->btnChoose());
    // Success means the crop screen has gone, after its choose button was clicked.
    return waitUntil([&sheet] { return sheet()->cropViewController() == nullptr; });
}

QString AccountScreensCloud::figureFile()
{
    const QString path = m_files.filePath(QStringLiteral("figure.png"));
    // A 300×200 picture with a lighter 100×100 square inside, saved in the fixture's temporary
    // folder, which QTemporaryDir removes when the fixture is destroyed.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(240, 160, 90));
    QPainter(&picture).fillRect(QRect(100, 50, 100, 100), QColor(255, 240, 220));
    EXPECT_TRUE(picture.save(path));
    return path;
}
