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
