#include "Utils/CKKit/CKCategory/DictionarySafety.h"

#include <gtest/gtest.h>

TEST(DictionarySafety, SetsOnlyPresentObjectsUnderPresentKeys)
{
    QVariantMap map{{"userId", 7}};
    EXPECT_FALSE(safetySetObjectForKey(map, QVariant(), QStringLiteral("userId")));
    EXPECT_EQ(map.value("userId"), 7);
    EXPECT_FALSE(safetySetObjectForKey(map, QVariant(1), QString()));
    EXPECT_EQ(map.size(), 1);
    // An empty text is a value and an empty key a key: only missing ones are refused.
    EXPECT_TRUE(safetySetObjectForKey(map, QVariant(QString("")), QStringLiteral("name")));
    EXPECT_TRUE(safetySetObjectForKey(map, QVariant(2), QStringLiteral("")));
    EXPECT_EQ(map.size(), 3);
    EXPECT_TRUE(safetySetObjectForKey(map, QVariant(8), QStringLiteral("userId")));
    EXPECT_EQ(map.value("userId"), 8);
}
