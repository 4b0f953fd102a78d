#include "Service/KettleManager.h"

#include <QCoreApplication>
#include <array>

QString KettleManager::getMqttReturnString(int code)
{
    static constexpr std::array<const char *, 10> texts = {
        QT_TRANSLATE_NOOP("KettleManager", "成功"),
        QT_TRANSLATE_NOOP("KettleManager", "失败"),
        QT_TRANSLATE_NOOP("KettleManager", "模式正在运行中"),
        QT_TRANSLATE_NOOP("KettleManager", "当前未烧水"),
        QT_TRANSLATE_NOOP("KettleManager", "不能取消其他人的指令"),
        QT_TRANSLATE_NOOP("KettleManager", "固件升级中止"),
        QT_TRANSLATE_NOOP("KettleManager", "OTA升级数据MD5校验错误"),
        QT_TRANSLATE_NOOP("KettleManager", "水壶故障中,无法进行操作"),
        QT_TRANSLATE_NOOP("KettleManager", "水壶不在位"),
        QT_TRANSLATE_NOOP("KettleManager", "预约时间不足"),
    };
    if (code >= 0 && code < int(texts.size()))
        return QCoreApplication::translate("KettleManager", texts[size_t(code)]);
    // A code this version does not know is a failure, never a success.
    return QCoreApplication::translate("KettleManager", "操作失败(返回码%1)").arg(code);
}
