#pragma once

#include "UI/Foundation/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

class NavigationBar;
class QStackedWidget;

// A navigation stack: screens pushed on top of each other under one
// navigation bar, the top one shown. Pushing slides the new screen in from
// the right, popping slides the top one out (250 ms); popped screens are
// destroyed. The bar can be hidden; a translucent bar lets the screen start
// under it.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    // root: the first screen, owned from now on (none: an empty stack).
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    // Pushes screen, owned from now on. A screen already on the stack is not
    // pushed again, and while a push slides in, another screen of the same
    // scene is refused and destroyed: a double click pushes once.
    virtual void pushViewController(ViewController *screen, bool animated);
    // Pops and destroys the top screen, unless it is the root. Answers
    // whether one was popped.
    bool popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);

    NavigationBar *navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // Brings a running push or pop to its end at once.
    void finishTransition();

protected:
    QList<ViewController *> childViewControllersForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whether a screen of the same scene as screen is sliding in.
    bool isArriving(const ViewController *screen) const;
    void showTopItem();
    void layoutContent();
    // Slides moving from start to end (x offsets), then runs done.
    void slide(QWidget *moving, int startX, int endX, std::function<void()> done);

    NavigationBar *m_bar;
    QStackedWidget *m_stack;
    QList<QPointer<ViewController>> m_screens;
    bool m_barHidden = false;
    std::function<void()> m_finishTransition;
    QPointer<QObject> m_animation;
    QPointer<ViewController> m_arriving;
};
