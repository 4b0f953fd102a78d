#pragma once

#include "UI/Startup/ScreenServices.h"

class SceneRegistry;

// The screens' services for tests: whatever the test installed when a screen
// is made (its services, messenger client, secret store and application's
// delegate), remote pictures through the picture cache, cameras through the
// multimedia plugin and QR codes through the QR code plugin, as in the
// application.
class InstalledScreenServices : public ScreenServices
{
public:
    UserManager &users() override;
    KettleManager &kettles() override;
    WorkModeManager &modes() override;
    SaleManager &sale() override;
    TipsManager &tips() override;
    ChatMessageManager &chat() override;
    CacheManager &cache() override;
    NetworkManager &network() override;
    SocialClient &social() override;
    SecretStore &secrets() override;
    ApplicationDelegate &application() override;
    ImageLoader images() override;
    CameraSource cameras() override;
    QrCodesSource qrCodes() override;
};

// The scene registry on the installed services, for the test binary's life.
SceneRegistry &installedScenes();
