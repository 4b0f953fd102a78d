/*
 * Keeps a stack of screens in a stacked widget under a navigation bar. Push and pop change the
 * screen list first and give the bar the new top item at once. Then they either switch the stacked
 * widget straight away or slide the moving screen and switch when the slide ends. That ending is
 * stored in m_finishTransition, and push, pop and the destructor run it before anything else, so
 * at most one slide is ever pending. Appearance transitions begin before the change and end in
 * that same ending, and only when the controller was on screen.
 */
#include "UI/Foundation/NavigationController.h"

#include "UI/Foundation/NavigationBar.h"

#include <QPropertyAnimation>
#include <QStackedWidget>

namespace {
constexpr int kSlideMs = 250;
}

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent), m_bar(new NavigationBar(this)), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("navigationController"));
    m_stack->setObjectName(QStringLiteral("navigationStack"));
    // The bar is created before the stack and would lie under it; raising it keeps it on top when
    // the stack starts under a hidden or translucent bar.
    m_bar->raise();
    connect(m_bar, &NavigationBar::backClicked, this, [this] {
        // The back button does not pop here: it asks the top screen through actionBack.
        if (ViewController *top = topViewController())
            top->actionBack();
    });
    // Translucency moves the stack's top edge, so the layout runs again.
    connect(m_bar, &NavigationBar::translucencyChanged, this, &NavigationController::layoutContent);
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController()
{
    // A running slide is ended first, so its ending (switching screens, ending appearance,
    // deleting a popped screen) runs while the stack still exists.
    finishTransition();
}

QList<ViewController *> NavigationController::viewControllers() const
{
    // A screen destroyed elsewhere leaves a null QPointer in m_screens; it is skipped, so counts
    // and the top come from live screens only.
    QList<ViewController *> screens;
    for (const auto &screen : m_screens) {
        if (screen)
            screens.append(screen);
    }
    return screens;
}

