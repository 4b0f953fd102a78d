#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// One alert to show. Button sets: 0 (and any other value) "确定"; 1 "取消"
// and "确定"; 2 "否" and "是"; the cancel button has index 0.
struct AlertViewInfo
{
    // None: "提示"; an empty title stays empty.
    std::optional<QString> title;
    QString message;
    qint32 buttons = 0;
    qint64 tag = 0;
    // The alert's userinfo attachment (AlertViewUserinfo).
    QVariantMap userInfo;
    // Who asked: the answer runs only while it exists.
    QPointer<const QObject> context;
    // Told the tapped button's index, on the main thread.
    std::function<void(int buttonIndex)> answer;
};
