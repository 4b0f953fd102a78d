#pragma once

#include "Platform/Signal.h"

#include <mutex>
#include <optional>
#include <vector>

// A long-lived event stream that its owner sends on and others follow: hot,
// so a subscriber hears what is sent after it subscribed. Once the subject
// has failed or completed it stays so, and tells late subscribers at once.
// Any thread may send (one at a time); each subscriber hears the events on
// the sending thread, so followers that touch the screen add
// deliverOn(Scheduler::mainThread()). Copies share one stream.
template<class T>
class Subject
{
public:
    Subject() : m_state(std::make_shared<State>()) {}

    void sendNext(const T &value) const
    {
        for (const auto &subscriber : m_state->snapshot())
            subscriber.sendNext(value);
    }

    void sendError(const Error &error) const
    {
        for (const auto &subscriber : m_state->finish(Ending{error}))
            subscriber.sendError(error);
    }

    void sendCompleted() const
    {
        for (const auto &subscriber : m_state->finish(Ending{std::nullopt}))
            subscriber.sendCompleted();
    }

    // The stream as a signal to subscribe to.
    Signal<T> signal() const
    {
        const std::shared_ptr<State> state = m_state;
        return Signal<T>([state](const Subscriber<T> &subscriber) { state->attach(state, subscriber); });
    }

private:
    struct Ending
    {
        std::optional<Error> error;
    };

    struct State
    {
        std::mutex mutex;
        quint64 nextId = 0;
        std::vector<std::pair<quint64, Subscriber<T>>> subscribers;
        std::optional<Ending> ending;

        // The subscribers to send to, outside the lock: a subscriber may
        // subscribe or leave while it hears an event.
        std::vector<Subscriber<T>> snapshot()
        {
            std::lock_guard lock(mutex);
            return list();
        }

        std::vector<Subscriber<T>> finish(const Ending &end)
        {
            std::lock_guard lock(mutex);
            if (ending)
                return {};
            ending = end;
            auto all = list();
            subscribers.clear();
            return all;
        }

        std::vector<Subscriber<T>> list() const
        {
            std::vector<Subscriber<T>> all;
            for (const auto &entry : subscribers)
                all.push_back(entry.second);
            return all;
        }

        void attach(const std::shared_ptr<State> &self, const Subscriber<T> &subscriber)
        {
            std::optional<Ending> ended;
            quint64 id = 0;
            {
                std::lock_guard lock(mutex);
                ended = ending;
                if (!ended) {
                    id = nextId++;
                    subscribers.emplace_back(id, subscriber);
                }
            }
            if (!ended) {
                // Leaving removes the subscriber; the subject may be gone by then.
                subscriber.add(Disposable([weak = std::weak_ptr<State>(self), id] {
                    if (const auto state = weak.lock())
                        state->detach(id);
                }));
            } else if (ended->error) {
                subscriber.sendError(*ended->error);
            } else {
                subscriber.sendCompleted();
            }
        }

        void detach(quint64 id)
        {
            std::lock_guard lock(mutex);
            std::erase_if(subscribers, [id](const auto &entry) { return entry.first == id; });
        }
    };

    std::shared_ptr<State> m_state;
};
