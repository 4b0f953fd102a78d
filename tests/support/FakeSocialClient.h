#pragma once

#include "Platform/Installed.h"
#include "Platform/SocialClient.h"

#include <QList>
#include <QStringList>

#include <deque>

// A social client that answers from a script. While it lives it is the
// installed client. Each sign-in takes the next scripted answer and
// delivers it through the event loop, as a platform would; a sign-in without
// a scripted answer fails the test.
class FakeSocialClient : public SocialClient
{
public:
    FakeSocialClient();
    ~FakeSocialClient() override;

    void scriptSuccess(const UserInfo &info);
    void scriptFailure();
    void scriptCancel();

    void getUserInfo(Platform platform, UserInfoHandler handler) override;
    void cancelAuthorization(Platform platform) override;

    // Registrations are recorded.
    QString sdkVersion() const override { return QStringLiteral("fake"); }
    void registerApp(const QString &appKey) override { registeredAppKeys.append(appKey); }
    void connectPlatform(const Registration &registration) override { registrations.append(registration); }

    QStringList registeredAppKeys;
    QList<Registration> registrations;

    // Sharing: the targets whose client counts as installed, and every
    // share view shown (each told success at once).
    bool isClientInstalled(ShareTarget target) const override { return installed.contains(target); }
    void showShareView(ShareTarget target, const ShareContent &content, ShareHandler handler) override
    {
        shares.append({target, content});
        if (handler)
            handler(true, Error{});
    }
    QList<ShareTarget> installed;
    QList<std::pair<ShareTarget, ShareContent>> shares;

    QList<Platform> asked;      // platforms asked for their user, in order
    QList<Platform> cancelled;  // authorisations cancelled, in order

private:
    struct Answer
    {
        Outcome outcome;
        UserInfo info;
    };
    std::deque<Answer> m_script;
    Installation<SocialClient> m_installation{*this};
};
