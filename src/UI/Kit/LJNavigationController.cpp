/*
 * A NavigationController that makes its bar opaque once loaded and gives each screen pushed above
 * the root a "nav_back" button wired to that screen's actionBack.
 */
#include "UI/Kit/LJNavigationController.h"

#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"

#include <QAbstractButton>

LJNavigationController::LJNavigationController(ViewController *root, QWidget *parent)
    : NavigationController(root, parent)
{
}

void LJNavigationController::pushViewController(ViewController *screen, bool animated)
{
    NavigationController::pushViewController(screen, animated);
    // A refused push (a second screen of a scene still sliding in) leaves
    // another screen on top.
    if (viewControllers().size() > 1 && topViewController() == screen)
        screen->navigationItem()->setLeftBarButtonItem(
            backBarButtonItemWithTargetAction(screen, &ViewController::actionBack));
}

QAbstractButton *LJNavigationController::backBarButtonItemWithTargetAction(ViewController *target,
                                                                           void (ViewController::*action)())
{
    QAbstractButton *button = NavigationItem::barButtonWithImage(QStringLiteral("nav_back"), tr("返回"));
    // Clicks call action on target, and the connection goes away with target.
    connect(button, &QAbstractButton::clicked, target, action);
    return button;
}

void LJNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    navigationBar()->setTranslucent(false);
}
