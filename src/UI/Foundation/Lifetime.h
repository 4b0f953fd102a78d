#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"
#include "Platform/Scheduler.h"
#include "Platform/SerialQueue.h"
#include "Platform/Signal.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Work bound to the life of a QObject (a screen, a widget, a cell) and done
// on the main thread, where widgets live.
//
// Events reach the main thread without an extra turn of the event loop: an
// event sent on the main thread is handled at once (a reply that is already
// there, a cached picture), one sent elsewhere is posted there. Either way
// the owner is asked again when the handler is about to run.
namespace Lifetime {

// The events of signal, each passed on on the main thread (at once when sent
// there, posted otherwise) in the order sent, and only while owner exists.
// Nothing ties the subscription to owner: the caller holds the answer.
template<class T>
[[nodiscard]] Disposable deliverWhileAlive(QObject *owner, const Signal<T> &signal,
                                           std::type_identity_t<std::function<void(const T &)>> next,
                                           std::function<void(const Error &)> error,
                                           std::function<void()> completed)
{
    // As deliverOn, but inline on the main thread: a disposed subscription
    // drops its handlers, so an event posted before disposal never arrives.
    const Signal<T> onMain([signal](const Subscriber<T> &subscriber) {
        auto queue = std::make_shared<SerialQueue>();
        const auto deliver = [queue](std::function<void()> job) {
            const Scheduler main = Scheduler::mainThread();
            if (main.isCurrent())
                queue->run(std::move(job));
            else
                queue->runOn(main, std::move(job));
        };
        subscriber.add(signal.subscribe(
            [subscriber, deliver](const T &value) { deliver([subscriber, value] { subscriber.sendNext(value); }); },
            [subscriber, deliver](const Error &failure) {
                deliver([subscriber, failure] { subscriber.sendError(failure); });
            },
            [subscriber, deliver] { deliver([subscriber] { subscriber.sendCompleted(); }); }));
    });
    const QPointer<QObject> alive(owner);
    return onMain.subscribe(
        [alive, next = std::move(next)](const T &value) {
            if (alive && next)
                next(value);
        },
        [alive, error = std::move(error)](const Error &failure) {
            if (alive && error)
                error(failure);
        },
        [alive, completed = std::move(completed)] {
            if (alive && completed)
                completed();
        });
}

} // namespace Lifetime

// Subscribes for as long as owner exists: each event reaches the handlers on
// the main thread (at once when it is sent there, posted otherwise) and only
// while owner still exists; the subscription ends when owner is destroyed.
// Handlers may therefore capture owner itself. Call on the main thread.
template<class T>
[[nodiscard]] Disposable subscribeWhileAlive(QObject *owner, const Signal<T> &signal,
                                             std::type_identity_t<std::function<void(const T &)>> next,
                                             std::function<void(const Error &)> error = {},
                                             std::function<void()> completed = {})
{
    const Disposable subscription =
        Lifetime::deliverWhileAlive(owner, signal, std::move(next), std::move(error), std::move(completed));
    const QMetaObject::Connection ending =
        QObject::connect(owner, &QObject::destroyed, [subscription] { subscription.dispose(); });
    // A subscription that ends first lets go of the owner's announcement.
    subscription.add(Disposable([ending] { QObject::disconnect(ending); }));
    return subscription;
}

// f, run only while owner exists, on the main thread: at once when called
// there, posted (with copies of the arguments) otherwise. For callbacks
// handed to other objects and timer jobs; what f returns is dropped.
template<class F>
auto whileAlive(QObject *owner, F f)
{
    return [alive = QPointer<QObject>(owner), f = std::make_shared<F>(std::move(f))](auto &&...arguments) {
        const Scheduler main = Scheduler::mainThread();
        if (main.isCurrent()) {
            if (alive)
                (void)std::invoke(*f, std::forward<decltype(arguments)>(arguments)...);
            return;
        }
        (void)main.schedule([alive, f, copies = std::make_tuple(std::decay_t<decltype(arguments)>(arguments)...)] {
            if (alive)
                (void)std::apply(*f, copies);
        });
    };
}
