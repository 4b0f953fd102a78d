#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"
#include "Platform/Scheduler.h"
#include "Platform/SerialQueue.h"
#include "Platform/Subscriber.h"

#include <QDateTime>
#include <QList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

// An asynchronous result: values, then at most one error or completion.
// A signal is cold: it is a recipe, and each subscription runs the recipe
// anew (a REST operation sends one request per subscription). Service
// operations send one value and complete, fail with an error, or complete
// without a value; event streams (subjects) send many values.
//
// Nothing about threads is implied: a producer sends on whatever thread it
// works on. deliverOn(Scheduler::mainThread()) moves every event to the main
// thread; disposing of a subscription on the main thread then guarantees that
// no later event of it reaches the subscriber.
//
// Signals are cheap handles: copies share the recipe.
template<class T>
class Signal
{
public:
    using ValueType = T;
    using Producer = std::function<void(const Subscriber<T> &)>;

    // A signal whose every subscription runs producer with its subscriber.
    // The producer sends events and adds its clean-up to the subscriber.
    explicit Signal(Producer producer) : m_producer(std::make_shared<const Producer>(std::move(producer))) {}

    // Sends value and completes, at once on the subscribing thread.
    static Signal value(T value)
    {
        return Signal([value = std::move(value)](const Subscriber<T> &subscriber) {
            subscriber.sendNext(value);
            subscriber.sendCompleted();
        });
    }
    // Completes without a value.
    static Signal empty()
    {
        return Signal([](const Subscriber<T> &subscriber) { subscriber.sendCompleted(); });
    }
    static Signal error(Error error)
    {
        return Signal([error = std::move(error)](const Subscriber<T> &subscriber) { subscriber.sendError(error); });
    }
    // Never sends anything: a stream of changes that has none to tell.
    static Signal never()
    {
        return Signal([](const Subscriber<T> &) {});
    }
    // Sends the values of all sources as they come; completes when all have
    // completed, fails at the first error. Sources may send on several
    // threads at once: their events are passed on one at a time.
    static Signal merge(const QList<Signal> &sources)
    {
        return Signal([sources](const Subscriber<T> &subscriber) {
            if (sources.isEmpty()) {
                subscriber.sendCompleted();
                return;
            }
            auto serial = std::make_shared<SerialQueue>();
            auto remaining = std::make_shared<qsizetype>(sources.size()); // counted by jobs of serial
            for (const Signal &signal : sources) {
                subscriber.add(signal.subscribe(
                    [subscriber, serial](const T &value) {
                        serial->run([subscriber, value] { subscriber.sendNext(value); });
                    },
                    [subscriber, serial](const Error &error) {
                        serial->run([subscriber, error] { subscriber.sendError(error); });
                    },
                    [subscriber, serial, remaining] {
                        serial->run([subscriber, remaining] {
                            if (--*remaining == 0)
                                subscriber.sendCompleted();
                        });
                    }));
            }
        });
    }

    // Pairs the n-th values of all sources into lists in the sources' order;
    // completes when a signal has completed and all its values were paired
    // (at once for an empty list, after sending one empty list). Sources may
    // send on several threads at once: their events are taken one at a time.
    static Signal<QList<T>> zip(const QList<Signal> &sources)
    {
        return Signal<QList<T>>([sources](const Subscriber<QList<T>> &subscriber) {
            if (sources.isEmpty()) {
                subscriber.sendNext({});
                subscriber.sendCompleted();
                return;
            }
            // Read and written only by jobs of serial, one at a time.
            struct State
            {
                std::vector<std::deque<T>> queues;
                std::vector<bool> completed;

                // A signal that has completed with nothing left waiting ends the zip.
                bool exhausted() const
                {
                    for (size_t i = 0; i < queues.size(); ++i) {
                        if (completed[i] && queues[i].empty())
                            return true;
                    }
                    return false;
                }
            };
            auto state = std::make_shared<State>();
            state->queues.resize(sources.size());
            state->completed.resize(sources.size());
            auto serial = std::make_shared<SerialQueue>();
            for (qsizetype index = 0; index < sources.size(); ++index) {
                const size_t i = size_t(index);
                subscriber.add(sources[index].subscribe(
                    [subscriber, serial, state, i](const T &value) {
                        serial->run([subscriber, state, i, value] {
                            state->queues[i].push_back(value);
                            for (const auto &queue : state->queues) {
                                if (queue.empty())
                                    return;
                            }
                            QList<T> row;
                            for (auto &queue : state->queues) {
                                row.append(queue.front());
                                queue.pop_front();
                            }
                            subscriber.sendNext(row);
                            if (state->exhausted())
                                subscriber.sendCompleted();
                        });
                    },
                    [subscriber, serial](const Error &error) {
                        serial->run([subscriber, error] { subscriber.sendError(error); });
                    },
                    [subscriber, serial, state, i] {
                        serial->run([subscriber, state, i] {
                            state->completed[i] = true;
                            if (state->exhausted())
                                subscriber.sendCompleted();
                        });
                    }));
            }
        });
    }

