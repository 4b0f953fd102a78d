#pragma once

#include "Platform/SocialClient.h"

// The platforms' SDKs exist on phones only: here every sign-in fails, the way
// a platform reports that it cannot be reached, and there is no
// authorisation to cancel.
class LinuxSocialClient : public SocialClient
{
public:
    void getUserInfo(Platform platform, UserInfoHandler handler) override;
    void cancelAuthorization(Platform platform) override;
    bool isAvailable() const override { return false; }

    // Nothing to reach: the log tells which platforms the application
    // would share to (never their keys).
    QString sdkVersion() const override;
    void registerApp(const QString &appKey) override;
    void connectPlatform(const Registration &registration) override;
};
