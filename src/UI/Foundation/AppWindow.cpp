/*
 * Hosts one root screen filling the window, keeps a static guarded pointer to the key window, and
 * drives the root's appearance callbacks from root switches and from show and hide events the
 * program itself causes. Hiding or minimising emits minimised, and work handed to keepWhileOpen is
 * disposed with the window.
 */
#include "UI/Foundation/AppWindow.h"

#include "UI/Foundation/ViewController.h"

#include <QEvent>
#include <QHideEvent>
#include <QScrollArea>
#include <QShowEvent>

namespace {
// A function-local static guarded pointer: built on first use, and it reads null by itself once
// the window is destroyed.
QPointer<AppWindow> &keyWindowSlot()
{
    static QPointer<AppWindow> window;
    return window;
}
} // namespace

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appWindow"));
    setWindowTitle(tr("Tirro"));
    resize(kDefaultSize);
}

AppWindow::~AppWindow()
{
    // Cleared here, before the base destructor runs, so keyWindow() cannot return this
    // half-destroyed window meanwhile.
    if (keyWindowSlot() == this)
        keyWindowSlot() = nullptr;
    m_work.dispose();
}

void AppWindow::setRootViewController(ViewController *screen)
{
    // Guarded, so old reads null if the previous root was already destroyed.
    QPointer<ViewController> old = m_root;
    if (old == screen)
        return;
    // Appearance callbacks run only while the window is visible; a hidden window's root gets them
    // later from showEvent.
    const bool shown = isVisible();
    m_root = screen;
    // Order: the new root begins to appear before the old begins to go, and the old ends before
    // the new, so each side sees begin before end.
    if (screen) {
        screen->setParent(this);
        screen->setGeometry(rect());
        // Loaded before its appearance begins, so its callbacks find its view built.
        screen->loadViewIfNeeded();
        if (shown)
            screen->beginAppearanceTransition(true, false);
    }
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    if (screen) {
        screen->show();
        // Below whatever is laid over the window.
        screen->lower();
    }
    if (old) {
        if (shown)
            old->endAppearanceTransition();
        old->hide();
        // The switch may come from a handler of the old root itself.
        old->deleteLater();
    }
    if (screen && shown)
        screen->endAppearanceTransition();
}

void AppWindow::makeKeyAndVisible()
{
    // Set before show, so screens appearing during show already find this window as the key one.
    keyWindowSlot() = this;
    show();
}

AppWindow *AppWindow::keyWindow()
{
    return keyWindowSlot();
}

AppWindow *AppWindow::of(const QWidget *widget)
{
    // Walks up the parent chain, the widget itself first.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<const AppWindow *>(w))
            return const_cast<AppWindow *>(window);
    }
    return nullptr;
}

void AppWindow::keepWhileOpen(const Disposable &work)
{
    m_work.add(work);
}

bool AppWindow::focusNextPrevChild(bool next)
{
    // When Qt found no control to move to, nothing is scrolled.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    // A control Tab reaches is scrolled into view in every scroll area it
    // lies in, innermost first, wherever the focus came from.
    QWidget *focused = focusWidget();
    for (QWidget *widget = focused ? focused->parentWidget() : nullptr; widget && widget != this;
         widget = widget->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            area->ensureWidgetVisible(focused);
    }
    return true;
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the root covering the whole window.
    if (m_root)
        m_root->setGeometry(rect());
}

void AppWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show and hide events come from the window system, not from show() or hide(), so
    // they do not count as appearances.
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void AppWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
    // Emitted on every hide, spontaneous or not.
    emit minimised();
}

void AppWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising need not hide the window, so it is announced here too; when a hide comes with it,
    // listeners may hear it twice.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}
