/*
 * Checks WorkModeManager without any network: its static parser, which fills a WorkMode from a
 * JSON mode object, and the lookups of a catalogue built with empty collaborators. The parser maps
 * service keys onto attributes, and a second parse of an empty object shows which attributes it
 * resets and which it leaves to the marks and the appointment. The lookup test pins how a type
 * never loaded answers: nullopt for the held lists and an empty list for the marks.
 */
#include "Service/WorkModeManager.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Malformed text gives an empty object, the same as "{}".
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(WorkModeManagerTest, AModeObjectSetsEveryAttributeByItsKey)
{
    const WorkModePtr mode = WorkMode::create();
    // The code and one tag exceed 32 bits, so both must be read as 64-bit integers; some keys
    // differ from attributes, e.g. mediumIconUrl fills medialIconUrl, soakTem soakTemp and
    // isHintFeed isAddMaterial.
    WorkModeManager::parseModeDictToMode(json(R"({
        "code": 4294967297, "name": "银耳莲子羹", "smallIconUrl": "s", "mediumIconUrl": "m", "largeIconUrl": "l",
        "deviceType": "3433H", "type": 2, "subcribeTime": "07:30", "description": "一键", "detail": "<p>x</p>",
        "soakTime": 10, "soakTem": 85.5, "isBoil": true, "boilLevel": 2, "purifyTime": 2, "dechlorTime": 3,
        "stewTime": 60, "eachStewLevel": 1, "eachStewTime": 10, "eachStewRestTime": 5, "isKeepWarm": true,
        "keepWarmTime": 30, "targetTem": 100, "modeTags": [3, 4294967300], "isHintFeed": true, "buyUrl": "b"})"),
                                        *mode);
    EXPECT_EQ(mode->code(), 4294967297LL);
    EXPECT_EQ(mode->name(), "银耳莲子羹");
    // Derived from the name, not read from a key: 银耳莲子羹 gives YELZG.
    EXPECT_EQ(mode->pinyin(), "YELZG");
    EXPECT_EQ(mode->smallIconUrl(), "s");
    EXPECT_EQ(mode->medialIconUrl(), "m");
    EXPECT_EQ(mode->largeIconUrl(), "l");
    EXPECT_EQ(mode->belongKettleType(), "3433H");
    EXPECT_EQ(mode->type(), 2);
    EXPECT_EQ(mode->defaultOrderTime(), "07:30");
    EXPECT_EQ(mode->comments(), "一键");
    EXPECT_EQ(mode->detailComments(), "<p>x</p>");
    EXPECT_EQ(mode->soakTime(), 10.0);
    EXPECT_EQ(mode->soakTemp(), 85.5);
    EXPECT_TRUE(mode->isBoil());
    EXPECT_EQ(mode->boilPower(), 2);
    EXPECT_EQ(mode->purifyTime(), 2.0);
    EXPECT_EQ(mode->dechlTime(), 3.0);
    EXPECT_EQ(mode->stewTime(), 60.0);
    EXPECT_EQ(mode->stewWorkPower(), 1);
    EXPECT_EQ(mode->stewWorkTime(), 10.0);
    EXPECT_EQ(mode->stewStopTime(), 5.0);
    EXPECT_TRUE(mode->isKeepWarm());
    EXPECT_EQ(mode->keepWarmTime(), 30.0);
    EXPECT_EQ(mode->targetTemp(), 100.0);
    EXPECT_EQ(mode->belongTags(), (QList<qint64>{3, 4294967300LL}));
    EXPECT_TRUE(mode->isAddMaterial());
    EXPECT_EQ(mode->buyUrl(), "b");
}

TEST(WorkModeManagerTest, AnAbsentKeyEmptiesItsAttributeButMarksAndAppointmentStay)
{
    const WorkModePtr mode = WorkMode::create();
    // isKeepWarm is given as the number 1 rather than true.
    WorkModeManager::parseModeDictToMode(json(R"({"code": 7, "name": "烧水", "type": 2, "isBoil": true,
        "boilLevel": 2, "eachStewLevel": 1, "soakTime": 10, "modeTags": [1], "buyUrl": "b", "isKeepWarm": 1})"),
                                        *mode);
    EXPECT_TRUE(mode->isKeepWarm()); // a number as a flag
    // Marks and appointment times are no parse keys and are set by hand to show the next parse
    // leaves them.
    mode->setIsFavorite(true);
    mode->setIsCommon(true);
    mode->setAbsOrderTime(QStringLiteral("07:00"));
    mode->setRelaOrderTime(12.5);

    // Every parsed attribute returns to empty, 0 or false.
    WorkModeManager::parseModeDictToMode(json("{}"), *mode);
    EXPECT_FALSE(mode->code());
    EXPECT_FALSE(mode->name());
    EXPECT_FALSE(mode->pinyin());
    // type and the two power levels fall to 0 rather than becoming empty.
    EXPECT_EQ(mode->type(), 0);
    EXPECT_FALSE(mode->isBoil());
    EXPECT_FALSE(mode->isKeepWarm());
    EXPECT_EQ(mode->boilPower(), 0);
    EXPECT_EQ(mode->stewWorkPower(), 0);
    EXPECT_FALSE(mode->soakTime());
    EXPECT_FALSE(mode->targetTemp());
    EXPECT_TRUE(mode->belongTags().isEmpty());
    EXPECT_FALSE(mode->buyUrl());
    EXPECT_TRUE(mode->isFavorite());
    EXPECT_TRUE(mode->isCommon());
    EXPECT_EQ(mode->absOrderTime(), "07:00");
    EXPECT_EQ(mode->relaOrderTime(), 12.5);
}

TEST(WorkModeManagerTest, LookupsOfATypeNeverLoaded)
{
    // Empty Collaborators: nothing can load, so every lookup sees a type never read.
    WorkModeManager catalogue(WorkModeManager::Collaborators{});
    EXPECT_FALSE(catalogue.publicModesOfKettleType(QStringLiteral("3433H")));
    EXPECT_FALSE(catalogue.privateModesOfKettleType(QStringLiteral("3433H")));
    EXPECT_FALSE(catalogue.modeTagGroupsOfKettleType(QStringLiteral("3433H")));
    // Mark lookups give an empty list rather than nullopt.
    EXPECT_TRUE(catalogue.favoriteModesOfKettleType(QStringLiteral("3433H")).isEmpty());
    EXPECT_TRUE(catalogue.commonModesOfKettleType(QStringLiteral("3433H")).isEmpty());
    EXPECT_FALSE(catalogue.modeByCodeOfKettleType(31, QStringLiteral("3433H")));
}

} // namespace
