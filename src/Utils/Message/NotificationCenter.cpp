#include "Utils/Message/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

struct NotificationCenter::Registration
{
    const void *observer = nullptr;
    QString name;
    Handler handler;

    // Guards the two fields below; never held while the handler runs.
    std::mutex mutex;
    std::condition_variable idle;
    bool removed = false;
    // The threads running the handler right now (a thread twice when a post
    // inside the handler reaches it again).
    std::vector<std::thread::id> callers;
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void *observer, const QString &name, Handler handler)
{
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = name;
    registration->handler = std::move(handler);
    std::lock_guard lock(m_mutex);
    m_registrations.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void *observer, const QString &name)
{
    std::vector<std::shared_ptr<Registration>> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto matches = [&](const std::shared_ptr<Registration> &r) {
            return r->observer == observer && r->name == name;
        };
        std::copy_if(m_registrations.begin(), m_registrations.end(), std::back_inserter(removed), matches);
        std::erase_if(m_registrations, matches);
    }
    // A post that took its list of targets before the removal may still be
    // about to call the handler, or be inside it: mark it removed and wait for
    // the calls on other threads to finish.
    const auto self = std::this_thread::get_id();
    for (const auto &registration : removed) {
        std::unique_lock lock(registration->mutex);
        registration->removed = true;
        registration->idle.wait(lock, [&] {
            return std::all_of(registration->callers.begin(), registration->callers.end(),
                               [&](std::thread::id caller) { return caller == self; });
        });
    }
}

void NotificationCenter::postNotification(const Notification &notification)
{
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &registration : m_registrations) {
            if (registration->name == notification.name)
                targets.push_back(registration);
        }
    }
    // Takes the calling thread off a registration's callers when the handler
    // returns, also when it throws.
    struct LeaveOnExit
    {
        Registration &registration;
        std::thread::id self;
        ~LeaveOnExit()
        {
            {
                std::lock_guard lock(registration.mutex);
                registration.callers.erase(
                    std::find(registration.callers.begin(), registration.callers.end(), self));
            }
            registration.idle.notify_all();
        }
    };

    const auto self = std::this_thread::get_id();
    for (const auto &registration : targets) {
        {
            std::lock_guard lock(registration->mutex);
            if (registration->removed)
                continue;
            registration->callers.push_back(self);
        }
        const LeaveOnExit leave{*registration, self};
        registration->handler(notification);
    }
}
