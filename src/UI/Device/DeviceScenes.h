#pragma once

#include "Service/KettleManager.h"
#include "Service/WorkMode.h"

#include <functional>

class AddKettleViewController;
class ApConfigViewController;
class CommonScenes;
class ConfigExistKettleViewController;
class KettleEditViewController;
class KettleParamViewController;
class ScanQrViewController;
class ShareKettleViewController;
class ViewController;
class WifiConfigViewController;

// The screens that the kettle list, edit, sharing, adding and Wi-Fi setup
// screens open, each new and owned by the caller, made with the services it
// uses. Start-up implements it.
class DeviceScenes
{
public:
    // A mode picked for the kettle, with the screen it was picked on (still
    // shown: the receiver goes back from it once the kettle took the mode).
    using PreferredModeChosen = std::function<void(ViewController *chooser, const WorkModePtr &mode)>;

    virtual ~DeviceScenes() = default;

    // The shared screens (pickers, one field, the web page).
    virtual CommonScenes &common() = 0;

    // One kettle's facts and settings, set with setKettle.
    virtual KettleEditViewController *kettleEdit() = 0;
    // The kettle's light and sound settings.
    virtual KettleParamViewController *kettleParam() = 0;
    // Sharing the owner's kettle with another user.
    virtual ShareKettleViewController *shareKettle() = 0;
    // The last step of every way of adding a kettle: the kettle found, named
    // and added to the account.
    virtual AddKettleViewController *addKettle() = 0;
    // Adding a kettle somebody else owns by its share code.
    virtual ConfigExistKettleViewController *configExistKettle() = 0;
    // Reading a share code from a QR code.
    virtual ScanQrViewController *scanQr() = 0;
    // Putting a new kettle on the home Wi-Fi.
    virtual WifiConfigViewController *wifiConfig() = 0;
    // The same through the kettle's own access point, when the first way
    // found nothing.
    virtual ApConfigViewController *apConfig() = 0;
    // The modes of kettle's model to pick its preferred one from; each pick
    // goes to chosen and the screen stays.
    virtual ViewController *choosePreferredMode(const KettlePtr &kettle, PreferredModeChosen chosen) = 0;
};
