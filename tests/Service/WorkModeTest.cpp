/*
 * Checks WorkMode, the record of one kettle programme: its defaults, the pinyin initials it
 * derives from its name, which fields partialCopy carries and which ones updateWithWorkMode leaves
 * alone, equality and hashing by code, tag membership by ide, the stew power labels, and how
 * setOrderTime turns a chosen time into an appointment. filledMode builds one mode with every
 * attribute set, so the copy and update tests compare against known values. Each appointment is
 * computed against a FixedCalendar passed into setOrderTime, so "now" and the zone are fixed by
 * the test and never read from the wall clock.
 */
#include "Service/WorkMode.h"

#include "Service/ModeTag.h"
#include "support/FixedCalendar.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

TEST(WorkModeTest, ANewModeHasTheDefaults)
{
    // A fresh mode has code 0, not an unset code. The equality test shows that an unset code
    // behaves differently.
    const WorkModePtr mode = WorkMode::create();
    EXPECT_EQ(mode->code(), 0);
    // Each number is compared with 0.0, so a new mode holds zeros rather than empty values. Name,
    // pinyin and orderTime are the only fields that start unset, and "--:--" is the appointment
    // text for no appointment.
    for (const WorkMode::Number &number :
         {mode->soakTime(), mode->soakTemp(), mode->purifyTime(), mode->dechlTime(), mode->stewTime(),
          mode->stewWorkTime(), mode->stewStopTime(), mode->targetTemp(), mode->keepWarmTime(), mode->relaOrderTime()})
        EXPECT_EQ(number, 0.0);
    EXPECT_EQ(mode->absOrderTime(), "--:--");
    EXPECT_FALSE(mode->isFavorite());
    EXPECT_FALSE(mode->isCommon());
    EXPECT_FALSE(mode->name());
    EXPECT_FALSE(mode->pinyin());
    EXPECT_FALSE(mode->orderTime());
}

TEST(WorkModeTest, TheNameSetsItsPinyinInitials)
{
    const WorkModePtr mode = WorkMode::create();
    // The pinyin holds the upper-case initial of each character. Clearing the name must also clear
    // the pinyin, so a stale pinyin never outlives its name.
    mode->setName(QStringLiteral("红枣枸杞茶"));
    EXPECT_EQ(mode->pinyin(), "HZGQC");
    mode->setName(std::nullopt);
    EXPECT_FALSE(mode->pinyin());
}

// A mode with every attribute set, and an appointment at 09:30.
WorkModePtr filledMode()
{
    const WorkModePtr mode = WorkMode::create();
    // 4294967297 is 2^32 + 1, which reads as 1 when cut to 32 bits. A copy, a comparison or a hash
    // that dropped the high bits would therefore confuse this mode with one whose code is 1.
    mode->setCode(4294967297LL);
    mode->setName(QStringLiteral("花草茶"));
    mode->setSmallIconUrl(QStringLiteral("http://127.0.0.1/s.png"));
    mode->setMedialIconUrl(QStringLiteral("http://127.0.0.1/m.png"));
    mode->setLargeIconUrl(QStringLiteral("http://127.0.0.1/l.png"));
    mode->setBelongTags({3, 7});
    mode->setBelongKettleType(QStringLiteral("3433H"));
    mode->setType(2);
    mode->setDefaultOrderTime(QStringLiteral("07:30"));
    mode->setComments(QStringLiteral("一键完成"));
    mode->setDetailComments(QStringLiteral("<p>花草茶</p>"));
    mode->setIsFavorite(true);
    mode->setIsCommon(true);
    mode->setBuyUrl(QStringLiteral("http://127.0.0.1/shop"));
    mode->setSoakTime(10);
    mode->setSoakTemp(85);
    mode->setIsBoil(true);
    mode->setBoilPower(1);
    mode->setPurifyTime(2);
    mode->setDechlTime(3);
    mode->setIsAddMaterial(true);
    mode->setStewTime(60);
    mode->setStewWorkTime(10);
    mode->setStewStopTime(5);
    mode->setStewWorkPower(2);
    mode->setIsKeepWarm(true);
    mode->setKeepWarmTime(30);
    // The target temperature is explicitly unset here, so the copy test can tell "carried as
    // unset" apart from the default of zero.
    mode->setTargetTemp(std::nullopt);
    // The calendar stands at 09:00 in Shanghai, so an appointment chosen for 09:30 the same day
    // gives the text "09:30" and 30 minutes still to wait.
    const FixedCalendar calendar(QDateTime(QDate(2024, 5, 1), QTime(9, 0), QTimeZone("Asia/Shanghai")),
                                 QTimeZone("Asia/Shanghai"));
    mode->setOrderTime(QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone("Asia/Shanghai")), calendar);
    return mode;
}

