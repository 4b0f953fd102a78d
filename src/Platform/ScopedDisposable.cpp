/*
 * Keeps at most one Disposable in an optional and disposes of it on destruction, on
 * move-assignment and on dispose(). A move empties its source, so only one holder ends each
 * subscription.
 */
#include "Platform/ScopedDisposable.h"

#include <utility>

ScopedDisposable::ScopedDisposable(Disposable disposable) : m_disposable(std::move(disposable)) {}

ScopedDisposable::~ScopedDisposable()
{
    dispose();
}

ScopedDisposable::ScopedDisposable(ScopedDisposable &&other) noexcept
    : m_disposable(std::exchange(other.m_disposable, std::nullopt))
{
}

ScopedDisposable &ScopedDisposable::operator=(ScopedDisposable &&other) noexcept
{
    if (this != &other) {
        dispose();
        m_disposable = std::exchange(other.m_disposable, std::nullopt);
    }
    return *this;
}

void ScopedDisposable::dispose()
{
    // Emptied first: disposing may run code that reaches this holder again.
    if (const auto held = std::exchange(m_disposable, std::nullopt))
        held->dispose();
}

Disposable ScopedDisposable::get() const
{
    if (m_disposable)
        return *m_disposable;
    // An empty holder makes a fresh disposable and disposes of it before returning it.
    const Disposable ended;
    ended.dispose();
    return ended;
}
