// The own-mode editors' rules apart from their screens: the picker choices,
// reading a row's text back as a number, the keep-warm limit and the stew
// power levels.
#include "UI/Mode/CustomModeRules.h"

#include <gtest/gtest.h>

namespace {

// Each picker list is checked by its size, its two ends and that no entry repeats; for example 66
// distinct texts running from 35°C to 100°C fit one entry per degree, as do 121 stage times from 0
// to 120 minutes.
TEST(CustomModeRules, PickerChoicesRunFromFirstToLastInOrder)
{
    struct Case
    {
        const char *name;
        QStringList texts;
        qsizetype count;
        QString first;
        QString last;
    };
    const Case cases[] = {
        {"target temperature", CustomModeRules::targetTempTexts(), 66, "35°C", "100°C"},
        {"soak or keep-warm temperature", CustomModeRules::soakOrKeepWarmTempTexts(), 61, "35°C", "95°C"},
        {"dechlorination", CustomModeRules::dechlTimeTexts(), 6, "不除氯", "5分钟"},
        {"stage time", CustomModeRules::stageTimeTexts(), 121, "0分钟", "120分钟"},
        {"stew level", CustomModeRules::stewLevelTexts(), 3, "小火慢炖", "大火续沸"},
    };
    for (const Case &c : cases) {
        // The same checks run for every list, so the trace labels any failure with the list it
        // came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.texts.size(), c.count);
        EXPECT_EQ(c.texts.first(), c.first);
        EXPECT_EQ(c.texts.last(), c.last);
        // removeDuplicates works in place and returns how many entries it dropped, so a copy is
        // taken and 0 means every text is distinct.
        QStringList unique = c.texts;
        EXPECT_EQ(unique.removeDuplicates(), 0);
    }
}

TEST(CustomModeRules, ARowsTextReadsBackAsItsNumber)
{
    // numberOfText must undo temperatureText, including 0, which lies below the picker's 35°C
    // start.
    for (int degrees : {0, 35, 95, 100})
        EXPECT_EQ(CustomModeRules::numberOfText(CustomModeRules::temperatureText(degrees)), degrees);
    // 720 minutes lies beyond the 120-minute stage picker, so the round trip is checked outside
    // the list as well.
    for (int minutes : {0, 1, 59, 120, 720})
        EXPECT_EQ(CustomModeRules::numberOfText(CustomModeRules::minuteText(minutes)), minutes);
    EXPECT_EQ(CustomModeRules::dechlTimeText(0), QStringLiteral("不除氯"));
    EXPECT_EQ(CustomModeRules::dechlTimeText(3), QStringLiteral("3分钟"));
    // The zero text of the dechlorination picker has no digits, yet it still reads back as 0, the
    // number that dechlTimeText(0) was given.
    EXPECT_EQ(CustomModeRules::numberOfText(QStringLiteral("不除氯")), 0) << "no dechlorination reads as 0";
}

TEST(CustomModeRules, KeepWarmIsAllowedUpToNinetyFiveDegrees)
{
    // The boundary lies between 95 and 96, and 0 is allowed too, so keep warm can be switched on
    // before a target is chosen.
    EXPECT_TRUE(CustomModeRules::isKeepWarmAllowed(0)) << "a new mode's target";
    EXPECT_TRUE(CustomModeRules::isKeepWarmAllowed(95));
    EXPECT_FALSE(CustomModeRules::isKeepWarmAllowed(96));
    EXPECT_FALSE(CustomModeRules::isKeepWarmAllowed(100));
}

TEST(CustomModeRules, StewLevelTextsGivePowerHeatingAndResting)
{
    struct Case
    {
        QString text;
        qint64 power;
        int workTime;
        int stopTime;
    };
    // Power rises 0, 1, 2 from the gentlest level to the strongest while workTime shortens 15, 10,
    // 5; stopTime stays 15 at every level.
    const Case cases[] = {
        {QStringLiteral("小火慢炖"), 0, 15, 15},
        {QStringLiteral("中火熬煮"), 1, 10, 15},
        {QStringLiteral("大火续沸"), 2, 5, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto level = CustomModeRules::stewLevelOfText(c.text);
        // Asserting stops this case before the optional is dereferenced when it is empty.
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->power, c.power);
        EXPECT_EQ(level->workTime, c.workTime);
        EXPECT_EQ(level->stopTime, c.stopTime);
    }
    // An empty or unlisted text gives no level at all rather than a default one.
    EXPECT_FALSE(CustomModeRules::stewLevelOfText(QString()).has_value()) << "an unknown stored level shows empty";
    EXPECT_FALSE(CustomModeRules::stewLevelOfText(QStringLiteral("猛火")).has_value());
}

} // namespace

namespace {

using Settings = CustomModeRules::HeatingSettings;

// Each change of the heating editor, from a starting state: the state after
// it and the alert it shows.
TEST(CustomModeRules, HeatingChangesKeepKeepWarmAndDechlorinationConsistent)
{
    // An empty alert marks a change that is taken as asked.
    const QString noAlert;
    const QString tooHotToKeep = QStringLiteral("目标温度大于95°C不允许保温");
    const QString keepWarmTurnedOff = QStringLiteral("目标温度大于95°C将关闭保温开关");
    struct Case
    {
        const char *name;
        CustomModeRules::Outcome outcome;
        Settings expected;
        QString alert;
    };
    // Settings are listed as target, boil, dechlorination minutes, keep warm; for example,
    // choosing 100 with keep warm on keeps boil and the 3 minutes, clears keep warm and alerts,
    // while boil off zeroes 4 minutes.
    const Case cases[] = {
        {"keep warm on at 95 °C", CustomModeRules::keepWarmSwitched({95, false, 0, false}, true), {95, false, 0, true},
         noAlert},
        {"keep warm on at 96 °C is refused", CustomModeRules::keepWarmSwitched({96, false, 0, false}, true),
         {96, false, 0, false}, tooHotToKeep},
        {"keep warm off at 100 °C", CustomModeRules::keepWarmSwitched({100, true, 0, true}, false),
         {100, true, 0, false}, noAlert},
        {"100 °C chosen with keep warm on", CustomModeRules::targetTempChosen({60, true, 3, true}, 100),
         {100, true, 3, false}, keepWarmTurnedOff},
        {"96 °C chosen with keep warm off", CustomModeRules::targetTempChosen({60, false, 0, false}, 96),
         {96, false, 0, false}, noAlert},
        {"95 °C chosen with keep warm on", CustomModeRules::targetTempChosen({60, false, 0, true}, 95),
         {95, false, 0, true}, noAlert},
        {"boil off", CustomModeRules::boilSwitched({100, true, 4, false}, false), {100, false, 0, false}, noAlert},
        {"boil on", CustomModeRules::boilSwitched({80, false, 0, true}, true), {80, true, 0, true}, noAlert},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whole settings are compared, so a change must leave untouched every field it does not
        // rule on.
        EXPECT_EQ(c.outcome.settings, c.expected);
        EXPECT_EQ(c.outcome.alert, c.alert);
    }
    // Refusal depends on boil alone: at 100 °C with boil off there is a refusal text, and with
    // boil on it is empty.
    EXPECT_EQ(CustomModeRules::dechlTimeRefusal({100, false, 0, false}), QStringLiteral("煮沸开启才可设置除氯时间"));
    EXPECT_TRUE(CustomModeRules::dechlTimeRefusal({100, true, 0, false}).isEmpty());
}

} // namespace
