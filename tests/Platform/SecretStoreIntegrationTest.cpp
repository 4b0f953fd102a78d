/*
 * Runs SecretStore against a private secret service. With the keyring backend, a secret goes to
 * the keyring and no file appears in the store's folder. A second store object with the same name
 * then finds the secret, and the asynchronous rac_ forms read and remove it.
 */
#include "Platform/SecretStore.h"

#include "support/BlockingCall.h"
#include "support/SecretService.h"
#include "support/SignalRecorder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

TEST(SecretStoreKeyring, SecretsLiveInTheKeyringNotInFiles)
{
    SecretService service;
    // Where no service can start, the test is skipped rather than failed.
    if (!service.start())
        GTEST_SKIP() << service.error().toStdString();

    QTemporaryDir dir;
    const QString folder = dir.path() + "/secrets";
    // With the service up, the default store chooses the keyring.
    ASSERT_EQ(SecretStore::defaultStore().backend(), SecretStore::Backend::Keyring);

    const SecretStore secrets(SecretStore::Backend::Keyring, "kettle-keyring-test", folder);
    // The blocking forms wait for the keyring without running their thread's
    // event loop.
    bool written = false;
    // timerFiresDuringOnAThread gives false when the blocking call did not run the thread's event
    // loop while it waited.
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { written = secrets.write("LoginUser", "0123456789abcdef"); }));
    ASSERT_TRUE(written);
    std::optional<QByteArray> read;
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { read = secrets.read("LoginUser"); }));
    EXPECT_EQ(read, QByteArray("0123456789abcdef"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "nothing written to a file";

    // Another store object (a later start) finds it in the keyring, also
    // through the asynchronous form.
    const SecretStore later(SecretStore::Backend::Keyring, "kettle-keyring-test", folder);
    // The recorder subscribes to the cold rac_read, and waitForEnd waits for its single answer.
    SignalRecorder<std::optional<QByteArray>> laterRead(later.rac_read("LoginUser"));
    ASSERT_TRUE(laterRead.waitForEnd());
    EXPECT_EQ(laterRead.values().value(0), QByteArray("0123456789abcdef"));

    SignalRecorder<Unit> removed(later.rac_remove("LoginUser"));
    // This read is subscribed after the remove, so it sees the removal and answers nullopt.
    SignalRecorder<std::optional<QByteArray>> gone(secrets.rac_read("LoginUser"));
    ASSERT_TRUE(gone.waitForEnd());
    EXPECT_TRUE(removed.completed());
    EXPECT_EQ(gone.values().value(0), std::nullopt);
}

} // namespace
