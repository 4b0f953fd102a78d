#pragma once

#include "UI/Startup/ScreenServices.h"

class AppServices;

// The screens' services in the application: those start-up built, the
// platform's messenger client and secret store, the application's delegate,
// remote pictures through the picture cache, cameras through the multimedia
// plugin and QR codes through the QR code plugin.
class AppScreenServices : public ScreenServices
{
public:
    AppScreenServices(AppServices &services, SocialClient &social, ApplicationDelegate &application);

    UserManager &users() override;
    KettleManager &kettles() override;
    WorkModeManager &modes() override;
    SaleManager &sale() override;
    TipsManager &tips() override;
    ChatMessageManager &chat() override;
    CacheManager &cache() override;
    NetworkManager &network() override;
    SocialClient &social() override { return m_social; }
    SecretStore &secrets() override;
    ApplicationDelegate &application() override { return m_application; }
    ImageLoader images() override;
    CameraSource cameras() override;
    QrCodesSource qrCodes() override;

private:
    AppServices &m_services;
    SocialClient &m_social;
    ApplicationDelegate &m_application;
};
