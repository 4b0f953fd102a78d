#pragma once

#include "Platform/Disposable.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class NavigationController;
class NavigationItem;

// The base of every screen: a widget with the phone platform's hook order.
// viewDidLoad runs once, before the screen is first shown; the containers
// (the window, a navigation stack, a presentation) call the appearance hooks
// around every change of what is on screen: viewWillAppear, viewDidAppear,
// viewWillDisappear, viewDidDisappear, each once per change.
//
// A screen keeps the subscriptions it makes with holdSubscription(): they
// end when the screen is destroyed, so no handler runs for a screen that is
// gone (handlers still capture the screen weakly, as a QPointer).
class ViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // Runs viewDidLoad once.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // Title and bar buttons the navigation stack shows for this screen.
    NavigationItem *navigationItem() const { return m_navigationItem; }
    // The navigation stack this screen is on, if any.
    NavigationController *navigationController() const;

    // Shows screen over the whole window, sliding up from the bottom; the
    // window owns it until dismissViewController. Without a window the
    // screen is shown over this one.
    void presentViewController(ViewController *screen, bool animated);
    // Dismisses the screen this one presents, or, when it presents none,
    // this screen if it is presented; the dismissed screen is destroyed.
    void dismissViewController(bool animated);
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // Ends subscription when this screen is destroyed.
    void holdSubscription(const Disposable &subscription);

    // For containers: what is about to come on or go off screen.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // The child screens on screen with this one, which appear and disappear
    // with it (a container's visible child, a presented screen).
    virtual QList<ViewController *> childViewControllersForAppearance() const;

    void showEvent(QShowEvent *event) override;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    NavigationItem *m_navigationItem;
    bool m_loaded = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    QList<QPointer<ViewController>> m_transitionChildren;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    Disposable m_subscriptions;
};