TEST(WorkModeTest, ThePartialCopyCarriesTheProgrammeButNotTheCatalogueSide)
{
    const WorkModePtr mode = filledMode();
    const WorkModePtr copy = mode->partialCopy();
    // The copy is a separate object, yet it is equal to the original, because equality goes by
    // code alone.
    ASSERT_NE(copy, mode);
    EXPECT_TRUE(copy->isEqual(*mode));
    EXPECT_EQ(copy->code(), 4294967297LL);
    EXPECT_EQ(copy->name(), "花草茶");
    // The pinyin is derived again from the copied name, so it must match that name.
    EXPECT_EQ(copy->pinyin(), "HCC");
    EXPECT_EQ(copy->smallIconUrl(), mode->smallIconUrl());
    EXPECT_EQ(copy->largeIconUrl(), mode->largeIconUrl());
    EXPECT_EQ(copy->belongTags(), (QList<qint64>{3, 7}));
    EXPECT_EQ(copy->belongKettleType(), "3433H");
    EXPECT_EQ(copy->type(), 2);
    EXPECT_EQ(copy->defaultOrderTime(), "07:30");
    EXPECT_EQ(copy->soakTime(), 10.0);
    EXPECT_EQ(copy->soakTemp(), 85.0);
    EXPECT_TRUE(copy->isBoil());
    EXPECT_EQ(copy->boilPower(), 1);
    EXPECT_EQ(copy->purifyTime(), 2.0);
    EXPECT_EQ(copy->dechlTime(), 3.0);
    EXPECT_TRUE(copy->isAddMaterial());
    EXPECT_EQ(copy->stewTime(), 60.0);
    EXPECT_EQ(copy->stewWorkTime(), 10.0);
    EXPECT_EQ(copy->stewStopTime(), 5.0);
    EXPECT_EQ(copy->stewWorkPower(), 2);
    EXPECT_TRUE(copy->isKeepWarm());
    EXPECT_EQ(copy->keepWarmTime(), 30.0);
    EXPECT_FALSE(copy->targetTemp());
    // The appointment's text and its minutes from now are carried, although the chosen date-time
    // behind them is not (see orderTime below).
    EXPECT_EQ(copy->absOrderTime(), "09:30");
    EXPECT_EQ(copy->relaOrderTime(), 30.0);

    // None of the fields from here on is carried: the medial icon, descriptions, favourite and
    // common marks, shop link and chosen date-time all stay unset on the copy.
    EXPECT_FALSE(copy->medialIconUrl());
    EXPECT_FALSE(copy->comments());
    EXPECT_FALSE(copy->detailComments());
    EXPECT_FALSE(copy->isFavorite());
    EXPECT_FALSE(copy->isCommon());
    EXPECT_FALSE(copy->buyUrl());
    EXPECT_FALSE(copy->orderTime());

    // Independent both ways: an appointment or a tag on the copy stays there.
    copy->setBelongTags({3});
    // "--:--" clears the copy's appointment text. The original must still read "09:30" afterwards,
    // and its tag list must stay {3, 7}, so neither value is shared between the two objects.
    copy->setAbsOrderTime(QStringLiteral("--:--"));
    EXPECT_EQ(mode->belongTags(), (QList<qint64>{3, 7}));
    EXPECT_EQ(mode->absOrderTime(), "09:30");
}

