#pragma once

#include "Utils/Message/Notification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Process-wide registry of observers by notification name. Posting calls the
// observers of that name synchronously on the posting thread, outside the
// registry's lock, so an observer may post, add or remove observers itself.
//
// Any thread may post, add and remove. When removeObserver returns, the removed
// handler is no longer running on any other thread and will not be called
// again, so the observer may be destroyed right after; a handler may remove
// itself while it runs. A handler must not wait for another thread that is
// removing that same handler.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // Registers the handler for notifications of that name from any poster.
    // The observer pointer only identifies the registration for removal.
    void addObserver(const void *observer, const QString &name, Handler handler);
    // Removes every registration of the observer for that name.
    void removeObserver(const void *observer, const QString &name);
    void postNotification(const Notification &notification);

private:
    struct Registration;

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
};
