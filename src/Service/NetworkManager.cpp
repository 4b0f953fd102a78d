/*
 * Reaches the installed network manager and turns device and mode result codes into translated
 * text for the user.
 */
#include "Service/NetworkManager.h"

#include "Platform/Installed.h"
#include "Service/RestReply.h"

#include <QCoreApplication>

#include <map>

NetworkManager &NetworkManager::sharedManager()
{
    return Installed<NetworkManager>::instance();
}

std::optional<QString> NetworkManager::getRequestReturnString(qint64 code) const
{
    // Each entry is a translation source text in the "NetworkManager" context; a code not listed
    // here, such as 1006, gives none.
    static const std::map<qint64, const char *> texts = {
        {0, "成功"},
        {-1, "请求失败"},
        {-1000, "网络请求失败"},
        {1001, "账号不存在"},
        {1002, "设备不存在"},
        {1003, "不是设备的拥有者"},
        {1004, "串号过期或不存在"},
        {1005, "设备已经存在，不能重复添加"},
        {2000, "自定义标签不存在"},
        {2001, "创建者id为空"},
        {2002, "模式名称为空"},
        {2003, "模式所属设备类型为空"},
        {2004, "模式编码为空"},
        {2005, "模式不存在"},
        {2006, "模式类型不合法"},
    };
    // The garbled code's text comes from RestReply and not from this table.
    if (code == RestReply::GarbledRc)
        return RestReply::garbledRcText();
    const auto found = texts.find(code);
    if (found == texts.end())
        return std::nullopt;
    return QCoreApplication::translate("NetworkManager", found->second);
}
