#pragma once

#include "Platform/Error.h"
#include "Platform/Signal.h"

#include <QString>

#include <functional>

// The social platforms' sign-in, as far as the account service needs it: ask
// a platform for its signed-in user (authorising first when the platform
// wants to) and drop an authorisation again. Results arrive on the main
// thread, later than the call.
class SocialClient
{
public:
    enum class Platform { QZone, SinaWeibo };
    enum class Outcome { Success, Failure, Cancelled };

    // The platform's signed-in user; filled on success only.
    struct UserInfo
    {
        QString uid;
        QString nickname;
        QString iconUrl;
    };

    using UserInfoHandler = std::function<void(Outcome, const UserInfo &)>;

    virtual ~SocialClient() = default;

    virtual void getUserInfo(Platform platform, UserInfoHandler handler) = 0;
    virtual void cancelAuthorization(Platform platform) = 0;
    // Whether a sign-in can succeed at all on this system; the screens say
    // so plainly instead of offering a sign-in that always fails.
    virtual bool isAvailable() const { return true; }

    // Sharing: the platforms the application is registered with at start-up.
    enum class SharePlatform { SinaWeibo, TencentWeibo, QZone, QQ, WeChat, SMS };
    // One platform's connector. Keys and secrets are settings; never log them.
    struct Registration
    {
        SharePlatform platform = SharePlatform::SMS;
        QString appKey;
        QString appSecret;
        QString redirectUri;
        // The platform may authorise in a web page when its client is missing.
        bool webAuthorization = false;
    };

    // The sharing client's own version, for the log.
    virtual QString sdkVersion() const = 0;
    // Registers the application with the sharing service under appKey.
    virtual void registerApp(const QString &appKey) = 0;
    virtual void connectPlatform(const Registration &registration) = 0;

    // getUserInfo as a signal: on each subscription asks the installed
    // client; success sends the user and completes, failure or cancel fails
    // with failure.
    static Signal<UserInfo> rac_getUserInfo(Platform platform, Error failure);

    // The installed client (see Platform/Installed.h): start-up installs the
    // platform's own, tests a scripted one. Main thread only.
    static SocialClient &instance();
};
