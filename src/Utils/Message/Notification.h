#pragma once

#include <QString>

#include <any>

// One notification as the notification centre hands it to its observers: a
// name and the object the poster attached (a Message for the in-process
// messages).
struct Notification
{
    QString name;
    std::any object;
};
