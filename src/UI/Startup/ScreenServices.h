#pragma once

#include "UI/Common/CameraSource.h"
#include "UI/Common/QrCodesSource.h"
#include "UI/Kit/ImageLoader.h"

class ApplicationDelegate;
class CacheManager;
class ChatMessageManager;
class KettleManager;
class NetworkManager;
class SaleManager;
class SecretStore;
class SocialClient;
class TipsManager;
class UserManager;
class WorkModeManager;

// What the scene registry hands the screens it makes: the services, the
// application's delegate, and where remote pictures, cameras and QR codes
// come from.
// Start-up answers with what it built; a test with what it installed. Asked
// each time a screen is made, never kept by the registry.
class ScreenServices
{
public:
    virtual ~ScreenServices() = default;

    virtual UserManager &users() = 0;
    virtual KettleManager &kettles() = 0;
    virtual WorkModeManager &modes() = 0;
    virtual SaleManager &sale() = 0;
    virtual TipsManager &tips() = 0;
    virtual ChatMessageManager &chat() = 0;
    virtual CacheManager &cache() = 0;
    virtual NetworkManager &network() = 0;
    virtual SocialClient &social() = 0;
    virtual SecretStore &secrets() = 0;
    virtual ApplicationDelegate &application() = 0;
    virtual ImageLoader images() = 0;
    virtual CameraSource cameras() = 0;
    virtual QrCodesSource qrCodes() = 0;
};
