#pragma once

// The desktop's idle timer, which blanks and locks the screen when nobody
// has touched the machine for a while.
class IdleTimer
{
public:
    virtual ~IdleTimer() = default;
    // True keeps the screen from blanking and locking until false comes, or
    // until this object goes. Main thread only; never blocks.
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};