// An update takes the programme and what the list shows, and keeps the
// mode's own code, ingredient prompt, marks, descriptions and shop.
TEST(WorkModeTest, AnUpdateTakesWhatACopyCarriesButTheCodeAndTheIngredientPrompt)
{
    const WorkModePtr source = filledMode();
    // Each value set here differs from the source, apart from the common mark. This lets the
    // assertions below tell a kept value from a taken one: the code is 12, the ingredient prompt
    // is off where the source's is on, and the icon, descriptions, favourite mark and shop link
    // are the mode's own.
    const WorkModePtr mode = WorkMode::create();
    mode->setCode(12);
    mode->setIsAddMaterial(false);
    mode->setMedialIconUrl(QStringLiteral("http://127.0.0.1/own-m.png"));
    mode->setComments(QStringLiteral("自己的"));
    mode->setDetailComments(QStringLiteral("<p>自己的</p>"));
    mode->setIsFavorite(false);
    mode->setIsCommon(true);
    mode->setBuyUrl(QStringLiteral("http://127.0.0.1/own-shop"));

    mode->updateWithWorkMode(*source);

    // The expected values come from the source's partialCopy. An update must therefore take
    // exactly what a copy carries, except the code and the ingredient prompt.
    const WorkModePtr copy = source->partialCopy();
    EXPECT_EQ(mode->name(), copy->name());
    EXPECT_EQ(mode->pinyin(), "HCC");
    EXPECT_EQ(mode->smallIconUrl(), copy->smallIconUrl());
    EXPECT_EQ(mode->largeIconUrl(), copy->largeIconUrl());
    EXPECT_EQ(mode->belongTags(), copy->belongTags());
    EXPECT_EQ(mode->belongKettleType(), copy->belongKettleType());
    EXPECT_EQ(mode->type(), copy->type());
    EXPECT_EQ(mode->defaultOrderTime(), copy->defaultOrderTime());
    EXPECT_EQ(mode->soakTime(), copy->soakTime());
    EXPECT_EQ(mode->soakTemp(), copy->soakTemp());
    EXPECT_EQ(mode->isBoil(), copy->isBoil());
    EXPECT_EQ(mode->boilPower(), copy->boilPower());
    EXPECT_EQ(mode->purifyTime(), copy->purifyTime());
    EXPECT_EQ(mode->dechlTime(), copy->dechlTime());
    EXPECT_EQ(mode->stewTime(), copy->stewTime());
    EXPECT_EQ(mode->stewWorkTime(), copy->stewWorkTime());
    EXPECT_EQ(mode->stewStopTime(), copy->stewStopTime());
    EXPECT_EQ(mode->stewWorkPower(), copy->stewWorkPower());
    EXPECT_EQ(mode->isKeepWarm(), copy->isKeepWarm());
    EXPECT_EQ(mode->keepWarmTime(), copy->keepWarmTime());
    EXPECT_EQ(mode->targetTemp(), copy->targetTemp());
    // The appointment text is taken from the source as well, although the mode had none before the
    // update.
    EXPECT_EQ(mode->absOrderTime(), "09:30");
    EXPECT_EQ(mode->relaOrderTime(), copy->relaOrderTime());

    EXPECT_EQ(mode->code(), 12);
    EXPECT_FALSE(mode->isAddMaterial());
    EXPECT_EQ(mode->medialIconUrl(), "http://127.0.0.1/own-m.png");
    EXPECT_EQ(mode->comments(), "自己的");
    EXPECT_EQ(mode->detailComments(), "<p>自己的</p>");
    EXPECT_FALSE(mode->isFavorite());
    EXPECT_TRUE(mode->isCommon());
    EXPECT_EQ(mode->buyUrl(), "http://127.0.0.1/own-shop");
    // The chosen date-time is not taken: the mode had none and still has none after the update.
    EXPECT_FALSE(mode->orderTime());
}

// Equal codes make two modes equal even when their names differ. Equal modes must also hash alike
// so that hashed containers treat them as one.
TEST(WorkModeTest, ModesAreEqualByCode)
{
    const WorkModePtr a = WorkMode::create();
    const WorkModePtr b = WorkMode::create();
    const WorkModePtr other = WorkMode::create();
    a->setCode(4294967297LL);
    b->setCode(4294967297LL);
    b->setName(QStringLiteral("别的名字"));
    // 1 is the 32-bit remainder of a's code, so this inequality holds only if the full 64-bit
    // value is compared.
    other->setCode(1);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*other));

    QList<WorkModePtr> list{other, a};
    // removeIf with isEqual removes a, which is a different object from b, because a has b's code;
    // other stays in the list.
    list.removeIf([&b](const WorkModePtr &kept) { return kept->isEqual(*b); });
    EXPECT_EQ(list, QList<WorkModePtr>{other});

    // Modes the service never numbered are not the same mode.
    a->setCode(std::nullopt);
    b->setCode(std::nullopt);
    // Two distinct modes without codes are unequal, but a mode still equals itself. Identity is
    // what decides once there is no code.
    EXPECT_FALSE(a->isEqual(*b));
    EXPECT_TRUE(a->isEqual(*a));
}

// isBelongTag is true only when the tag's ide appears in belongTags. 4294967300 reads as 4 when
// cut to 32 bits, and 4 is not in the list, so the check must compare full 64-bit values.
TEST(WorkModeTest, ATagIsCarriedWhenItsIdeIsInTheList)
{
    const WorkModePtr mode = WorkMode::create();
    mode->setBelongTags({3, 4294967300LL});
    ModeTag tag;
    EXPECT_FALSE(mode->isBelongTag(tag));
    for (const qint64 ide : {3LL, 4294967300LL}) {
        tag.setIde(ide);
        EXPECT_TRUE(mode->isBelongTag(tag)) << ide;
    }
    tag.setIde(4);
    EXPECT_FALSE(mode->isBelongTag(tag));
}

