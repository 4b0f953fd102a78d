#pragma once

// Hears the working status panel's stop button.
class WorkStatusViewDelegate
{
public:
    virtual ~WorkStatusViewDelegate() = default;
    virtual void stopWorkMode() = 0;
};
