/*
 * Tests the string helpers that treat a missing text, passed as an empty std::optional, as
 * something to skip, and the path helper that creates nested folders. Appending nothing leaves
 * text unchanged. Where a value is needed, a missing text becomes an empty but non-null QString.
 * The path test works inside a QTemporaryDir, so nothing outside it is touched.
 */
#include "Utils/CKKit/CKCategory/StringCKExpansion.h"
#include "Utils/CKKit/CKCategory/StringCompare.h"
#include "Utils/CKKit/CKCategory/StringPath.h"
#include "Utils/CKKit/CKCategory/StringSafety.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StringKitTest, MissingTextsAreTakenInStride)
{
    EXPECT_TRUE(StringCompare::equalByCaseInsensitive(QStringLiteral("Drev"), QStringLiteral("dREV")));
    // Comparison ignores case only; a trailing space makes the texts differ.
    EXPECT_FALSE(StringCompare::equalByCaseInsensitive(QStringLiteral("Drev"), QStringLiteral("drev ")));

    EXPECT_EQ(StringCKExpansion::append(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("ab"));
    EXPECT_EQ(StringCKExpansion::append(QStringLiteral("a"), std::nullopt), QStringLiteral("a"));

    EXPECT_EQ(StringSafety::safetyStringWithString(std::nullopt), std::nullopt);
    EXPECT_EQ(StringSafety::safetyStringWithString(QStringLiteral("")), QStringLiteral(""));
    EXPECT_EQ(StringSafety::stringNotNullFrom(std::nullopt), QStringLiteral(""));
    // The empty result must also be non-null, since QString tells null and empty apart.
    EXPECT_FALSE(StringSafety::stringNotNullFrom(std::nullopt).isNull());
    EXPECT_EQ(StringSafety::stringNotNullFrom(QStringLiteral("x")), QStringLiteral("x"));

    QString text = QStringLiteral("a");
    StringSafety::safetyAppendString(text, std::nullopt);
    StringSafety::safetyAppendString(text, QStringLiteral("b"));
    EXPECT_EQ(text, QStringLiteral("ab"));
}

TEST(StringKitTest, MakeSurePathExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_FALSE(StringPath::pathExists(nested));
    // All three missing levels a, b and c are created in one call, and calling again on an
    // existing path still succeeds.
    EXPECT_TRUE(StringPath::makeSurePathExists(nested));
    EXPECT_TRUE(StringPath::pathExists(nested));
    EXPECT_TRUE(StringPath::makeSurePathExists(nested)); // already there

    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(StringPath::makeSurePathExists(file.fileName())); // a file counts as existing
    // A folder cannot be made below a plain file, and an empty path is refused.
    EXPECT_FALSE(StringPath::makeSurePathExists(file.fileName() + QStringLiteral("/below")));
    EXPECT_FALSE(StringPath::makeSurePathExists(QString()));
}

} // namespace
