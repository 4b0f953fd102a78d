#include "Platform/SecretStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Place
{
    const char *name;
    SecretStore::Backend backend;
    friend void PrintTo(const Place &place, std::ostream *out) { *out << place.name; }
};

class SecretStoreTest : public ::testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        // No session bus: a keyring-first store finds no keyring and must
        // fall back to the private files.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(m_dir.isValid());
    }
    QString folder() const { return m_dir.path() + "/secrets"; }
    SecretStore store() const { return SecretStore(GetParam().backend, "kettle-test", folder()); }

    QTemporaryDir m_dir;
};

TEST_P(SecretStoreTest, WritesReadsReplacesAndRemoves)
{
    SecretStore secrets = store();
    EXPECT_FALSE(secrets.read("LoginUser").has_value());

    ASSERT_TRUE(secrets.write("LoginUser", "first"));
    EXPECT_EQ(secrets.read("LoginUser"), QByteArray("first"));
    ASSERT_TRUE(secrets.write("LoginUser", "second"));
    EXPECT_EQ(secrets.read("LoginUser"), QByteArray("second"));
    EXPECT_FALSE(secrets.read("other").has_value());

    secrets.remove("LoginUser");
    EXPECT_FALSE(secrets.read("LoginUser").has_value());
    secrets.remove("LoginUser"); // removing nothing is harmless
}

TEST_P(SecretStoreTest, FilesAreReadableByTheUserOnly)
{
    SecretStore secrets = store();
    ASSERT_TRUE(secrets.write("LoginUser", "0123456789abcdef"));

    const QFileInfo dir(folder());
    EXPECT_EQ(dir.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QFileInfo file(folder() + "/" + files.first());
    EXPECT_EQ(file.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    // The file name does not carry the secret.
    EXPECT_FALSE(files.first().contains("0123456789abcdef"));
}

TEST_P(SecretStoreTest, KeyCannotLeaveTheFolder)
{
    SecretStore secrets = store();
    ASSERT_TRUE(secrets.write("../../escaped", "x"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/escaped"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(secrets.read("../../escaped"), QByteArray("x"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SecretStoreTest,
                         ::testing::Values(Place{"File", SecretStore::Backend::File},
                                           Place{"KeyringAway", SecretStore::Backend::Keyring}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
