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
    for (const int code : {10, 12, -7, 255}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KettleManager::getMqttReturnString(code), QStringLiteral("操作失败(返回码%1)").arg(code));
    }
}

// A start or stop that got no reply sends a code of its own, which reads as
// what happened.
TEST(KettleManagerTest, CommandsWithoutAReplyReadAsWhatHappened)
{
    for (const Kettle::ErrorCode code : {Kettle::NotSent, Kettle::NoReply, Kettle::Superseded, Kettle::ChannelGone,
                                         Kettle::KettleGone, Kettle::Unencodable}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KettleManager::getMqttReturnString(int(Kettle::failureCodeOf(code))), Kettle::errorDescription(code));
        EXPECT_FALSE(Kettle::errorDescription(code).isEmpty());
        EXPECT_EQ(Kettle::errorCodeOfFailure(Kettle::failureCodeOf(code)), code);
    }
    for (const qint64 code : {0, 1, 9, -7, 255})
        EXPECT_EQ(Kettle::errorCodeOfFailure(code), std::nullopt) << code;
}

// The text the user reads for each way a command ends: every return code of
// the kettle and every ending without a reply, each in its own words; a
// request the protocol cannot carry never reads as a lost connection.
TEST(KettleManagerTest, EveryCommandOutcomeHasItsText)
{
    const struct
    {
        qint64 code;
        const char *text;
    } cases[] = {
        {0, "成功"},
        {1, "失败"},
        {2, "模式正在运行中"},
        {3, "当前未烧水"},
        {4, "不能取消其他人的指令"},
        {5, "固件升级中止"},
        {6, "OTA升级数据MD5校验错误"},
        {7, "水壶故障中,无法进行操作"},
        {8, "水壶不在位"},
        {9, "预约时间不足"},
        {Kettle::failureCodeOf(Kettle::NotSent), "水壶未连接"},
        {Kettle::failureCodeOf(Kettle::NoReply), "水壶没有响应"},
        {Kettle::failureCodeOf(Kettle::Superseded), "操作已被新的操作取代"},
        {Kettle::failureCodeOf(Kettle::ChannelGone), "连接已断开"},
        {Kettle::failureCodeOf(Kettle::KettleGone), "水壶已移除"},
        {Kettle::failureCodeOf(Kettle::Unencodable), "水壶无法接受此指令的参数"},
        {10, "操作失败(返回码10)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KettleManager::getMqttReturnString(int(c.code)), QString::fromUtf8(c.text));
    }
}

} // namespace