TEST(WorkModeTest, StewPowerLabels)
{
    // Only powers 0, 1 and 2 have a label. Out-of-range powers on either side give no label.
    const std::pair<qint64, std::optional<QString>> cases[] = {
        {0, QStringLiteral("小火慢炖")}, {1, QStringLiteral("中火熬煮")}, {2, QStringLiteral("大火续沸")},
        {3, std::nullopt},             {-1, std::nullopt},
    };
    const WorkModePtr mode = WorkMode::create();
    for (const auto &[power, label] : cases) {
        mode->setStewWorkPower(power);
        EXPECT_EQ(mode->stewWorkPowerString(), label) << power;
    }
}

// setOrderTime keeps only the hour and minute of the chosen time, read in the calendar's zone; it
// drops the seconds and the date. It appoints today if that minute has not yet begun, and tomorrow
// otherwise. relaOrderTime is the real time still to wait, in minutes, so a day in which the clock
// moves lasts 23 or 25 hours.
TEST(WorkModeTest, TheAppointmentIsTheNextTimeOfDayStillToCome)
{
    const QTimeZone shanghai("Asia/Shanghai");
    const QTimeZone berlin("Europe/Berlin");
    struct Case
    {
        const char *why;
        QTimeZone zone;
        QDateTime now;
        QDateTime chosen;
        const char *absOrderTime;
        double relaOrderTime; // minutes
    };
    const auto at = [](const QTimeZone &zone, int year, int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), zone);
    };
    // For the first row, the time is 10:30:20 and the 10:30 minute has begun, so the appointment
    // is tomorrow at 10:30:00. That is 86400 − 20 = 86380 seconds away, about 1439.67 minutes.
    const Case cases[] = {
        {"the minute has begun: tomorrow", shanghai, at(shanghai, 2024, 5, 1, 10, 30, 20),
         at(shanghai, 2024, 5, 1, 10, 30), "10:30", (86400 - 20) / 60.0},
        {"a minute still to come: today", shanghai, at(shanghai, 2024, 5, 1, 10, 30, 20),
         at(shanghai, 2024, 5, 1, 10, 31), "10:31", 40 / 60.0},
        {"the chosen seconds are ignored", shanghai, at(shanghai, 2024, 5, 1, 10, 30, 20),
         at(shanghai, 2024, 5, 1, 10, 31, 59), "10:31", 40 / 60.0},
        {"the chosen day is ignored", shanghai, at(shanghai, 2024, 5, 1, 10, 30, 20),
         at(shanghai, 2023, 1, 9, 10, 31), "10:31", 40 / 60.0},
        {"exactly now: tomorrow", shanghai, at(shanghai, 2024, 5, 1, 10, 31), at(shanghai, 2024, 5, 1, 10, 31),
         "10:31", 1440},
        {"the last minute of the day", shanghai, at(shanghai, 2024, 5, 1, 23, 59, 59),
         at(shanghai, 2024, 5, 1, 23, 59), "23:59", (86400 - 59) / 60.0},
        {"the time of day in the device's zone", shanghai, at(shanghai, 2024, 5, 1, 10, 30, 20),
         QDateTime(QDate(2024, 5, 1), QTime(2, 31), QTimeZone::utc()), "10:31", 40 / 60.0},
        {"tomorrow is 23 hours long", berlin, at(berlin, 2024, 3, 30, 10, 30, 20), at(berlin, 2024, 3, 30, 10, 30),
         "10:30", (23 * 3600 - 20) / 60.0},
        {"tomorrow is 25 hours long", berlin, at(berlin, 2024, 10, 26, 10, 30, 20),
         at(berlin, 2024, 10, 26, 10, 30), "10:30", (25 * 3600 - 20) / 60.0},
        {"today across the change of the clock", berlin, at(berlin, 2024, 3, 31, 1, 0), at(berlin, 2024, 3, 31, 9, 0),
         "09:00", 7 * 60},
    };
    for (const Case &c : cases) {
        // Each row uses a fresh calendar and a fresh mode, so one row's appointment never carries
        // into the next.
        const FixedCalendar calendar(c.now, c.zone);
        const WorkModePtr mode = WorkMode::create();
        mode->setOrderTime(c.chosen, calendar);
        EXPECT_EQ(mode->absOrderTime(), c.absOrderTime) << c.why;
        ASSERT_TRUE(mode->relaOrderTime()) << c.why;
        EXPECT_NEAR(*mode->relaOrderTime(), c.relaOrderTime, 1e-9) << c.why;
        // orderTime returns the chosen value unchanged, with its seconds, date and zone intact,
        // even where the appointment ignored them.
        EXPECT_EQ(mode->orderTime(), c.chosen) << c.why;
    }
}

} // namespace
