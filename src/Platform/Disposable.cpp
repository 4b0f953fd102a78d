#include "Platform/Disposable.h"

#include <mutex>
#include <vector>

struct Disposable::State
{
    std::mutex mutex;
    bool disposed = false;
    std::function<void()> action;
    std::vector<Disposable> children;
};

Disposable::Disposable() : m_state(std::make_shared<State>()) {}

Disposable::Disposable(std::function<void()> action) : Disposable()
{
    m_state->action = std::move(action);
}

void Disposable::dispose() const
{
    std::function<void()> action;
    std::vector<Disposable> children;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->disposed)
            return;
        m_state->disposed = true;
        action.swap(m_state->action);
        children.swap(m_state->children);
    }
    // Outside the lock: an action may dispose of something that leads back here.
    if (action)
        action();
    for (const Disposable &child : children)
        child.dispose();
}

bool Disposable::isDisposed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->disposed;
}

void Disposable::add(const Disposable &child) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->disposed) {
            m_state->children.push_back(child);
            return;
        }
    }
    child.dispose();
}
