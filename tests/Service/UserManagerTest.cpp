/*
 * Checks how result codes from the account service map to display text: each listed failure gets
 * its own message, and anything else reads as success.
 */
#include "Service/UserManager.h"

#include "devcloud/AccountEndpoints.h"

#include <gtest/gtest.h>

TEST(UserManager, EveryFailureTheAccountServiceSendsHasItsOwnText)
{
    QStringList texts;
    for (const qint64 code : devcloud::AccountEndpoints::resultCodes()) {
        SCOPED_TRACE(code);
        const QString text = UserManager::getRequestReturnString(code);
        EXPECT_NE(text, "成功");
        // Collecting every text seen so far catches two codes that share one message.
        EXPECT_FALSE(texts.contains(text)) << "two failures read alike";
        texts.append(text);
    }
}

TEST(UserManager, SuccessAndCodesWithoutATextReadAsSuccess)
{
    for (const qint64 code : {0LL, 1018LL, 42LL, -2LL})
        EXPECT_EQ(UserManager::getRequestReturnString(code), "成功") << code;
}
