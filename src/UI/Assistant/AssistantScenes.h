#pragma once

class CommonScenes;

// The screens that the after-sales, store, coupons, sharing and about screens open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class AssistantScenes
{
public:
    virtual ~AssistantScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};
