#include "Service/UserManager.h"

#include <gtest/gtest.h>

TEST(UserManager, AccountResultTexts)
{
    const QList<std::pair<qint64, QString>> table{
        {1001, "手机已被注册"}, {1007, "校验码不对或过期"}, {1010, "获取验证码太频繁(15分钟内只能获取3次)"},
        {1014, "第三方账号已经被别的用户绑定，不能重复绑定"}, {1016, "账号未注册"}, {2000, "账号未授权"},
        {-1000, "网络请求失败"}, {-1, "未知错误"}, {0, "成功"}, {1018, "成功"}, {42, "成功"},
    };
    for (const auto &[code, text] : table)
        EXPECT_EQ(UserManager::getRequestReturnString(code), text) << code;
}
