/*
 * Base of every screen. It loads lazily (viewDidLoad runs once), tracks an appearance state
 * (will/did appear and disappear) and forwards it to the screen it presents, and finds its
 * NavigationController by walking up its parents. It also presents one screen modally over the
 * window with a slide. m_presented and m_presenting link the presenter and the presented screen
 * both ways, so either side can dismiss. Held subscriptions are disposed when the screen is
 * destroyed.
 */
#include "UI/Foundation/ViewController.h"

#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "Utils/Utility.h"

#include <QApplication>
#include <QPropertyAnimation>

// The NavigationItem has this screen as its QObject parent, so it goes with the screen.
ViewController::ViewController(QWidget *parent) : QWidget(parent), m_navigationItem(new NavigationItem(this))
{
    // Screens fill their container; their own background shows through.
    setAttribute(Qt::WA_StyledBackground);
}

ViewController::~ViewController()
{
    // The subscriptions end first, before the presented screen and the members are destroyed.
    m_subscriptions.dispose();
    // The presented screen usually has the window as parent, not this screen, so it would outlive
    // the screen without this delete.
    if (m_presented)
        delete m_presented.data();
}

void ViewController::loadViewIfNeeded()
{
    // m_loaded is set before viewDidLoad, so a show or transition that viewDidLoad triggers does
    // not load a second time.
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    // The nearest NavigationController above the screen wins.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *navigation = qobject_cast<NavigationController *>(widget))
            return navigation;
        // A presented screen is on no stack of the screen it covers.
        if (qobject_cast<AppWindow *>(widget))
            return nullptr;
    }
    return nullptr;
}

int ViewController::baseTopYWithStatusBarHideNavigatonBarHide(bool statusBarHidden, bool navigationBarHidden) const
{
    if (!Utility::iOS7Above())
        return 0;
    // For example, with the status bar shown and a translucent bar 44 high, the result is 20 + 44
    // = 64. With the bar hidden it is 20. With an opaque bar it is 0.
    const int statusBar = statusBarHidden ? 0 : 20;
    const NavigationController *navigation = navigationController();
    if (!navigation)
        return statusBar;
    const NavigationBar *bar = navigation->navigationBar();
    if (!bar->isTranslucent())
        return 0;
    return navigationBarHidden ? statusBar : statusBar + bar->height();
}

int ViewController::baseTopY() const
{
    const NavigationController *navigation = navigationController();
    // The status bar always counts as hidden here, so the result is the translucent bar's height
    // or 0.
    return baseTopYWithStatusBarHideNavigatonBarHide(true, !navigation || navigation->isNavigationBarHidden());
}

void ViewController::holdSubscription(const Disposable &subscription)
{
    m_subscriptions.add(subscription);
    // A subscription ends by disposing of itself: the screen lets go of it
    // then, so a long-lived screen does not gather every finished request.
    subscription.add(Disposable([held = m_subscriptions, subscription] { held.remove(subscription); }));
}

void ViewController::push(ViewController *screen, bool animated)
{
    // Either way the caller gives up the screen: without a stack it is deleted.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, animated);
    else
        delete screen;
}

