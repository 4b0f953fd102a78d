#pragma once

#include "Platform/Error.h"
#include "Platform/Signal.h"

#include <QByteArray>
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

    // Sharing a text (and a picture, title and address) through a platform's
    // own client. The targets carry the sharing client's platform codes.
    enum class ShareTarget { SinaWeibo = 1, WeChatSession = 22, WeChatTimeline = 23, QQ = 24 };
    struct ShareContent
    {
        QString text;
        QString imagePath;
        // A picture handed over as encoded bytes (JPEG) rather than a file.
        QByteArray imageData;
        QString title;
        QString url;
        QString description;
        // The sharing client's content type: 0 text, 1 a picture alone,
        // 2 news, 5 automatic.
        int contentType = 0;
    };
    // Told once how a share ended; the error says why it failed.
    using ShareHandler = std::function<void(bool succeeded, const Error &error)>;
    // Whether the platform's own client is installed and can share. No
    // messenger client runs on this desktop: the base answers false.
    virtual bool isClientInstalled(ShareTarget target) const
    {
        Q_UNUSED(target)
        return false;
    }
    // Shows the platform's share view with the content; handler may be empty.
    virtual void showShareView(ShareTarget target, const ShareContent &content, ShareHandler handler)
    {
        Q_UNUSED(target)
        Q_UNUSED(content)
        if (handler)
            handler(false, Error{QStringLiteral("SocialClient"), 1, QStringLiteral("no client")});
    }

    // getUserInfo as a signal: on each subscription asks the installed
    // client; success sends the user and completes, failure or cancel fails
    // with failure.
    static Signal<UserInfo> rac_getUserInfo(Platform platform, Error failure);

    // The installed client (see Platform/Installed.h): start-up installs the
    // platform's own, tests a scripted one. Main thread only.
    static SocialClient &instance();
};
