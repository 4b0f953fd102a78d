/*
 * Adapts the started services to what the screens need. Each manager accessor forwards to the
 * AppServices given at construction, while secrets, pictures, cameras and QR codes come from
 * sources shared by the whole process. The three references are held, not owned, so what they
 * point to must outlive this object.
 */
#include "AppScreenServices.h"

#include "Platform/MultimediaLoader.h"
#include "Platform/SecretStore.h"
#include "Service/AppServices.h"
#include "Service/ImageManager.h"
#include "Utils/QREncode/QrCodesLoader.h"

AppScreenServices::AppScreenServices(AppServices &services, SocialClient &social, ApplicationDelegate &application)
    : m_services(services), m_social(social), m_application(application)
{
}

UserManager &AppScreenServices::users() { return m_services.users(); }
KettleManager &AppScreenServices::kettles() { return m_services.kettles(); }
WorkModeManager &AppScreenServices::modes() { return m_services.modes(); }
SaleManager &AppScreenServices::sale() { return m_services.sale(); }
TipsManager &AppScreenServices::tips() { return m_services.tips(); }
ChatMessageManager &AppScreenServices::chat() { return m_services.chat(); }
CacheManager &AppScreenServices::cache() { return m_services.cache(); }
NetworkManager &AppScreenServices::network() { return m_services.network(); }
// The default store on every call, not one chosen at construction.
SecretStore &AppScreenServices::secrets() { return SecretStore::defaultStore(); }
ImageLoader AppScreenServices::images() { return &ImageManager::rac_imageForUrl; }
CameraSource AppScreenServices::cameras() { return &MultimediaLoader::instance; }
QrCodesSource AppScreenServices::qrCodes() { return &QrCodesLoader::instance; }