ViewController *NavigationController::topViewController() const
{
    const auto screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

QList<ViewController *> NavigationController::childViewControllersForAppearance() const
{
    QList<ViewController *> children;
    if (ViewController *top = topViewController())
        children.append(top);
    return children + ViewController::childViewControllersForAppearance();
}

void NavigationController::pushViewController(ViewController *screen, bool animated)
{
    Q_ASSERT(screen);
    if (m_screens.contains(screen))
        return;
    // Must come before finishTransition, which clears m_arriving; otherwise a second push during a
    // slide would get through.
    if (isArriving(screen)) {
        // The caller handed it over; it is never shown.
        screen->deleteLater();
        return;
    }
    finishTransition();
    ViewController *previous = topViewController();
    m_screens.append(screen);
    screen->loadViewIfNeeded();
    m_stack->addWidget(screen);
    // Read once and captured, so each end call matches a begin call even if visibility changes
    // during the slide.
    const bool onScreen = isOnScreen();
    if (onScreen) {
        if (previous)
            previous->beginAppearanceTransition(false, animated);
        screen->beginAppearanceTransition(true, animated);
    }
    showTopItem();
    // Either screen may be destroyed before the slide ends; done then skips it.
    QPointer<ViewController> old = previous;
    QPointer<ViewController> added = screen;
    const auto done = [this, old, added, onScreen] {
        m_arriving = nullptr;
        if (added)
            m_stack->setCurrentWidget(added);
        if (!onScreen)
            return;
        if (old)
            old->endAppearanceTransition();
        if (added)
            added->endAppearanceTransition();
    };
    // The first screen, or a push while the controller is hidden, switches at once. With a stack
    // 320 wide, the new screen slides from x=320 to 0.
    if (animated && previous && isVisible()) {
        // Set only for an animated push, so isArriving is true only during a slide.
        m_arriving = screen;
        slide(screen, m_stack->width(), 0, done);
    } else {
        done();
    }
}

bool NavigationController::isArriving(const ViewController *screen) const
{
    const ViewController *top = topViewController();
    // Same class and object name count as the same scene: two screens built by a double click
    // match, and the second is refused while the first slides in.
    return m_arriving && m_arriving == top && top->metaObject() == screen->metaObject()
        && top->objectName() == screen->objectName();
}

bool NavigationController::popViewControllerAnimated(bool animated)
{
    finishTransition();
    // One screen or none: the root stays and nothing is popped.
    if (viewControllers().size() < 2)
        return false;
    QPointer<ViewController> popped = topViewController();
    // Gone from the list but still a page of the stack until done removes it.
    m_screens.removeAll(popped);
    ViewController *revealed = topViewController();
    const bool onScreen = isOnScreen();
    if (onScreen) {
        popped->beginAppearanceTransition(false, animated);
        revealed->beginAppearanceTransition(true, animated);
    }
    showTopItem();
    QPointer<ViewController> shown = revealed;
    const auto done = [this, popped, shown, onScreen] {
        if (shown)
            m_stack->setCurrentWidget(shown);
        if (onScreen) {
            if (popped)
                popped->endAppearanceTransition();
            if (shown)
                shown->endAppearanceTransition();
        }
        if (popped) {
            m_stack->removeWidget(popped);
            popped->hide();
            // Deleted later: done may be running from the finished signal of the animation that
            // moves this very widget.
            popped->deleteLater();
        }
    };
    if (animated && isVisible()) {
        // The revealed screen is shown beneath, and the popped one slides above it from 0 to the
        // stack's width.
        revealed->show();
        popped->raise();
        slide(popped, 0, m_stack->width(), done);
    } else {
        done();
    }
    return true;
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    finishTransition();
    // The screens between root and top go without showing.
    while (viewControllers().size() > 2) {
        ViewController *between = viewControllers().at(viewControllers().size() - 2);
        m_screens.removeAll(between);
        m_stack->removeWidget(between);
        between->deleteLater();
    }
    popViewControllerAnimated(animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // The bar shows or hides at once.
    Q_UNUSED(animated)
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
    layoutContent();
}

void NavigationController::finishTransition()
{
    if (!m_finishTransition)
        return;
    // Taken out and cleared before it runs, so a later or nested call returns at once.
    auto finish = std::move(m_finishTransition);
    m_finishTransition = nullptr;
    // The finished signal is cut off so it cannot run the ending a second time; the animation goes
    // when the event loop returns.
    if (auto *animation = qobject_cast<QPropertyAnimation *>(m_animation.data())) {
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
    finish();
}

void NavigationController::slide(QWidget *moving, int startX, int endX, std::function<void()> done)
{
    moving->move(startX, 0);
    moving->show();
    moving->raise();
    auto *animation = new QPropertyAnimation(moving, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setStartValue(QPoint(startX, 0));
    animation->setEndValue(QPoint(endX, 0));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> movingWidget = moving;
    // Stored rather than connected directly, so finishTransition can run it early. Putting the
    // widget back at the origin also ends a slide cut short.
    m_finishTransition = [this, movingWidget, done = std::move(done)] {
        if (movingWidget)
            movingWidget->move(0, 0);
        done();
        layoutContent();
    };
    connect(animation, &QPropertyAnimation::finished, this, [this] { finishTransition(); });
    m_animation = animation;
    animation->start();
}

void NavigationController::showTopItem()
{
    ViewController *top = topViewController();
    // The back button is offered whenever more than one screen is on the stack.
    m_bar->showItem(top ? top->navigationItem() : nullptr, viewControllers().size() > 1);
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutContent();
}

void NavigationController::layoutContent()
{
    m_bar->setGeometry(0, 0, width(), NavigationBar::kHeight);
    const bool under = m_barHidden || m_bar->isTranslucent();
    // With the bar shown and opaque, a controller 600 high gets a stack at y=44 that is 556 high;
    // otherwise the stack fills all 600 from y=0.
    const int top = under ? 0 : NavigationBar::kHeight;
    m_stack->setGeometry(0, top, width(), height() - top);
    m_bar->raise();
}