    // Starts a subscription. The handlers are dropped when it ends. Keep the
    // answer (a ScopedDisposable member, or a parent disposable): dropping it
    // leaves nothing that can end the subscription.
    [[nodiscard]] Disposable subscribe(typename Subscriber<T>::NextHandler next = {},
                         typename Subscriber<T>::ErrorHandler error = {},
                         typename Subscriber<T>::CompletedHandler completed = {}) const
    {
        const Subscriber<T> subscriber(std::move(next), std::move(error), std::move(completed));
        (*m_producer)(subscriber);
        return subscriber.disposable();
    }

    // Each value passed through f.
    template<class F>
    auto map(F f) const -> Signal<std::decay_t<std::invoke_result_t<F, const T &>>>
    {
        using U = std::decay_t<std::invoke_result_t<F, const T &>>;
        return lift<U>([f](const Subscriber<U> &subscriber) {
            return [subscriber, f](const T &value) { subscriber.sendNext(f(value)); };
        });
    }

    // Each value turned into a signal by f, whose values are passed on; ends
    // when this signal and every signal made by f have completed, or at the
    // first error of any of them. Inner signals may send on several threads
    // at once: their events are passed on one at a time. An inner
    // subscription is held only while it runs.
    template<class F>
    auto flattenMap(F f) const -> typename std::invoke_result_t<F, const T &>
    {
        using Inner = std::invoke_result_t<F, const T &>;
        using U = typename Inner::ValueType;
        const Signal self = *this;
        return Inner([self, f](const Subscriber<U> &subscriber) {
            auto serial = std::make_shared<SerialQueue>();
            // The outer signal counts as one running signal until it completes.
            // The last one to finish sends the completion after its own events.
            auto running = std::make_shared<std::atomic<int>>(1);
            auto finishOne = [subscriber, serial, running] {
                if (--*running == 0)
                    serial->run([subscriber] { subscriber.sendCompleted(); });
            };
            auto sendError = [subscriber, serial](const Error &error) {
                serial->run([subscriber, error] { subscriber.sendError(error); });
            };
            subscriber.add(self.subscribe(
                [subscriber, f, serial, running, finishOne, sendError](const T &value) {
                    ++*running;
                    // Held by the whole until the inner signal ends; an inner
                    // signal that ends at once is never held.
                    const Disposable inner;
                    subscriber.add(inner);
                    inner.add(f(value).subscribe(
                        [subscriber, serial](const U &innerValue) {
                            serial->run([subscriber, innerValue] { subscriber.sendNext(innerValue); });
                        },
                        sendError,
                        [subscriber, inner, finishOne] {
                            subscriber.remove(inner);
                            finishOne();
                        }));
                },
                sendError, finishOne));
        });
    }

    // The first count values, then completion.
    Signal take(int count) const
    {
        const Signal self = *this;
        return Signal([self, count](const Subscriber<T> &subscriber) {
            if (count <= 0) {
                subscriber.sendCompleted();
                return;
            }
            auto taken = std::make_shared<std::atomic<int>>(0);
            subscriber.add(self.subscribe(
                [subscriber, taken, count](const T &value) {
                    const int number = ++*taken;
                    if (number <= count)
                        subscriber.sendNext(value);
                    if (number == count)
                        subscriber.sendCompleted();
                },
                [subscriber](const Error &error) { subscriber.sendError(error); },
                [subscriber] { subscriber.sendCompleted(); }));
        });
    }

    // Sends value first, then this signal's events.
    Signal startWith(T value) const
    {
        return Signal::value(std::move(value)).concat(*this);
    }

    // This signal's events, then, after its completion, those of next.
    Signal concat(const Signal &next) const
    {
        const Signal self = *this;
        return Signal([self, next](const Subscriber<T> &subscriber) {
            subscriber.add(self.subscribe([subscriber](const T &value) { subscriber.sendNext(value); },
                                          [subscriber](const Error &error) { subscriber.sendError(error); },
                                          [subscriber, next] { subscriber.add(next.forwardTo(subscriber)); }));
        });
    }

    // Every value and the completion collected into one list.
    Signal<QList<T>> collect() const
    {
        const Signal self = *this;
        return Signal<QList<T>>([self](const Subscriber<QList<T>> &subscriber) {
            auto values = std::make_shared<QList<T>>();
            subscriber.add(self.subscribe([values](const T &value) { values->append(value); },
                                          [subscriber](const Error &error) { subscriber.sendError(error); },
                                          [subscriber, values] {
                                              subscriber.sendNext(*values);
                                              subscriber.sendCompleted();
                                          }));
        });
    }

