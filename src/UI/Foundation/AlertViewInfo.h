#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

// One alert to show. Button sets: 0 (and any other value) "确定"; 1 "取消"
// and "确定"; 2 "否" and "是"; the cancel button has index 0.
struct AlertViewInfo
{
    // None: "提示"; an empty title stays empty.
    std::optional<QString> title;
    QString message;
    // Told of the tapped button while it exists; it implements
    // UIAlertViewDelegate.
    QPointer<QObject> delegate;
    // What the buttons act on: the alert's userinfo attachment.
    QVariantMap userInfo;
    qint32 buttons = 0;
    qint64 tag = 0;
};
