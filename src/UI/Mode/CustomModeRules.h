#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the two own-mode editors, apart from their screens: the
// choices their pickers offer, how a row's text reads back as a number, when
// keep warm is allowed, and the stew power levels. The labels show texts;
// saving reads the numbers back from them.
class CustomModeRules
{
public:
    // Keeping warm is allowed up to this target temperature (°C).
    static constexpr int kMaxKeepWarmTemp = 95;
    // What an editor stores as the keep-warm time when keep warm is on, and
    // the longest keep-warm time of a soak-and-stew mode (minutes).
    static constexpr int kKeepWarmTime = 720;

    // Degrees as a row shows them: "85°C".
    static QString temperatureText(int degrees);
    // Minutes as a row shows them: "15分钟".
    static QString minuteText(int minutes);
    // The dechlorination row: "不除氯" for 0, else minuteText.
    static QString dechlTimeText(int minutes);
    static QString noDechlText();

    // The number a row's text starts with ("85°C" → 85, "15分钟" → 15);
    // 0 for a text without one (as "不除氯").
    static int numberOfText(const QString &text);

    // Every whole degree from first to last, each as temperatureText.
    static QStringList temperatureTexts(int first, int last);
    // The target temperatures of a heating mode: 35 to 100 °C.
    static QStringList targetTempTexts() { return temperatureTexts(35, 100); }
    // Soaking and keeping warm: 35 to 95 °C.
    static QStringList soakOrKeepWarmTempTexts() { return temperatureTexts(35, kMaxKeepWarmTemp); }
    // "不除氯", then 1 to 5 minutes.
    static QStringList dechlTimeTexts();
    // 0 to 120 minutes.
    static QStringList stageTimeTexts();

    // Keep warm may be on at this target temperature.
    static bool isKeepWarmAllowed(int targetTemp) { return targetTemp <= kMaxKeepWarmTemp; }

    // What the heating editor shows: target temperature, boil first,
    // dechlorination minutes (0: none), keep warm afterwards.
    struct HeatingSettings
    {
        int targetTemp = 0;
        bool isBoil = false;
        int dechlTime = 0;
        bool isKeepWarm = false;
        bool operator==(const HeatingSettings &) const = default;
    };
    // A change and what it did to the other settings; alert: what to tell
    // the user (empty: nothing).
    struct Outcome
    {
        HeatingSettings settings;
        QString alert;
    };
    // A target temperature above the keep-warm limit turns keep warm off.
    static Outcome targetTempChosen(HeatingSettings settings, int targetTemp);
    // Keep warm cannot be turned on above the limit.
    static Outcome keepWarmSwitched(HeatingSettings settings, bool on);
    // Boiling off means no dechlorination.
    static Outcome boilSwitched(HeatingSettings settings, bool on);
    // The dechlorination time can be chosen only while boiling is on: the
    // alert when it cannot.
    static QString dechlTimeRefusal(const HeatingSettings &settings);

    // Whether saving changes a mode on the service rather than adding one:
    // when editing, and when an earlier save of this copy was stored
    // already (it has the service's code), so that a retry adds no
    // duplicate.
    static bool savesAsUpdate(bool editing, std::optional<qint64> copyCode)
    {
        return editing || copyCode.value_or(0) != 0;
    }

    // A stew power level: its text, the mode's stewWorkPower and the length
    // of each heating and resting period of the stew stage.
    struct StewLevel
    {
        QString text;
        qint64 power;
        int workTime;
        int stopTime;
    };
    static QList<StewLevel> stewLevels();
    static QStringList stewLevelTexts();
    // The level whose text this is, or none.
    static std::optional<StewLevel> stewLevelOfText(const QString &text);
};
