#include "Service/KettleManager.h"

#include <gtest/gtest.h>

namespace {

TEST(KettleManagerTest, ReturnCodeTexts)
{
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("成功")},
        {1, QStringLiteral("失败")},
        {2, QStringLiteral("模式正在运行中")},
        {3, QStringLiteral("当前未烧水")},
        {4, QStringLiteral("不能取消其他人的指令")},
        {5, QStringLiteral("固件升级中止")},
        {6, QStringLiteral("OTA升级数据MD5校验错误")},
        {7, QStringLiteral("水壶故障中,无法进行操作")},
        {8, QStringLiteral("水壶不在位")},
        {9, QStringLiteral("预约时间不足")},
        // Codes outside the table are failures that name the code.
        {10, QStringLiteral("操作失败(返回码10)")},
        {12, QStringLiteral("操作失败(返回码12)")},
        {-1, QStringLiteral("操作失败(返回码-1)")},
        {255, QStringLiteral("操作失败(返回码255)")},
    };
    for (const auto &[code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KettleManager::getMqttReturnString(code), text);
    }
}

} // namespace
