#pragma once

// Hears the idle status panel's three buttons.
class IdleStatusViewDelegate
{
public:
    virtual ~IdleStatusViewDelegate() = default;
    virtual void startBoil() = 0;
    virtual void startKeepWarm() = 0;
    virtual void startDechl() = 0;
};
