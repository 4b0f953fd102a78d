#include "UI/Foundation/UIAlertViewEx.h"

#include "Platform/Scheduler.h"
#include "UI/Foundation/UIAlertView.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/ToastView.h"

#include <QPointer>

#include <deque>

namespace {

// Main thread only.
struct AlertQueue
{
    std::deque<AlertViewInfo> waiting;
    QPointer<UIAlertView> shown;
};

AlertQueue &queue()
{
    static AlertQueue alerts;
    return alerts;
}

void showNext()
{
    AlertQueue &alerts = queue();
    if (alerts.shown || alerts.waiting.empty())
        return;
    const AlertViewInfo info = alerts.waiting.front();
    alerts.waiting.pop_front();
    // A notice left from before would lie over the alert and read as part of it.
    ToastView::dismissInView(AppWindow::keyWindow());
    auto *alert = new UIAlertView(info, AppWindow::keyWindow());
    alerts.shown = alert;
    // The next alert follows the answer at once.
    QObject::connect(alert, &UIAlertView::clickedButtonAtIndex, [] {
        queue().shown = nullptr;
        showNext();
    });
    // An alert that goes with its window lets the next one wait for a window.
    QObject::connect(alert, &QObject::destroyed, [] {
        if (AppWindow::keyWindow())
            showNext();
    });
    alert->show();
    alert->raise();
}

} // namespace

void UIAlertViewEx::show(const QString &message)
{
    showWithInfo({std::nullopt, message, 0, 0, {}, nullptr, {}});
}

void UIAlertViewEx::ask(const std::optional<QString> &title, const QString &message, qint32 buttons,
                        const QObject *context, std::function<void(int buttonIndex)> answer)
{
    showWithInfo({title, message, buttons, 0, {}, context, std::move(answer)});
}

void UIAlertViewEx::confirm(const std::optional<QString> &title, const QString &message, const QObject *context,
                            std::function<void()> confirmed)
{
    ask(title, message, 1, context, [confirmed = std::move(confirmed)](int buttonIndex) {
        if (buttonIndex == 1 && confirmed)
            confirmed();
    });
}

void UIAlertViewEx::showWithInfo(const AlertViewInfo &info)
{
    const Scheduler main = Scheduler::mainThread();
    if (!main.isCurrent()) {
        // Nothing cancels an alert once asked for: the job is not kept.
        [[maybe_unused]] const Disposable scheduled = main.schedule([info] { showWithInfo(info); });
        return;
    }
    queue().waiting.push_back(info);
    showNext();
}

UIAlertView *UIAlertViewEx::visibleAlert()
{
    return queue().shown;
}

int UIAlertViewEx::waitingAlerts()
{
    return int(queue().waiting.size());
}
