/*
 * Every sign-in fails and logs the platform it was asked for; registering for sharing only writes
 * log lines, since nothing here can reach the services.
 */
#include "Platform/LinuxSocialClient.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSocial, "kettle.social")

void LinuxSocialClient::getUserInfo(Platform platform, UserInfoHandler handler)
{
    // Only two names are logged: any platform other than QZone is logged as Sina Weibo.
    qCInfo(lcSocial) << "social sign-in is not available on this platform:"
                     << (platform == Platform::QZone ? "QZone" : "Sina Weibo");
    // The zero-delay timer calls the handler later from the event loop, never from inside
    // getUserInfo, as an asynchronous sign-in would.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [handler = std::move(handler)] { handler(Outcome::Failure, {}); });
}

void LinuxSocialClient::cancelAuthorization(Platform)
{
}

QString LinuxSocialClient::sdkVersion() const
{
    return QStringLiteral("linux-clipboard-1");
}

void LinuxSocialClient::registerApp(const QString &)
{
    qCInfo(lcSocial) << "sharing: the application is registered";
}

void LinuxSocialClient::connectPlatform(const Registration &registration)
{
    static const char *const names[] = {"Sina Weibo", "Tencent Weibo", "QZone", "QQ", "WeChat", "SMS"};
    qCInfo(lcSocial) << "sharing: connected" << names[int(registration.platform)];
}
