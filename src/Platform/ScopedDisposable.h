#pragma once

#include "Platform/Disposable.h"

#include <optional>

// Holds a subscription (or any disposable) and disposes of it when it goes
// away: the usual member for a subscription that lives as long as its owner.
// Assigning another disposes of the one held. Move-only, so that one holder
// ends the subscription once.
class ScopedDisposable
{
public:
    ScopedDisposable() = default;
    // Not explicit, so that a holder takes a subscription as it comes:
    // m_status = signal.subscribe(...).
    ScopedDisposable(Disposable disposable);
    ~ScopedDisposable();

    ScopedDisposable(ScopedDisposable &&other) noexcept;
    ScopedDisposable &operator=(ScopedDisposable &&other) noexcept;
    ScopedDisposable(const ScopedDisposable &) = delete;
    ScopedDisposable &operator=(const ScopedDisposable &) = delete;

    // Ends what is held now; the holder is then empty.
    void dispose();

    // What is held; an empty holder answers a disposed disposable, as
    // nothing it holds runs.
    Disposable get() const;

private:
    std::optional<Disposable> m_disposable;
};