    // Every event passed on by scheduler, one after another in order. A
    // subscription disposed of before an event's turn does not get it.
    Signal deliverOn(const Scheduler &scheduler) const
    {
        const Signal self = *this;
        return Signal([self, scheduler](const Subscriber<T> &subscriber) {
            auto queue = std::make_shared<SerialQueue>();
            subscriber.add(self.subscribe(
                [subscriber, queue, scheduler](const T &value) {
                    queue->runOn(scheduler, [subscriber, value] { subscriber.sendNext(value); });
                },
                [subscriber, queue, scheduler](const Error &error) {
                    queue->runOn(scheduler, [subscriber, error] { subscriber.sendError(error); });
                },
                [subscriber, queue, scheduler] {
                    queue->runOn(scheduler, [subscriber] { subscriber.sendCompleted(); });
                }));
        });
    }

    // Subscribes (runs the producer) by scheduler.
    Signal subscribeOn(const Scheduler &scheduler) const
    {
        const Signal self = *this;
        return Signal([self, scheduler](const Subscriber<T> &subscriber) {
            subscriber.add(scheduler.schedule([self, subscriber] { subscriber.add(self.forwardTo(subscriber)); }));
        });
    }

    // On an error, carries on with the signal that recover makes of it.
    template<class F>
    Signal catchError(F recover) const
    {
        const Signal self = *this;
        return Signal([self, recover](const Subscriber<T> &subscriber) {
            subscriber.add(self.subscribe([subscriber](const T &value) { subscriber.sendNext(value); },
                                          [subscriber, recover](const Error &error) {
                                              subscriber.add(Signal(recover(error)).forwardTo(subscriber));
                                          },
                                          [subscriber] { subscriber.sendCompleted(); }));
        });
    }

    // Runs action with each value before it is passed on.
    template<class F>
    Signal doNext(F action) const
    {
        return lift<T>([action](const Subscriber<T> &subscriber) {
            return [subscriber, action](const T &value) {
                action(value);
                subscriber.sendNext(value);
            };
        });
    }

    // Subscribes once, at once, and hands every subscriber, early or late,
    // all events of that one subscription. The work runs once and is not
    // cancelled when subscribers go away.
    Signal replay() const
    {
        auto state = std::make_shared<ReplayState>();
        // Not kept: the one run goes on whoever comes or goes.
        (void)subscribe([state](const T &value) { state->record(Event{value, std::nullopt, false}); },
                  [state](const Error &error) { state->record(Event{std::nullopt, error, false}); },
                  [state] { state->record(Event{std::nullopt, std::nullopt, true}); });
        return Signal([state](const Subscriber<T> &subscriber) { state->attach(subscriber); });
    }

private:
    template<class U>
    friend class Signal;

    // Subscribes subscriber to this signal's events as they are.
    Disposable forwardTo(const Subscriber<T> &subscriber) const
    {
        return subscribe([subscriber](const T &value) { subscriber.sendNext(value); },
                         [subscriber](const Error &error) { subscriber.sendError(error); },
                         [subscriber] { subscriber.sendCompleted(); });
    }

    // A signal of this one's events with the value handler made by makeNext;
    // errors and completion pass unchanged.
    template<class U, class MakeNext>
    Signal<U> lift(MakeNext makeNext) const
    {
        const Signal self = *this;
        return Signal<U>([self, makeNext](const Subscriber<U> &subscriber) {
            subscriber.add(self.subscribe(makeNext(subscriber),
                                          [subscriber](const Error &error) { subscriber.sendError(error); },
                                          [subscriber] { subscriber.sendCompleted(); }));
        });
    }

    struct Event
    {
        std::optional<T> value;
        std::optional<Error> error;
        bool completed;
    };

    // The recorded events of replay() and its subscribers. Events are handed
    // on under the (recursive) lock, so a subscriber that comes while the
    // source is sending still gets every event once and in order.
    class ReplayState
    {
    public:
        void record(const Event &event)
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
            const auto subscribers = m_subscribers;
            if (event.error || event.completed)
                m_subscribers.clear();
            for (const auto &subscriber : subscribers)
                deliver(subscriber, event);
        }

        void attach(const Subscriber<T> &subscriber)
        {
            std::lock_guard lock(m_mutex);
            for (const Event &event : m_events)
                deliver(subscriber, event);
            if (m_events.empty() || (!m_events.back().error && !m_events.back().completed))
                m_subscribers.push_back(subscriber);
        }

    private:
        static void deliver(const Subscriber<T> &subscriber, const Event &event)
        {
            if (event.value)
                subscriber.sendNext(*event.value);
            else if (event.error)
                subscriber.sendError(*event.error);
            else
                subscriber.sendCompleted();
        }

        std::recursive_mutex m_mutex;
        std::vector<Event> m_events;
        std::vector<Subscriber<T>> m_subscribers;
    };

    std::shared_ptr<const Producer> m_producer;
};

// Sends the current date every period by scheduler (the main thread unless
// told), the first time one period after subscribing, until disposed of.
inline Signal<QDateTime> interval(std::chrono::milliseconds period,
                                  const Scheduler &scheduler = Scheduler::mainThread())
{
    return Signal<QDateTime>([period, scheduler](const Subscriber<QDateTime> &subscriber) {
        subscriber.add(scheduler.scheduleRecurring(
            period, [subscriber] { subscriber.sendNext(QDateTime::currentDateTime()); }));
    });
}
