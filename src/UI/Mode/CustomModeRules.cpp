/*
 * Builds the texts the editors' pickers offer and applies the rules to heating settings. Texts put
 * their number first ("%1°C", "%1分钟"), so numberOfText can read them back. The rule functions take
 * settings by value and return the changed copy with an alert. The stew levels are a fixed list,
 * rebuilt on each call.
 */
#include "UI/Mode/CustomModeRules.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// A local tr gives this non-QObject class translations under the "CustomModeRules" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("CustomModeRules", text);
}
} // namespace

QString CustomModeRules::temperatureText(int degrees)
{
    return tr("%1°C").arg(degrees);
}

QString CustomModeRules::minuteText(int minutes)
{
    return tr("%1分钟").arg(minutes);
}

QString CustomModeRules::noDechlText()
{
    return tr("不除氯");
}

QString CustomModeRules::dechlTimeText(int minutes)
{
    // 0 shows as no dechlorination, so the dechlorination picker's first entry reads back as 0.
    return minutes == 0 ? noDechlText() : minuteText(minutes);
}

int CustomModeRules::numberOfText(const QString &text)
{
    // Only digits at the start, after optional spaces, count: " 98°C" → 98, "不除氯" → 0. A minus
    // sign does not match.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QStringList CustomModeRules::temperatureTexts(int first, int last)
{
    QStringList texts;
    // Both ends are included: 35 to 95 gives 61 texts.
    for (int degrees = first; degrees <= last; ++degrees)
        texts.append(temperatureText(degrees));
    return texts;
}

QStringList CustomModeRules::dechlTimeTexts()
{
    QStringList texts{noDechlText()};
    for (int minutes = 1; minutes <= 5; ++minutes)
        texts.append(minuteText(minutes));
    return texts;
}

QStringList CustomModeRules::stageTimeTexts()
{
    QStringList texts;
    // 121 entries, 0 included.
    for (int minutes = 0; minutes <= 120; ++minutes)
        texts.append(minuteText(minutes));
    return texts;
}

CustomModeRules::Outcome CustomModeRules::targetTempChosen(HeatingSettings settings, int targetTemp)
{
    settings.targetTemp = targetTemp;
    // This rule only switches keep warm off, never on. At 98 °C with keep warm on, the result is
    // keep warm off plus an alert; at 80 °C only the temperature changes.
    if (settings.isKeepWarm && !isKeepWarmAllowed(targetTemp)) {
        settings.isKeepWarm = false;
        return {settings, tr("目标温度大于95°C将关闭保温开关")};
    }
    return {settings, QString()};
}

CustomModeRules::Outcome CustomModeRules::keepWarmSwitched(HeatingSettings settings, bool on)
{
    // Turning keep warm off is always accepted. Turning it on above 95 °C leaves it off and
    // returns an alert.
    if (on && !isKeepWarmAllowed(settings.targetTemp)) {
        settings.isKeepWarm = false;
        return {settings, tr("目标温度大于95°C不允许保温")};
    }
    settings.isKeepWarm = on;
    return {settings, QString()};
}

CustomModeRules::Outcome CustomModeRules::boilSwitched(HeatingSettings settings, bool on)
{
    settings.isBoil = on;
    // Turning boiling off clears the dechlorination minutes; turning it back on does not restore
    // them.
    if (!on)
        settings.dechlTime = 0;
    return {settings, QString()};
}

QString CustomModeRules::dechlTimeRefusal(const HeatingSettings &settings)
{
    return settings.isBoil ? QString() : tr("煮沸开启才可设置除氯时间");
}

QList<CustomModeRules::StewLevel> CustomModeRules::stewLevels()
{
    // The list's order is the picker's order.
    return {
        {tr("小火慢炖"), 0, 15, 15},
        {tr("中火熬煮"), 1, 10, 15},
        {tr("大火续沸"), 2, 5, 15},
    };
}

QStringList CustomModeRules::stewLevelTexts()
{
    QStringList texts;
    for (const StewLevel &level : stewLevels())
        texts.append(level.text);
    return texts;
}

std::optional<CustomModeRules::StewLevel> CustomModeRules::stewLevelOfText(const QString &text)
{
    for (const StewLevel &level : stewLevels()) {
        // Matching is exact on the translated text; any difference gives none.
        if (level.text == text)
            return level;
    }
    return std::nullopt;
}
