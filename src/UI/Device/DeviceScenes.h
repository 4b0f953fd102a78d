#pragma once

class CommonScenes;

// The screens that the kettle list, edit, sharing, adding and Wi-Fi setup screens open, each new and owned by the caller, made
// with the services it uses. Start-up implements it.
class DeviceScenes
{
public:
    virtual ~DeviceScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;
};
