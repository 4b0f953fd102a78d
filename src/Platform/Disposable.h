#pragma once

#include <functional>
#include <memory>

// A handle that ends something: a subscription, a scheduled job, a request.
// Copies share one state. Disposing runs the action and every added child
// once, on the disposing thread, whichever thread and however often it is
// called; a child added after disposal is disposed at once.
class Disposable
{
public:
    // A disposable with nothing to do but remember that it was disposed.
    Disposable();
    explicit Disposable(std::function<void()> action);

    void dispose() const;
    bool isDisposed() const;

    // Disposes of child together with this one.
    void add(const Disposable &child) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
