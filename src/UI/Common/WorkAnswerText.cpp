/*
 * Maps a kettle's answer code to an optional message, where code 0 means there is nothing to show.
 */
#include "UI/Common/WorkAnswerText.h"

#include "Service/KettleManager.h"

#include <QCoreApplication>

std::optional<QString> WorkAnswerText::startResultText(qint64 code, qint64 needSeconds)
{
    if (code == 0)
        return std::nullopt;
    if (code == 9)
        return QCoreApplication::translate("WorkAnswerText", "预约时间不足,预计需要%1分钟").arg(needSeconds / 60);
    return KettleManager::getMqttReturnString(int(code));
}

std::optional<QString> WorkAnswerText::stopResultText(qint64 code)
{
    if (code == 0)
        return std::nullopt;
    return KettleManager::getMqttReturnString(int(code));
}
