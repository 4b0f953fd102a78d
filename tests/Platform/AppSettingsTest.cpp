/*
 * Checks that a setting reads its default from the bundle, that an environment variable named
 * KETTLE_ plus the key overrides it, and that unknown keys or values that are no number give the
 * caller's default.
 */
#include "Platform/AppSettings.h"

#include <gtest/gtest.h>

TEST(AppSettings, DefaultsComeFromTheBundleAndTheEnvironmentOverrides)
{
    qunsetenv("KETTLE_BROKER_PORT");
    EXPECT_EQ(AppSettings::value("BROKER_PORT"), "1883");
    EXPECT_EQ(AppSettings::intValue("BROKER_PORT", 0), 1883);

    // The override is removed again at the end so later tests see the bundle value.
    qputenv("KETTLE_BROKER_PORT", "18830");
    EXPECT_EQ(AppSettings::value("BROKER_PORT"), "18830");
    EXPECT_EQ(AppSettings::intValue("BROKER_PORT", 0), 18830);
    qunsetenv("KETTLE_BROKER_PORT");
}

TEST(AppSettings, UnknownAndMalformedValues)
{
    EXPECT_TRUE(AppSettings::value("NO_SUCH_SETTING").isEmpty());
    EXPECT_EQ(AppSettings::intValue("NO_SUCH_SETTING", 7), 7);
    qputenv("KETTLE_BROKER_PORT", "not a number");
    EXPECT_EQ(AppSettings::intValue("BROKER_PORT", 1883), 1883);
    qunsetenv("KETTLE_BROKER_PORT");
}
