#include "Platform/SecretStore.h"

#include "support/SecretService.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SecretStoreKeyring, SecretsLiveInTheKeyringNotInFiles)
{
    SecretService service;
    if (!service.start())
        GTEST_SKIP() << service.error().toStdString();

    QTemporaryDir dir;
    const QString folder = dir.path() + "/secrets";
    ASSERT_EQ(SecretStore::defaultStore().backend(), SecretStore::Backend::Keyring);

    SecretStore secrets(SecretStore::Backend::Keyring, "kettle-keyring-test", folder);
    ASSERT_TRUE(secrets.write("LoginUser", "0123456789abcdef"));
    EXPECT_EQ(secrets.read("LoginUser"), QByteArray("0123456789abcdef"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "nothing written to a file";

    // Another store object (a later start) finds it in the keyring.
    SecretStore later(SecretStore::Backend::Keyring, "kettle-keyring-test", folder);
    EXPECT_EQ(later.read("LoginUser"), QByteArray("0123456789abcdef"));

    later.remove("LoginUser");
    EXPECT_FALSE(secrets.read("LoginUser").has_value());
}

} // namespace
