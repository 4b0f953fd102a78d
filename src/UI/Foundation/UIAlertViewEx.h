#pragma once

#include "UI/Foundation/AlertViewInfo.h"

class UIAlertView;

// The one way to show a message or ask a yes-or-no question. Any thread may
// call; the alert is made and shown on the main thread, in the order the
// calls reach it, one at a time over the key window: the next waits until
// the one shown has been answered. No call waits for a tap.
class UIAlertViewEx
{
public:
    // Title "提示", button set 0, no delegate.
    static void show(const QString &message);
    static void showDelegate(const QString &message, QObject *delegate);
    static void showWithTitleMessageDelegateButtonsAlertViewTag(const std::optional<QString> &title,
                                                                const QString &message, QObject *delegate,
                                                                qint32 buttons, qint64 tag);
    static void showWithTitleMessageDelegateButtonsAlertViewTagUserInfo(const std::optional<QString> &title,
                                                                        const QString &message, QObject *delegate,
                                                                        qint32 buttons, qint64 tag,
                                                                        const QVariantMap &userInfo);
    static void showWithInfo(const AlertViewInfo &info);

    // Main thread: the alert on screen now, if any, and how many wait.
    static UIAlertView *visibleAlert();
    static int waitingAlerts();
};
