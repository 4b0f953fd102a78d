/*
 * Checks an identifier kept in a file: the first request creates an uppercase 36-character UUID
 * and writes it to a file that only the user may read, making its folder first. Later instances
 * over the same path return that value, content that is no UUID is replaced, and a file that
 * cannot be written gives no value.
 */
#include "Platform/FileVendorIdentifier.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(FileVendorIdentifierTest, GeneratedOnceAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The nested folder does not exist yet, so the identifier must create it.
    const QString path = dir.filePath(QStringLiteral("nested/vendor-uuid"));

    const std::optional<QString> first = FileVendorIdentifier(path).vendorUuid();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(QUuid::fromString(*first).isNull());
    EXPECT_EQ(first->size(), 36);
    EXPECT_EQ(*first, first->toUpper());

    // A second identifier over the same file, as after a restart.
    FileVendorIdentifier again(path);
    EXPECT_EQ(again.vendorUuid(), first);
    // Asked twice on one instance, it gives the same answer.
    EXPECT_EQ(again.vendorUuid(), first);
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Another installation gets another identifier.
    EXPECT_NE(FileVendorIdentifier(dir.filePath(QStringLiteral("other"))).vendorUuid(), first);
}

TEST(FileVendorIdentifierTest, ReplacesAnUnreadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vendor-uuid"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a uuid");
    junk.close();

    const std::optional<QString> made = FileVendorIdentifier(path).vendorUuid();
    ASSERT_TRUE(made.has_value());
    // A new instance reads the same value, so the replacement was written back to the file.
    EXPECT_EQ(FileVendorIdentifier(path).vendorUuid(), made);
}

TEST(FileVendorIdentifierTest, NothingWhenTheFileCannotBeWritten)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder can't be made below a plain file.
    EXPECT_EQ(FileVendorIdentifier(blocker + QStringLiteral("/vendor-uuid")).vendorUuid(), std::nullopt);
}

} // namespace
