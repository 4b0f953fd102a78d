/*
 * Looks up each screen service's process-wide instance on every call instead of once, so a screen
 * made after a test installs its own instance sees that one. Pictures, cameras and QR codes are
 * handed out as function pointers to their loaders.
 */
#include "support/InstalledScreenServices.h"

#include "Platform/Installed.h"
#include "Platform/MultimediaLoader.h"
#include "Platform/SecretStore.h"
#include "Platform/SocialClient.h"
#include "Service/CacheManager.h"
#include "Service/ChatMessageManager.h"
#include "Service/ImageManager.h"
#include "Service/KettleManager.h"
#include "Service/NetworkManager.h"
#include "Service/SaleManager.h"
#include "Service/TipsManager.h"
#include "Service/UserManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ApplicationDelegate.h"
#include "UI/Startup/SceneRegistry.h"
#include "Utils/QREncode/QrCodesLoader.h"

UserManager &InstalledScreenServices::users() { return UserManager::defaultInstance(); }
KettleManager &InstalledScreenServices::kettles() { return KettleManager::defaultInstance(); }
WorkModeManager &InstalledScreenServices::modes() { return WorkModeManager::defaultInstance(); }
SaleManager &InstalledScreenServices::sale() { return SaleManager::defaultInstance(); }
TipsManager &InstalledScreenServices::tips() { return TipsManager::defaultInstance(); }
ChatMessageManager &InstalledScreenServices::chat() { return ChatMessageManager::defaultInstance(); }
CacheManager &InstalledScreenServices::cache() { return CacheManager::sharedManager(); }
NetworkManager &InstalledScreenServices::network() { return NetworkManager::sharedManager(); }
SocialClient &InstalledScreenServices::social() { return SocialClient::instance(); }
SecretStore &InstalledScreenServices::secrets() { return SecretStore::defaultStore(); }
// Each call asks Installed<ApplicationDelegate> for the delegate current at that moment.
ApplicationDelegate &InstalledScreenServices::application() { return Installed<ApplicationDelegate>::instance(); }
// Returns the loading function rather than a picture; the screen calls it for each URL.
ImageLoader InstalledScreenServices::images() { return &ImageManager::rac_imageForUrl; }
CameraSource InstalledScreenServices::cameras() { return &MultimediaLoader::instance; }
QrCodesSource InstalledScreenServices::qrCodes() { return &QrCodesLoader::instance; }

// Function-local statics are built on the first call, in order, so services exists before the
// registry is given it. Both last until the program exits, and every test shares the one registry.
SceneRegistry &installedScenes()
{
    static InstalledScreenServices services;
    static SceneRegistry registry(services);
    return registry;
}
