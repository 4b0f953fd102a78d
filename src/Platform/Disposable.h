#pragma once

#include <cstddef>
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

    // Disposes of child together with this one (children in the order added).
    // Adding a child twice keeps it once.
    void add(const Disposable &child) const;

    // Lets go of child without disposing of it: for something that has ended
    // by itself, so that a long-lived disposable does not hold every finished
    // piece of work. Removing what is not a child does nothing.
    void remove(const Disposable &child) const;

    // How many children it holds, waiting to be disposed of with it.
    std::size_t childCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
