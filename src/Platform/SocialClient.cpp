#include "Platform/SocialClient.h"

#include "Platform/LinuxSocialClient.h"

namespace {
SocialClient *installed = nullptr;
}

SocialClient &SocialClient::instance()
{
    if (installed)
        return *installed;
    static LinuxSocialClient platformClient;
    return platformClient;
}

void SocialClient::setInstance(SocialClient *client)
{
    installed = client;
}

Signal<SocialClient::UserInfo> SocialClient::rac_getUserInfo(Platform platform, Error failure)
{
    return Signal<UserInfo>([platform, failure](const Subscriber<UserInfo> &subscriber) {
        instance().getUserInfo(platform, [subscriber, failure](Outcome outcome, const UserInfo &info) {
            if (outcome != Outcome::Success) {
                subscriber.sendError(failure);
                return;
            }
            subscriber.sendNext(info);
            subscriber.sendCompleted();
        });
    });
}
