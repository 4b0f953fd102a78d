#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"

#include <functional>
#include <memory>
#include <mutex>

// The receiving end of one subscription, handed to a signal's producer.
// It lets through values until the first error or completion, and nothing
// after that or after the subscription was disposed of. An error or a
// completion disposes of the subscription (running the producer's clean-up)
// before it is passed on. Copies share one state; any thread may send, but
// one subscription's events must not be sent from two threads at once.
template<class T>
class Subscriber
{
public:
    using NextHandler = std::function<void(const T &)>;
    using ErrorHandler = std::function<void(const Error &)>;
    using CompletedHandler = std::function<void()>;

    Subscriber(NextHandler next, ErrorHandler error, CompletedHandler completed)
        : m_state(std::make_shared<State>())
    {
        m_state->handlers = std::make_shared<const Handlers>(
            Handlers{std::move(next), std::move(error), std::move(completed)});
        // Disposal drops the handlers, and with them whatever they hold.
        m_state->disposable.add(Disposable([weak = std::weak_ptr<State>(m_state)] {
            if (const auto state = weak.lock())
                state->takeHandlers();
        }));
    }

    void sendNext(const T &value) const
    {
        std::shared_ptr<const Handlers> handlers;
        {
            std::lock_guard lock(m_state->mutex);
            handlers = m_state->handlers;
        }
        if (handlers && handlers->next)
            handlers->next(value);
    }

    void sendError(const Error &error) const
    {
        const auto handlers = m_state->takeHandlers();
        m_state->disposable.dispose();
        if (handlers && handlers->error)
            handlers->error(error);
    }

    void sendCompleted() const
    {
        const auto handlers = m_state->takeHandlers();
        m_state->disposable.dispose();
        if (handlers && handlers->completed)
            handlers->completed();
    }

    // The subscription as its subscriber holds it.
    Disposable disposable() const { return m_state->disposable; }
    bool isDisposed() const { return m_state->disposable.isDisposed(); }

    // Clean-up of the producer: runs when the subscription ends, however it ends.
    void add(const Disposable &cleanUp) const { m_state->disposable.add(cleanUp); }
    // Lets go of a clean-up added before whose work has ended by itself (an
    // inner subscription that completed), so a long subscription does not
    // hold every finished piece of its work.
    void remove(const Disposable &cleanUp) const { m_state->disposable.remove(cleanUp); }

private:
    struct Handlers
    {
        NextHandler next;
        ErrorHandler error;
        CompletedHandler completed;
    };

    struct State
    {
        std::mutex mutex;
        std::shared_ptr<const Handlers> handlers;
        Disposable disposable;

        std::shared_ptr<const Handlers> takeHandlers()
        {
            std::lock_guard lock(mutex);
            return std::exchange(handlers, nullptr);
        }
    };

    std::shared_ptr<State> m_state;
};