void ViewController::actionBack()
{
    // When goBackWithin reports it handled the back action, the stack is left alone.
    if (goBackWithin())
        return;
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ViewController::confirm(const std::optional<QString> &title, const QString &message,
                             std::function<void()> confirmed)
{
    // The screen is the context, so confirmed is dropped if the screen is destroyed before the
    // tap.
    UIAlertViewEx::confirm(title, message, this, std::move(confirmed));
}

QList<ViewController *> ViewController::childViewControllersForAppearance() const
{
    if (m_presented)
        return {m_presented.data()};
    return {};
}

void ViewController::showEvent(QShowEvent *event)
{
    // A screen shown outside any container still loads before it shows.
    loadViewIfNeeded();
    // The view is loaded before Qt's own show handling runs.
    QWidget::showEvent(event);
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    const Appearance target = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
    // Repeated or redundant calls do nothing. For example, a second begin(true) while appearing,
    // or begin(true) once already appeared, returns here without calling viewWillAppear again.
    if (m_appearance == target)
        return;
    if (isAppearing && m_appearance == Appearance::Appeared)
        return;
    if (!isAppearing && m_appearance == Appearance::Disappeared)
        return;
    loadViewIfNeeded();
    m_appearance = target;
    m_transitionAnimated = animated;
    if (isAppearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // The children are recorded, so the end goes to the same children even if m_presented changes
    // meanwhile.
    m_transitionChildren.clear();
    for (ViewController *child : childViewControllersForAppearance()) {
        m_transitionChildren.append(child);
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    // An end with no begin before it does nothing.
    const bool appearing = m_appearance == Appearance::Appearing;
    if (!appearing && m_appearance != Appearance::Disappearing)
        return;
    m_appearance = appearing ? Appearance::Appeared : Appearance::Disappeared;
    // The list is copied and cleared before the children are called, because a child's callbacks
    // may start a new transition here.
    const auto children = m_transitionChildren;
    m_transitionChildren.clear();
    for (const QPointer<ViewController> &child : children) {
        if (child)
            child->endAppearanceTransition();
    }
    // The children finish before this screen's own viewDidAppear or viewDidDisappear.
    if (!appearing) {
        viewDidDisappear(m_transitionAnimated);
        return;
    }
    viewDidAppear(m_transitionAnimated);
    // A field the user chose meanwhile keeps the caret; what the stack gave
    // the focus to on its own (the first control after the last screen's)
    // gives it up.
    const QWidget *focused = QApplication::focusWidget();
    // userField means the focus is inside this screen on a widget that takes text input.
    const bool userField = isAncestorOf(focused) && focused->testAttribute(Qt::WA_InputMethodEnabled);
    if (m_firstField && m_firstField->isVisible() && m_firstField->isEnabled() && !userField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void ViewController::presentViewController(ViewController *screen, bool animated)
{
    // Only one screen may be presented at a time.
    Q_ASSERT(screen && !m_presented);
    // Outside an AppWindow, the screen is laid over this screen instead.
    QWidget *host = AppWindow::of(this);
    if (!host)
        host = this;
    m_presented = screen;
    // m_presenting lets the presented screen dismiss itself through its presenter.
    screen->m_presenting = this;
    screen->setParent(host);
    screen->setGeometry(host->rect());
    screen->loadViewIfNeeded();
    // Appearance calls happen only when the presenter is on screen, and the same flag decides the
    // end call.
    const bool onScreen = isOnScreen();
    if (onScreen)
        screen->beginAppearanceTransition(true, animated);
    screen->show();
    screen->raise();
    // Without animation the transition ends at once.
    if (!animated) {
        if (onScreen)
            screen->endAppearanceTransition();
        return;
    }
    // The screen slides up from the host's bottom edge to 0 over 250 ms. The animation belongs to
    // the screen and deletes itself when it stops.
    auto *slide = new QPropertyAnimation(screen, "pos", screen);
    slide->setDuration(250);
    slide->setStartValue(QPoint(0, host->height()));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // With the screen as receiver, the connection goes away if the screen is destroyed before the
    // slide ends.
    connect(slide, &QPropertyAnimation::finished, screen, [screen, onScreen] {
        if (onScreen)
            screen->endAppearanceTransition();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ViewController::dismissViewController(bool animated)
{
    // Called on the presented screen, the call is passed to its presenter, so either side can
    // dismiss.
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewController(animated);
        return;
    }
    QPointer<ViewController> screen = m_presented;
    // m_presented is cleared before the slide, so the presenter can present another screen at once
    // without failing the assertion.
    m_presented = nullptr;
    const bool onScreen = screen->isOnScreen();
    if (onScreen)
        screen->beginAppearanceTransition(false, animated);
    // finish checks the QPointer, because the screen may be destroyed during the slide.
    const auto finish = [screen, onScreen] {
        if (!screen)
            return;
        if (onScreen)
            screen->endAppearanceTransition();
        screen->hide();
        screen->deleteLater();
    };
    // Without a parent there is no height to slide to, so the screen finishes at once.
    if (!animated || !screen->parentWidget()) {
        finish();
        return;
    }
    auto *slide = new QPropertyAnimation(screen, "pos", screen);
    slide->setDuration(250);
    // No start value is set, so the slide starts from the screen's current position.
    slide->setEndValue(QPoint(0, screen->parentWidget()->height()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QPropertyAnimation::finished, screen, finish);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
