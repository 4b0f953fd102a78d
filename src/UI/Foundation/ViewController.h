#pragma once

#include "Platform/Disposable.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/Lifetime.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class NavigationController;
class NavigationItem;

// The base of every screen: a widget with the phone platform's hook order.
// viewDidLoad runs once, before the screen is first shown; the containers
// (the window, a navigation stack, a presentation) call the appearance hooks
// around every change of what is on screen: viewWillAppear, viewDidAppear,
// viewWillDisappear, viewDidDisappear, each once per change.
//
// A screen's subscriptions (subscribe) end when the screen is destroyed and
// are let go of as soon as they end by themselves; their handlers run on the
// main thread and only while the screen exists, so they capture the screen as
// this. Callbacks handed to other objects are wrapped in guarded().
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

    // A back button goes back inside the screen first (a web page to the
    // page it came from) when this answers true; false (nothing to go back
    // to here): the screen is popped.
    virtual bool goBackWithin() { return false; }

    // The y at which content starts under the status bar (20 points unless
    // hidden) and the navigation bar: 0 below an opaque bar, which the
    // content already lies under; the status bar alone under a hidden one;
    // both under a translucent one. Before system version 7: 0.
    int baseTopYWithStatusBarHideNavigatonBarHide(bool statusBarHidden, bool navigationBarHidden) const;
    // The same for this desktop, which shows no status bar, and the bar of
    // this screen's stack (none: a hidden bar).
    int baseTopY() const;

    // Shows screen over the whole window, sliding up from the bottom; the
    // window owns it until dismissViewController. Without a window the
    // screen is shown over this one.
    void presentViewController(ViewController *screen, bool animated);
    // Dismisses the screen this one presents, or, when it presents none,
    // this screen if it is presented; the dismissed screen is destroyed.
    void dismissViewController(bool animated);
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    // Pushes screen on this screen's navigation stack; without one the screen
    // is destroyed.
    void push(ViewController *screen, bool animated = true);
    // A back button's action: back inside the screen where goBackWithin()
    // can, else pops this screen's navigation stack, animated.
    void actionBack();

    // Ends subscription when this screen is destroyed, unless it has ended
    // before: then the screen lets go of it.
    void holdSubscription(const Disposable &subscription);
    // How many subscriptions the screen holds that have not ended.
    std::size_t heldSubscriptions() const { return m_subscriptions.childCount(); }

    // For containers: what is about to come on or go off screen.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

protected:
    // Subscribes until this screen goes: each event reaches the handlers on
    // the main thread (at once when it is sent there) while the screen
    // exists; a subscription that ends is let go of at once.
    template<class T>
    void subscribe(const Signal<T> &signal, std::type_identity_t<std::function<void(const T &)>> next,
                   std::function<void(const Error &)> error = {}, std::function<void()> completed = {})
    {
        holdSubscription(
            Lifetime::deliverWhileAlive(this, signal, std::move(next), std::move(error), std::move(completed)));
    }
    // The same into slot, a member of this screen: what the slot held ends
    // first ("latest wins": the status of the kettle shown now).
    template<class T>
    void subscribe(ScopedDisposable &slot, const Signal<T> &signal,
                   std::type_identity_t<std::function<void(const T &)>> next,
                   std::function<void(const Error &)> error = {}, std::function<void()> completed = {})
    {
        slot.dispose();
        slot = Lifetime::deliverWhileAlive(this, signal, std::move(next), std::move(error), std::move(completed));
    }
    // f, run only while this screen exists (on the main thread).
    template<class F>
    auto guarded(F f)
    {
        return whileAlive(this, std::move(f));
    }

    // A form's first field: it takes the caret each time the screen has
    // appeared, unless the user has put it in one of the screen's fields
    // meanwhile (an overlay over the screen keeps the keys, and hands them
    // to the field when it goes).
    void setFirstField(QWidget *field) { m_firstField = field; }

    // Asks "取消" / "确定"; confirmed runs on "确定" while this screen exists.
    void confirm(const std::optional<QString> &title, const QString &message, std::function<void()> confirmed);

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
    QPointer<QWidget> m_firstField;
    Disposable m_subscriptions;
};
