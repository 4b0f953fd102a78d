#include "Service/KettleManager.h"

#include "devcloud/SimulatedKettle.h"

#include <gtest/gtest.h>

namespace {

TEST(KettleManagerTest, EveryFailureAKettleAnswersHasItsOwnText)
{
    EXPECT_EQ(KettleManager::getMqttReturnString(0), QStringLiteral("成功"));
    QStringList texts;
    for (const int code : devcloud::SimulatedKettle::returnCodes()) {
        SCOPED_TRACE(code);
        const QString text = KettleManager::getMqttReturnString(code);
        EXPECT_NE(text, QStringLiteral("成功"));
        EXPECT_FALSE(text.startsWith(QStringLiteral("操作失败(返回码"))) << "a code of the device table";
        EXPECT_FALSE(texts.contains(text)) << "two failures read alike";
        texts.append(text);
    }
}

TEST(KettleManagerTest, CodesOutsideTheTableAreFailuresThatNameTheCode)
{
    for (const int code : {10, 12, -6, 255}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KettleManager::getMqttReturnString(code), QStringLiteral("操作失败(返回码%1)").arg(code));
    }
}

// A start or stop that got no reply sends a code of its own, which reads as
// what happened.
TEST(KettleManagerTest, CommandsWithoutAReplyReadAsWhatHappened)
{
    for (const Kettle::ErrorCode code :
         {Kettle::NotSent, Kettle::NoReply, Kettle::Superseded, Kettle::ChannelGone, Kettle::KettleGone}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KettleManager::getMqttReturnString(int(Kettle::failureCodeOf(code))), Kettle::errorDescription(code));
        EXPECT_FALSE(Kettle::errorDescription(code).isEmpty());
    }
}

} // namespace
