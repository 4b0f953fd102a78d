#include "support/AccountCloud.h"

#include "Platform/SecretStore.h"
#include "Service/UserManager.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <mutex>

const QString AccountCloud::demoMobile = QStringLiteral("13800138000");
const QString AccountCloud::demoEmail = QStringLiteral("demo@example.com");
const QString AccountCloud::demoPassword = QStringLiteral("kettle2024");
QStringList AccountCloud::logged;

namespace {

// Any thread may log (the cache's worker, for one).
std::mutex loggedMutex;

// Installed only between SetUp and TearDown; it keeps each message whatever its type or context,
// so debug lines count too once SetUp enables them.
void record(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(loggedMutex);
    AccountCloud::logged.append(message);
}

} // namespace

// The folder is static, so it stays in place for every test of the process rather than going away
// when this call returns.
void AccountCloud::SetUpTestSuite()
{
    // Before anything opens the data cache or the settings.
    static QTemporaryDir folder;
    qputenv("XDG_CACHE_HOME", (folder.path() + "/cache").toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + "/config");
    ASSERT_NO_FATAL_FAILURE(CloudTest::SetUpTestSuite());
}

void AccountCloud::SetUp()
{
    // Fresh services: nobody signed in, an empty data cache.
    ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
    // Waits for the password removal to finish, so the test never starts with remembered
    // credentials.
    SignalRecorder<Unit>(SecretStore::defaultStore().rac_remove("LoginPassword")).waitForEnd();
    QSettings().remove("token");
    {
        std::lock_guard lock(loggedMutex);
        logged.clear();
    }
    // Debug output is switched on and the handler installed only after the list is cleared, so
    // earlier lines never reach it.
    QLoggingCategory::setFilterRules("*.debug=true");
    qInstallMessageHandler(record);
}

QString AccountCloud::loggedText()
{
    std::lock_guard lock(loggedMutex);
    return logged.join('\n');
}

void AccountCloud::TearDown()
{
    // The default handler comes back first, so messages from the base teardown stay out of the
    // list.
    qInstallMessageHandler(nullptr);
    {
        std::lock_guard lock(loggedMutex);
        QLoggingCategory::setFilterRules(QString());
    }
    CloudTest::TearDown();
}

std::shared_ptr<User> AccountCloud::signIn(const QString &account, const QString &password)
{
    // On a failed login the test records a failure, and value(0) on an empty list gives a null
    // user.
    const auto login = run(UserManager::defaultInstance().rac_loginWithAccountPassword(account, password));
    EXPECT_FALSE(login.error().has_value());
    return login.values().value(0);
}

std::shared_ptr<User> AccountCloud::signInNewAccount(const QString &password)
{
    // A random 12-character prefix gives each call a new address, so registration never meets an
    // existing account.
    const QString email = QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.com";
    const auto registered = run(UserManager::defaultInstance().rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
        email, QStringLiteral("新用户"), QStringLiteral("男"), password, QImage(), std::nullopt));
    EXPECT_EQ(registered.values(), QList<bool>{true});
    return signIn(email, password);
}

void AccountCloud::setPushToken(const QString &token)
{
    QSettings().setValue("token", token);
}

QList<devcloud::CloudRequest> AccountCloud::waitForRequests(const QString &path, qsizetype count)
{
    // The wait has its own time limit and its result is ignored, so the returned list can hold
    // fewer than count requests.
    waitUntil([&] { return cloud().requestsTo(path).size() >= count; });
    return cloud().requestsTo(path);
}
