#pragma once

#include "UI/Foundation/NavigationController.h"

class QAbstractButton;

// The navigation stack of the application's own stacks (login and main):
// an opaque bar, and on every screen pushed above the first a back button
// showing "nav_back" that pops the stack. A stack made in code for one flow
// (the guide's) is the plain NavigationController, with the bar's own back.
class LJNavigationController : public NavigationController
{
    Q_OBJECT
public:
    explicit LJNavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    // Pushes as the plain stack does; a screen that lands above the first
    // gets the "nav_back" button as its left button.
    void pushViewController(ViewController *screen, bool animated) override;

    // A plain bar button with the picture "nav_back" that calls action on
    // target (owned by whoever shows it).
    static QAbstractButton *backBarButtonItemWithTargetAction(ViewController *target,
                                                              void (ViewController::*action)());

protected:
    void viewDidLoad() override;
};
