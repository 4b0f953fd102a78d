#pragma once

#include "UI/Foundation/AlertViewInfo.h"
#include "UI/Foundation/UIAlertViewDelegate.h"
#include "UI/Foundation/WeakDelegate.h"

#include <cstddef>
#include <functional>

class UIAlertView;

// The one way to show a message or ask a yes-or-no question. Any thread may
// call; the alert is made and shown on the main thread, in the order the
// calls reach it, one at a time over the key window: the next waits until
// the one shown has been answered. No call waits for a tap.
//
// The answer comes as a callback bound to who asked (the context, usually
// the asking screen): it runs on the main thread when a button is tapped,
// only while the context exists, and captures what it acts on.
class UIAlertViewEx
{
public:
    // Title "提示", button set 0, no answer.
    static void show(const QString &message);
    // answer hears the tapped button's index while context exists.
    static void ask(const std::optional<QString> &title, const QString &message, qint32 buttons,
                    const QObject *context, std::function<void(int buttonIndex)> answer);
    // "取消" / "确定": confirmed runs on "确定" while context exists.
    static void confirm(const std::optional<QString> &title, const QString &message, const QObject *context,
                        std::function<void()> confirmed);
    static void showWithInfo(const AlertViewInfo &info);

    // The delegate forms: the delegate (held weakly) hears the tapped button
    // with the alert, whose tag() and userinfo attachment tell its alerts
    // apart. Without a delegate nobody hears the answer.
    template<DelegateFor<UIAlertViewDelegate> T>
    static void showDelegate(const QString &message, T *delegate)
    {
        showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(std::nullopt, message, delegate, 0, 0, {});
    }
    template<DelegateFor<UIAlertViewDelegate> T>
    static void showDelegateUserInfo(const QString &message, T *delegate, const QVariantMap &userInfo)
    {
        showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(std::nullopt, message, delegate, 0, 0, userInfo);
    }
    template<DelegateFor<UIAlertViewDelegate> T>
    static void showWithTitleMessageDelegateButtonsAlertViewTag(const std::optional<QString> &title,
                                                                const QString &message, T *delegate, qint32 buttons,
                                                                qint64 tag)
    {
        showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(title, message, delegate, buttons, tag, {});
    }
    static void showWithTitleMessageDelegateButtonsAlertViewTag(const std::optional<QString> &title,
                                                                const QString &message, std::nullptr_t,
                                                                qint32 buttons, qint64 tag)
    {
        showWithInfo({title, message, buttons, tag, {}, nullptr, {}});
    }
    template<DelegateFor<UIAlertViewDelegate> T>
    static void showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(const std::optional<QString> &title,
                                                                        const QString &message, T *delegate,
                                                                        qint32 buttons, qint64 tag,
                                                                        const QVariantMap &userInfo)
    {
        // The delegate is the context: the answer runs only while it exists.
        // While an answer runs, the alert answered is still the visible one.
        UIAlertViewDelegate *listener = delegate;
        showWithInfo({title, message, buttons, tag, userInfo, delegate, [listener](int buttonIndex) {
                          listener->alertViewClickedButtonAtIndex(visibleAlert(), buttonIndex);
                      }});
    }

    // Main thread: the alert on screen now, if any, and how many wait.
    static UIAlertView *visibleAlert();
    static int waitingAlerts();
};
