/*
 * Implements the shared disposal state behind Disposable handles. Each copy points at one State
 * holding a mutex, a flag, the action and the children, keyed by the children's own states.
 * dispose() sets the flag and takes the action and the children out under the lock. It then runs
 * the action and disposes of the children in the order they were added, outside the lock. add() on
 * a disposed parent disposes of the child at once, and remove() drops the child without disposing
 * of it.
 */
#include "Platform/Disposable.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct Disposable::State
{
    std::mutex mutex;
    bool disposed = false;
    std::function<void()> action;
    // Keyed by the child's state, so that removal is cheap however many
    // children are held; the number keeps the order they were added in.
    std::unordered_map<const State *, std::pair<std::uint64_t, Disposable>> children;
    // Only grows, so each added child gets a larger number than every earlier one.
    std::uint64_t nextChild = 0;
};

Disposable::Disposable() : m_state(std::make_shared<State>()) {}

Disposable::Disposable(std::function<void()> action) : Disposable()
{
    m_state->action = std::move(action);
}

void Disposable::dispose() const
{
    std::function<void()> action;
    std::vector<std::pair<std::uint64_t, Disposable>> children;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->disposed)
            return;
        m_state->disposed = true;
        // Swapping leaves the state without the action, so its captures go when this call ends.
        action.swap(m_state->action);
        children.reserve(m_state->children.size());
        for (auto &entry : m_state->children)
            children.push_back(std::move(entry.second));
        m_state->children.clear();
    }
    // The map has no order; sorting by the numbers restores it, e.g. children numbered 2, 0, 1 are
    // disposed as 0, 1, 2.
    std::sort(children.begin(), children.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Outside the lock: an action may dispose of something that leads back here.
    if (action)
        action();
    for (const auto &child : children)
        child.second.dispose();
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
            // try_emplace leaves an existing entry alone, so a second add of the same state keeps
            // its first number and one entry.
            m_state->children.try_emplace(child.m_state.get(), m_state->nextChild++, child);
            return;
        }
    }
    // Reached only when this one is already disposed; the child is disposed outside the lock,
    // because its own action may lead back here.
    child.dispose();
}

void Disposable::remove(const Disposable &child) const
{
    std::optional<Disposable> removed; // released after the lock
    std::lock_guard lock(m_state->mutex);
    const auto found = m_state->children.find(child.m_state.get());
    if (found == m_state->children.end())
        return;
    // Moving the child out keeps its last reference alive until the lock is released, so a State
    // freed here is not destroyed under this mutex.
    removed = std::move(found->second.second);
    m_state->children.erase(found);
}

std::size_t Disposable::childCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->children.size();
}
