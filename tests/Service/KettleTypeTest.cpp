/*
 * Checks the built-in table of kettle models. Looking up a model by its code or by its
 * abbreviation returns one shared entry, and that entry's colour, default name, panel modes,
 * default mode and favourite flag match the expected rows. Lookups need exact text, and
 * initKettleTypes replaces every entry with a new one. Background pictures are checked at the size
 * decoded for the test screen.
 */
#include "Service/KettleType.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Colour channels are given as 0–255 and compared against the fractional values; alpha is given as
// a fraction directly.
struct Row
{
    const char *name;
    const char *abbr;
    int red, green, blue;
    double alpha;
    std::optional<QString> defaultName;
    QList<int> panel;
    std::optional<int> defaultMode;
    bool favorite;
};

// 3402H has no default name, no panel modes and no default mode, which KettleTest relies on for
// its case with no name.
const Row rows[] = {
    {"3402H", "D1", 0, 0, 0, 0.4, std::nullopt, {}, std::nullopt, false},
    {"3461H", "D2", 0, 0, 0, 0.4, QStringLiteral("Tirro电水壶"), {11, 12, 13}, 14, false},
    {"3433H", "D3", 64, 52, 37, 0.5, QStringLiteral("Tirro养生壶"), {31, 32, 33, 34, 35, 36, 37}, 34, true},
    {"3448H", "D4", 10, 73, 85, 0.8, QStringLiteral("Tirro青春壶"), {21, 22, 23}, 24, false},
    {"3417H", "D5", 0, 0, 0, 0.4, QStringLiteral("Tirro电水壶"), {41, 42, 43}, 44, false},
};

TEST(KettleTypeTest, TableRowsFoundByCodeAndAbbreviation)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const KettleTypePtr type = KettleType::kettleTypeByName(QString::fromLatin1(row.name));
        ASSERT_TRUE(type);
        // Both lookups must return the same pointer, not just equal data.
        EXPECT_EQ(KettleType::kettleTypeByAbbr(QString::fromLatin1(row.abbr)), type);
        EXPECT_EQ(type->abbrName(), QString::fromLatin1(row.abbr));
        // redF is in 0..1, so a channel of 64 expects about 0.251; the 1e-3 tolerance allows for
        // rounding in the stored colour.
        EXPECT_NEAR(type->backColor().redF(), row.red / 255.0, 1e-3);
        EXPECT_NEAR(type->backColor().greenF(), row.green / 255.0, 1e-3);
        EXPECT_NEAR(type->backColor().blueF(), row.blue / 255.0, 1e-3);
        EXPECT_NEAR(type->backColor().alphaF(), row.alpha, 1e-3);
        EXPECT_EQ(type->defaultKettleName(), row.defaultName);
        EXPECT_EQ(type->panelModeCodes(), row.panel);
        EXPECT_EQ(type->defaultModeCode(), row.defaultMode);
        EXPECT_EQ(type->hasFavorite(), row.favorite);
    }
}

TEST(KettleTypeTest, LookupsMatchExactTextOnly)
{
    // Lower case, a trailing space, empty and null text, and an unknown abbreviation all miss, so
    // lookups neither trim nor fold case.
    for (const QString &text : {QStringLiteral("3433h"), QStringLiteral(""), QString(), QStringLiteral("3433H "),
                                QStringLiteral("d3"), QStringLiteral("D6")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(KettleType::kettleTypeByName(text));
        EXPECT_FALSE(KettleType::kettleTypeByAbbr(text));
    }
}

TEST(KettleTypeTest, RebuildingReplacesTheTable)
{
    const KettleTypePtr before = KettleType::kettleTypeByName(QStringLiteral("3448H"));
    // `before` still holds the old entry after the rebuild, while lookups now return a new entry
    // with the same abbreviation.
    KettleType::initKettleTypes();
    const KettleTypePtr after = KettleType::kettleTypeByName(QStringLiteral("3448H"));
    ASSERT_TRUE(after);
    EXPECT_NE(before, after);
    EXPECT_EQ(before->abbrName(), after->abbrName());
}

TEST(KettleTypeTest, BackgroundDecodedAtThePixelsThisScreenShows)
{
    // The pictures are 640×1136 for a 320×568 window on a screen of two
    // pixels a point; the tests' screen has one.
    ASSERT_EQ(qGuiApp->devicePixelRatio(), 1.0);
    for (const char *name : {"3461H", "3433H", "3448H"}) {
        SCOPED_TRACE(name);
        const KettleTypePtr type = KettleType::kettleTypeByName(QString::fromLatin1(name));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->backImage().size(), QSize(320, 568));
    }
}

} // namespace
