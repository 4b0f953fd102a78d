/*
 * Checks NetworkManager's table of texts for request result codes. Code 0 and each code from
 * devcloud::DeviceEndpoints::resultCodes() must have a text, and each listed failure's text must
 * differ from code 0's and from every other one. A few codes outside that list must have none, and
 * an installed manager must be the shared one, with a file client whose base URL is empty.
 */
#include "Service/NetworkManager.h"

#include "Platform/Installed.h"
#include "devcloud/DeviceEndpoints.h"

#include <gtest/gtest.h>

TEST(NetworkManager, EveryFailureTheDeviceServiceSendsHasItsOwnText)
{
    const NetworkManager manager;
    EXPECT_EQ(manager.getRequestReturnString(0), QString::fromUtf8("成功"));
    QStringList texts;
    for (const qint64 code : devcloud::DeviceEndpoints::resultCodes()) {
        SCOPED_TRACE(code);
        const std::optional<QString> text = manager.getRequestReturnString(code);
        ASSERT_TRUE(text);
        EXPECT_NE(*text, QString::fromUtf8("成功"));
        // The texts seen so far are kept, so a repeated text fails at its second code, and
        // SCOPED_TRACE names that code.
        EXPECT_FALSE(texts.contains(*text)) << "two failures read alike";
        texts.append(*text);
    }
}

TEST(NetworkManager, CodesWithoutATextHaveNone)
{
    const NetworkManager manager;
    for (const qint64 code : {1006LL, 2007LL, 1LL, -2LL}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(manager.getRequestReturnString(code), std::nullopt);
    }
}

TEST(NetworkManager, TheInstalledManagerHasAFileClientWithoutBase)
{
    NetworkManager manager;
    // The sharedManager() checks below hold while installed is in scope.
    const Installation<NetworkManager> installed(manager);
    EXPECT_EQ(&NetworkManager::sharedManager(), &manager);
    EXPECT_TRUE(NetworkManager::sharedManager().fileClient().baseURL().isEmpty());
}
