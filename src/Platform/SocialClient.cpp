/*
 * Hands out the installed social client and adapts its callback-based user lookup into a signal
 * for reactive callers.
 */
#include "Platform/SocialClient.h"

#include "Platform/Installed.h"

SocialClient &SocialClient::instance()
{
    return Installed<SocialClient>::instance();
}

Signal<SocialClient::UserInfo> SocialClient::rac_getUserInfo(Platform platform, Error failure)
{
    return Signal<UserInfo>([platform, failure](const Subscriber<UserInfo> &subscriber) {
        instance().getUserInfo(platform, [subscriber, failure](Outcome outcome, const UserInfo &info) {
            // Cancelled counts as failure too, so subscribers cannot tell a cancel from a platform
            // error.
            if (outcome != Outcome::Success) {
                subscriber.sendError(failure);
                return;
            }
            subscriber.sendNext(info);
            subscriber.sendCompleted();
        });
    });
}
