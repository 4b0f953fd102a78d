#include "Service/AppServices.h"
#include "Service/UserManager.h"

#include "support/AccountCloud.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/SecretService.h"
#include "support/SignalRecorder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a start of the application does, in a child process (below).
constexpr char stepVariable[] = "KETTLE_TEST_START_STEP";
constexpr char cacheVariable[] = "KETTLE_TEST_START_CACHE";
constexpr char accountVariable[] = "KETTLE_TEST_START_ACCOUNT";
constexpr char passwordVariable[] = "KETTLE_TEST_START_PASSWORD";

// Starts of the application as processes of their own, against this
// process's REST stand-in and a keyring on a private session bus, sharing
// one data cache.
class RememberedLoginAcrossStarts : public AccountCloud
{
protected:
    std::unique_ptr<ChildProcess> start(const QString &step)
    {
        auto child = std::make_unique<ChildProcess>(QCoreApplication::applicationFilePath(),
                                                    QStringList{"--gtest_filter=ApplicationStart.*"});
        child->setEnvironmentVariable(stepVariable, step);
        child->setEnvironmentVariable(cacheVariable, m_folder.path() + "/cache");
        child->setEnvironmentVariable("XDG_CONFIG_HOME", m_folder.path() + "/config");
        child->setEnvironmentVariable(accountVariable, demoMobile);
        child->setEnvironmentVariable(passwordVariable, demoPassword);
        child->setStandardOutput(ChildProcess::Channel::Capture);
        child->setStandardError(ChildProcess::Channel::Capture);
        EXPECT_TRUE(child->start());
        return child;
    }

    // The stand-in answers from this thread's event loop while a start runs.
    static void expectPassed(ChildProcess &child)
    {
        ASSERT_TRUE(waitUntil([&child] { return !child.isRunning(); }, 60000)) << child.output().toStdString();
        EXPECT_EQ(child.exitStatus(), 0) << child.output().toStdString();
        EXPECT_TRUE(child.output().contains("[  PASSED  ] 1 test")) << child.output().toStdString();
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(RememberedLoginAcrossStarts, ASignInFollowedByAnImmediateQuitIsSignedInAtTheNextStart)
{
    SecretService keyring;
    if (!keyring.start())
        GTEST_SKIP() << keyring.error().toStdString();
    // The keyring keeps the credential's write waiting until the first start
    // has quit, or says that it waits for its secret work to finish.
    ASSERT_TRUE(keyring.pause());
    const auto first = start("signIn");
    const bool waits = waitUntil([&first] {
        return !first->isRunning() || first->output().contains("queued secret operations to finish");
    }, 60000);
    ASSERT_TRUE(keyring.resume());
    ASSERT_TRUE(waits) << first->output().toStdString();
    expectPassed(*first);

    const auto second = start("signInAgain");
    expectPassed(*second);
    const auto logins = cloud().requestsTo("casAuth/loginFromApp");
    ASSERT_EQ(logins.size(), 2);
    EXPECT_EQ(logins.at(1).json(), logins.at(0).json()) << "the next start sent the remembered credential";
}

// One start of the application for RememberedLoginAcrossStarts: the
// services built and started as start-up does, a sign-in with the account
// or with what the last start remembered, and then, at once, the end of the
// services and of the process, as when the user quits. On its own it has
// nothing to do.
TEST(ApplicationStart, SignsIn)
{
    const QString step = qEnvironmentVariable(stepVariable);
    if (step.isEmpty())
        GTEST_SKIP() << "runs only as a child process of RememberedLoginAcrossStarts";
    AppServices services(qEnvironmentVariable(cacheVariable));
    services.start();
    UserManager &users = services.users();
    const auto login = step == "signIn" ? users.rac_loginWithAccountPassword(qEnvironmentVariable(accountVariable),
                                                                              qEnvironmentVariable(passwordVariable))
                                        : users.rac_loginWithLastLogin();
    SignalRecorder<std::shared_ptr<User>> signedIn(login);
    ASSERT_TRUE(signedIn.waitForEnd());
    ASSERT_FALSE(signedIn.error().has_value()) << signedIn.error()->description.toStdString();
    ASSERT_EQ(signedIn.values().size(), 1);
    EXPECT_EQ(users.currentUser()->account(), qEnvironmentVariable(accountVariable));
}

} // namespace
