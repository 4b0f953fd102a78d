#pragma once

#include "Platform/Disposable.h"
#include "UI/Foundation/ViewController.h"

#include <QPointer>
#include <QWidget>


// The application's one window: phone-shaped (320 x 568 points unless
// resized), showing one root screen. Alerts, sheets and the progress overlay
// are laid over it. Switching the root destroys the old root, so that its
// subscriptions and timers end. Minimising or hiding the window is the
// desktop's counterpart of going to the background: it is announced
// (minimised), and start-up lets go of what it holds in memory.
// A control Tab reaches is scrolled into view in the scroll areas round it.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{320, 568};

    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    ViewController *rootViewController() const { return m_root; }
    // Takes screen; the previous root goes off screen and is destroyed once
    // the current event has been handled.
    void setRootViewController(ViewController *screen);

    // Shows the window and makes it the one alerts and sheets appear in.
    void makeKeyAndVisible();
    // The window made key last, while it exists.
    static AppWindow *keyWindow();
    // The window widget is in, if any.
    static AppWindow *of(const QWidget *widget);

    // Keeps work that outlives the screen that started it (the start picture
    // is stored after the launch screen has gone) until the window goes.
    void keepWhileOpen(const Disposable &work);

signals:
    // The window was minimised or hidden.
    void minimised();

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<ViewController> m_root;
    Disposable m_work;
};
