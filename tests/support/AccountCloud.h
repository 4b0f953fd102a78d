#pragma once

#include "Service/User.h"
#include "support/CloudTest.h"
#include "support/FakeSocialClient.h"
#include "support/SignalRecorder.h"

#include <QStringList>

#include <memory>

// Tests of the account service and the user record against the REST
// stand-in. The process gets private cache and settings folders; each test
// starts signed out, with nothing remembered, no push token, a scripted
// social client, and every log line recorded (debug output included).
// The tests of User and UserManager share this one suite: UserManager binds
// its client to the stand-in's address once per process.
class AccountCloud : public CloudTest
{
public:
    // Every line logged during the test so far.
    static QString loggedText();
    static QStringList logged; // guarded; read through loggedText()

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Signs a demo account in ("13800138000" or "demo@example.com").
    static std::shared_ptr<User> signIn(const QString &account = demoMobile, const QString &password = demoPassword);
    // Registers a new e-mail account and signs it in.
    static std::shared_ptr<User> signInNewAccount(const QString &password = demoPassword);
    static void setPushToken(const QString &token);
    // Requests that reached the stand-in under path, waiting up to a moment for count of them.
    static QList<devcloud::CloudRequest> waitForRequests(const QString &path, qsizetype count);

    static const QString demoMobile;
    static const QString demoEmail;
    static const QString demoPassword;

    FakeSocialClient social;
};
