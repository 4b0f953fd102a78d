#include "Service/NetworkManager.h"

#include <gtest/gtest.h>

TEST(NetworkManager, ResultCodesBecomeTexts)
{
    struct Case
    {
        qint64 code;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {0, QString::fromUtf8("成功")},
        {-1, QString::fromUtf8("请求失败")},
        {-1000, QString::fromUtf8("网络请求失败")},
        {1001, QString::fromUtf8("账号不存在")},
        {1002, QString::fromUtf8("设备不存在")},
        {1003, QString::fromUtf8("不是设备的拥有者")},
        {1004, QString::fromUtf8("串号过期或不存在")},
        {1005, QString::fromUtf8("设备已经存在，不能重复添加")},
        {1006, std::nullopt},
        {2000, QString::fromUtf8("自定义标签不存在")},
        {2001, QString::fromUtf8("创建者id为空")},
        {2002, QString::fromUtf8("模式名称为空")},
        {2003, QString::fromUtf8("模式所属设备类型为空")},
        {2004, QString::fromUtf8("模式编码为空")},
        {2005, QString::fromUtf8("模式不存在")},
        {2006, QString::fromUtf8("模式类型不合法")},
        {2007, std::nullopt},
        {1, std::nullopt},
        {-2, std::nullopt},
    };
    const NetworkManager &manager = NetworkManager::sharedManager();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(manager.getRequestReturnString(test.code), test.text);
    }
}

TEST(NetworkManager, IsOneInstanceWithAFileClientWithoutBase)
{
    EXPECT_EQ(&NetworkManager::sharedManager(), &NetworkManager::sharedManager());
    EXPECT_TRUE(NetworkManager::sharedManager().fileClient().baseURL().isEmpty());
}
