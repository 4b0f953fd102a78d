/*
 * Runs one set of SecretStore tests twice: on the file backend, and on the keyring backend with no
 * session bus, where the keyring backend falls back to private files. The tests cover blocking
 * writes, reads, replacements and removals on a worker thread, and cold rac_ signals that each
 * answer once on the main thread in the order of subscription. They also check that blocking calls
 * run nothing else of their thread, check folder and file permissions, and keep keys from placing
 * files outside the folder. In debug builds, a blocking call on the main thread must abort.
 */
#include "Platform/SecretStore.h"

#include "support/BlockingCall.h"
#include "support/SignalRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

struct Place
{
    const char *name;
    SecretStore::Backend backend;
    // Makes gtest print the place's name instead of the bytes of the struct.
    friend void PrintTo(const Place &place, std::ostream *out) { *out << place.name; }
};

// The blocking forms belong off the window's thread.
template<class F>
auto offWindowThread(F call)
{
    // std::launch::async forces a new thread, and get() waits for it and hands back its result or
    // rethrows its exception.
    return std::async(std::launch::async, call).get();
}

template<class T>
T answer(const Signal<T> &signal)
{
    // The recorder subscribes on construction.
    SignalRecorder<T> recorder(signal);
    EXPECT_TRUE(recorder.waitForEnd());
    EXPECT_TRUE(recorder.completed() && recorder.allOnMainThread());
    // Every rac_ form must send exactly one value, complete, and do both on the main thread.
    // Without a value, value(0) returns a default-constructed T.
    EXPECT_EQ(recorder.values().size(), 1);
    return recorder.values().value(0);
}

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
    // Each call makes a new store object over the same name and folder.
    SecretStore store() const { return SecretStore(GetParam().backend, "kettle-test", folder()); }

    QTemporaryDir m_dir;
};

TEST_P(SecretStoreTest, WritesReadsReplacesAndRemoves)
{
    const SecretStore secrets = store();
    offWindowThread([&] {
        EXPECT_FALSE(secrets.read("LoginUser").has_value());
        ASSERT_TRUE(secrets.write("LoginUser", "first"));
        EXPECT_EQ(secrets.read("LoginUser"), QByteArray("first"));
        ASSERT_TRUE(secrets.write("LoginUser", "second"));
        EXPECT_EQ(secrets.read("LoginUser"), QByteArray("second"));
        EXPECT_FALSE(secrets.read("other").has_value());

        secrets.remove("LoginUser");
        EXPECT_FALSE(secrets.read("LoginUser").has_value());
        // Removing a key a second time must neither fail nor crash.
        secrets.remove("LoginUser"); // removing nothing is harmless
    });
}

TEST_P(SecretStoreTest, AsynchronousFormsAnswerOnTheMainThreadInTheOrderOfTheCalls)
{
    const SecretStore secrets = store();
    // answer waits for each signal to end, so these two calls run one after the other.
    EXPECT_TRUE(answer(secrets.rac_write("LoginUser", "first")));
    EXPECT_EQ(answer(secrets.rac_read("LoginUser")), QByteArray("first"));

    // Subscribed one after the other without waiting: each sees the ones before.
    SignalRecorder<bool> second(secrets.rac_write("LoginUser", "second"));
    SignalRecorder<std::optional<QByteArray>> readSecond(secrets.rac_read("LoginUser"));
    SignalRecorder<Unit> removed(secrets.rac_remove("LoginUser"));
    SignalRecorder<std::optional<QByteArray>> readRemoved(secrets.rac_read("LoginUser"));
    // Waiting for only the last read is enough, because the operations run in subscription order.
    ASSERT_TRUE(readRemoved.waitForEnd());
    EXPECT_EQ(second.values(), QList<bool>{true});
    EXPECT_EQ(readSecond.values().value(0), QByteArray("second"));
    EXPECT_TRUE(removed.completed());
    EXPECT_EQ(readRemoved.values().value(0), std::nullopt);

    // Cold: nothing happens before a subscription.
    [[maybe_unused]] const Signal<bool> unsubscribed = secrets.rac_write("LoginUser", "never");
    // Had the write run, this read would answer the bytes of never.
    EXPECT_EQ(answer(secrets.rac_read("LoginUser")), std::nullopt);
}

TEST_P(SecretStoreTest, BlockingFormsRunNothingElseOfTheirThread)
{
    const SecretStore secrets = store();
    // The results are ignored here, since only whether the thread's loop ran matters.
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { secrets.write("LoginUser", "x"); }));
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { secrets.read("LoginUser"); }));
    EXPECT_FALSE(timerFiresDuringOnAThread([&] { secrets.remove("LoginUser"); }));
}

TEST_P(SecretStoreTest, FilesAreReadableByTheUserOnly)
{
    const SecretStore secrets = store();
    ASSERT_TRUE(answer(secrets.rac_write("LoginUser", "0123456789abcdef")));

    const QFileInfo dir(folder());
    // Masking with 0x0777 keeps Qt's user, group and other permission bits and drops the owner
    // bits, so the folder must carry exactly the user's read, write and execute bits.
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
    const SecretStore secrets = store();
    ASSERT_TRUE(answer(secrets.rac_write("../../escaped", "x")));
    // The key's ../.. parts must not lead out of the folder: nothing appears beside it, one file
    // appears inside it, and the same key still reads the value back.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/escaped"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(answer(secrets.rac_read("../../escaped")), QByteArray("x"));
}

// The name lambda makes the instances read Backends/SecretStoreTest.X/File and /KeyringAway.
INSTANTIATE_TEST_SUITE_P(Backends, SecretStoreTest,
                         ::testing::Values(Place{"File", SecretStore::Backend::File},
                                           Place{"KeyringAway", SecretStore::Backend::Keyring}),
                         [](const auto &info) { return std::string(info.param.name); });

#ifndef QT_NO_DEBUG
// This test exists only in builds without QT_NO_DEBUG.
TEST(SecretStoreDeathTest, BlockingOnTheWindowsThreadIsAProgrammingError)
{
    // The threadsafe style re-executes the test binary for the child, so threads started by
    // earlier tests do not affect the death.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const SecretStore secrets(SecretStore::Backend::File, "kettle-test", dir.path());
    // The second argument is a regular expression matched against the child's stderr.
    EXPECT_DEATH(secrets.read("LoginUser"), "use the rac_ form");
}
#endif

} // namespace
