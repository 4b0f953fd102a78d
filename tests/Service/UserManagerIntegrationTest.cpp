#include "Service/UserManager.h"

#include "Platform/LinuxSocialClient.h"
#include "Platform/HttpClient.h"
#include "Platform/CookieStore.h"
#include "Platform/SecretStore.h"
#include "Service/RestRequest.h"
#include "Utils/Categories/StringMabrel.h"
#include "support/AccountCloud.h"
#include "support/EventLoop.h"
#include "support/SignalRecorder.h"

#include <QDirIterator>
#include <QNetworkCookie>
#include <QSignalSpy>

namespace {

using Users = std::shared_ptr<User>;

UserManager &manager()
{
    return UserManager::defaultInstance();
}

// Reads the remembered credential kept under "LoginPassword". It returns an empty optional when
// nothing is stored or the store sent no value.
std::optional<QByteArray> rememberedCredential()
{
    SignalRecorder<std::optional<QByteArray>> read(SecretStore::defaultStore().rac_read("LoginPassword"));
    EXPECT_TRUE(read.waitForEnd() && read.values().size() == 1) << "the secret store answers once";
    return read.values().isEmpty() ? std::nullopt : read.values().first();
}

// Every byte the data cache keeps on disk.
// Every byte the data cache below folder has written.
QByteArray cacheFiles(const QString &folder)
{
    // Concatenates the bytes of every file under the folder, subfolders included, and skips files
    // that cannot be opened. One contains() check then covers the whole cache.
    QByteArray all;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}


TEST_F(AccountCloud, OwnAccountLoginSignsInRemembersAndKeepsTheSession)
{
    // The spy is attached before signing in, so exactly the one emission caused by the login is
    // counted.
    QSignalSpy changed(&manager(), &UserManager::currentUserChanged);
    const Users user = signIn();
    ASSERT_TRUE(user);

    const QJsonObject sent = cloud().requestsTo("casAuth/loginFromApp").value(0).json();
    // The password travels only as its md5 digest.
    EXPECT_EQ(sent, (QJsonObject{{"account", demoMobile}, {"password", StringMabrel::md5(demoPassword)}}));

    EXPECT_EQ(manager().currentUser(), user);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<std::shared_ptr<User>>(), user);
    EXPECT_EQ(user->account(), demoMobile);
    EXPECT_EQ(user->nickName(), QStringLiteral("演示用户"));
    EXPECT_EQ(user->sex(), QStringLiteral("男"));
    EXPECT_EQ(user->visiblePassword(), demoPassword);
    EXPECT_EQ(user->password(), StringMabrel::md5(demoPassword));
    ASSERT_TRUE(user->userId().has_value());
    // RestRequest's user id now follows the signed-in user, so later REST parameters carry this
    // id.
    EXPECT_EQ(RestRequest::currentUserId(), QVariant(*user->userId()));
    // Own-account logins have type 0. Types 1 and 2 below are outside identities.
    EXPECT_EQ(manager().loginType(), 0);
    ASSERT_TRUE(manager().tgt().has_value());
    EXPECT_TRUE(manager().tgt()->startsWith("TGT-"));

    // The session cookie is filed under the base address, for every path of the service.
    const QUrl anyPath = RestRequest::baseURL().resolved(QUrl("api/ios/token/bind"));
    bool session = false;
    for (const QNetworkCookie &cookie : HttpClient::cookieStore().cookiesForUrl(anyPath))
        session = session || cookie.name() == "KETTLESESSION";
    EXPECT_TRUE(session);

    // Remembered: the profile in the data cache, the credential only in the secret store.
    const Users remembered = manager().lastLoginUser();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->account(), demoMobile);
    EXPECT_EQ(remembered->userId(), user->userId());
    // The remembered copy holds the password in neither form.
    EXPECT_FALSE(remembered->password().has_value());
    EXPECT_FALSE(remembered->visiblePassword().has_value());
    EXPECT_EQ(manager().lastLoginType(), 0);
    EXPECT_EQ(manager().lastLoginAccount(), demoMobile);
    EXPECT_EQ(rememberedCredential(), StringMabrel::md5(demoPassword).toLatin1());
    // The cache on disk must have content, yet contain neither the plain password nor its digest.
    const QByteArray onDisk = cacheFiles(services().folder());
    EXPECT_FALSE(onDisk.isEmpty());
    EXPECT_FALSE(onDisk.contains(demoPassword.toUtf8()));
    EXPECT_FALSE(onDisk.contains(StringMabrel::md5(demoPassword).toLatin1()));
}

TEST_F(AccountCloud, RefusedLoginsFailInTheLoginDomainAndChangeNothing)
{
    // An e-mail sign-in first, so the refusals can be shown not to replace it.
    const Users before = signIn(demoEmail, demoPassword);
    const QList<std::pair<QString, QString>> refused{
        {demoMobile, "wrong"}, {"13900000000", demoPassword}, {demoMobile, ""}};
    for (const auto &[account, password] : refused) {
        const auto failed = run(manager().rac_loginWithAccountPassword(account, password));
        ASSERT_TRUE(failed.error().has_value()) << account.toStdString();
        // Each refusal fails with domain "Login", code 1013 and a fixed description, and sends no
        // user.
        EXPECT_EQ(*failed.error(), (Error{"Login", 1013, QStringLiteral("登录失败")}));
        EXPECT_TRUE(failed.values().isEmpty());
    }
    EXPECT_EQ(manager().currentUser(), before);
    EXPECT_EQ(manager().lastLoginUser()->account(), demoEmail);
    EXPECT_EQ(manager().lastLoginAccount(), demoEmail);
    EXPECT_EQ(rememberedCredential(), StringMabrel::md5(demoPassword).toLatin1());
}

TEST_F(AccountCloud, ATransportFailureOfTheLoginIsTheClientsError)
{
    // With a 500 reply the error comes from HttpClient's domain, and nothing is signed in or
    // remembered.
    cloud().replyWith("casAuth/loginFromApp", devcloud::CloudReply{500, "text/plain", "down", {}});
    const auto failed = run(manager().rac_loginWithAccountPassword(demoMobile, demoPassword));
    ASSERT_TRUE(failed.error().has_value());
    EXPECT_EQ(failed.error()->domain, HttpClient::ErrorDomain);
    EXPECT_FALSE(manager().currentUser());
    EXPECT_FALSE(manager().lastLoginUser());
    EXPECT_FALSE(rememberedCredential().has_value());
}

TEST_F(AccountCloud, QqAndSinaWeiboSignInThroughTheSocialClient)
{
    signIn(); // an own account first: its account stays remembered for the login screen
    social.scriptSuccess({"qq-7001", "QQ 昵称", "http://127.0.0.1/qq.png"});
    const auto qq = run(manager().rac_loginByThirdType(1));
    ASSERT_EQ(qq.values().size(), 1) << (qq.error() ? qq.error()->domain.toStdString() : "");
    const Users user = qq.values().first();
    EXPECT_EQ(social.asked, QList{SocialClient::Platform::QZone});
    EXPECT_EQ(cloud().requestsTo("casAuth/loginFrom3rd").value(0).json(),
              (QJsonObject{{"account", "qq-7001"}, {"nickname", "QQ 昵称"}, {"type", 1},
                           {"figureUrl", "http://127.0.0.1/qq.png"}}));
    EXPECT_EQ(user->account(), "qq-7001");
    EXPECT_EQ(user->nickName(), "QQ 昵称");
    EXPECT_FALSE(user->password().has_value());
    EXPECT_EQ(user->thirdIdWithType(1), QVariant("qq-7001"));
    EXPECT_EQ(manager().currentUser(), user);
    EXPECT_EQ(manager().loginType(), 1);
    EXPECT_EQ(manager().lastLoginType(), 1);
    EXPECT_EQ(manager().lastLoginUser()->account(), "qq-7001");
    // The remembered user is now the outside identity, but the account remembered for the login
    // screen stays the mobile number.
    EXPECT_EQ(manager().lastLoginAccount(), demoMobile);
    // An outside identity has no password, so the secret store is left empty.
    EXPECT_FALSE(rememberedCredential().has_value()) << "an outside identity has no password";

    social.scriptSuccess({"weibo-7002", "微博", "http://127.0.0.1/wb.png"});
    const auto weibo = run(manager().rac_loginByThirdType(2));
    ASSERT_EQ(weibo.values().size(), 1);
    EXPECT_EQ(social.asked.last(), SocialClient::Platform::SinaWeibo);
    EXPECT_EQ(manager().loginType(), 2);
    EXPECT_EQ(manager().currentUser(), weibo.values().first());
}

TEST_F(AccountCloud, ASocialSignInThatFailsOrIsCancelledSendsNothing)
{
    social.scriptFailure();
    social.scriptCancel();
    // Both platform types must fail in "LoginError" with code 0 and the fixed description, before
    // any request is sent.
    for (int type : {1, 2}) {
        const auto failed = run(manager().rac_loginByThirdType(type));
        ASSERT_TRUE(failed.error().has_value());
        EXPECT_EQ(failed.error()->domain, "LoginError");
        EXPECT_EQ(failed.error()->code, 0);
        EXPECT_EQ(failed.error()->description, QStringLiteral("登录失败"));
    }
    EXPECT_TRUE(cloud().requestsTo("casAuth/loginFrom3rd").isEmpty());
    EXPECT_FALSE(manager().currentUser());
}

TEST_F(AccountCloud, TheServiceRefusingAnOutsideIdentityFailsWithItsCode)
{
    social.scriptSuccess({"blocked-1", "nick", "http://127.0.0.1/b.png"});
    const auto refused = run(manager().rac_loginByThirdType(1));
    ASSERT_TRUE(refused.error().has_value());
    // The service's refusal yields an error whose domain is the failure text, whose code is rc
    // 2000 and whose description is empty.
    EXPECT_EQ(*refused.error(), (Error{QStringLiteral("登录失败"), 2000, QString()}));
    EXPECT_FALSE(manager().currentUser());
    EXPECT_FALSE(manager().lastLoginUser());
}

TEST_F(AccountCloud, TheLinuxSocialClientReportsThePlatformUnavailable)
{
    // The platform's own client, as start-up installs it, not the fake.
    LinuxSocialClient platform;
    // installed puts the platform's own client in place of the scripted fake, so the test checks
    // how start-up actually behaves.
    const Installation<SocialClient> installed(platform);
    const auto failed = run(manager().rac_loginByThirdType(1));
    ASSERT_TRUE(failed.error().has_value());
    EXPECT_EQ(failed.error()->domain, "LoginError");
    EXPECT_TRUE(cloud().requestsTo("casAuth/loginFrom3rd").isEmpty());
}

TEST_F(AccountCloud, LogoutForgetsTheUserButKeepsTheAccountAndUnbindsTheToken)
{
    // The push token is set before signing in, so the login binds it.
    setPushToken("a1b2c3d4 e5f6a7b8");
    const Users user = signIn();
    ASSERT_TRUE(user);
    // The bind is waited for separately because it is not part of the login's own result.
    const QList<devcloud::CloudRequest> binds = waitForRequests("api/ios/token/bind", 1);
    ASSERT_EQ(binds.size(), 1);
    // The body pairs the user id with the token text exactly as it was set, space included.
    EXPECT_EQ(binds.first().json(), (QJsonObject{{"userId", *user->userId()}, {"token", "a1b2c3d4 e5f6a7b8"}}));
    // The binding went to "api/..." with the session filed under the base address.
    EXPECT_TRUE(binds.first().header("Cookie").contains("KETTLESESSION="));
    // The ticket is kept so the logout body can be compared with it.
    const QString ticket = manager().tgt().value();

    QSignalSpy changed(&manager(), &UserManager::currentUserChanged);
    const auto logout = run(manager().rac_logout());
    EXPECT_EQ(logout.values(), QList<bool>{true});
    // The logout body carries only the ticket.
    EXPECT_EQ(cloud().requestsTo("casAuth/logoutFromApp").value(0).json(), (QJsonObject{{"tgt", ticket}}));
    EXPECT_FALSE(manager().currentUser());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(changed.at(0).at(0).value<std::shared_ptr<User>>());
    EXPECT_FALSE(manager().lastLoginUser());
    // The login type goes back to 0 and the account stays for the login screen, while the
    // credential is removed.
    EXPECT_EQ(manager().lastLoginType(), 0);
    EXPECT_EQ(manager().lastLoginAccount(), demoMobile);
    EXPECT_FALSE(rememberedCredential().has_value());
    EXPECT_FALSE(RestRequest::currentUserId().isValid());
    EXPECT_TRUE(social.cancelled.isEmpty()) << "an own account has no authorisation to cancel";
    const QList<devcloud::CloudRequest> unbinds = waitForRequests("api/ios/token/unbind", 1);
    ASSERT_EQ(unbinds.size(), 1);
    // The unbind carries only the token.
    EXPECT_EQ(unbinds.first().json(), (QJsonObject{{"token", "a1b2c3d4 e5f6a7b8"}}));
}

TEST_F(AccountCloud, LogoutGoesAheadWhateverTheServiceSays)
{
    social.scriptSuccess({"weibo-8001", "微博", "http://127.0.0.1/wb.png"});
    ASSERT_EQ(run(manager().rac_loginByThirdType(2)).values().size(), 1);
    // Even a refusal with rc 2000 lets the logout succeed and cancels the outside identity's
    // authorisation.
    cloud().forceRc("casAuth/logoutFromApp", 2000);
    EXPECT_EQ(run(manager().rac_logout()).values(), QList<bool>{true});
    EXPECT_EQ(social.cancelled, QList{SocialClient::Platform::SinaWeibo});
    EXPECT_FALSE(manager().currentUser());
    EXPECT_FALSE(manager().lastLoginUser());
}

TEST_F(AccountCloud, ALogoutThatCannotReachTheServiceKeepsTheUserSignedIn)
{
    const Users user = signIn();
    // Only a transport failure stops a logout: the user stays signed in and remembered, credential
    // included.
    cloud().replyWith("casAuth/logoutFromApp", devcloud::CloudReply{503, "text/plain", "busy", {}});
    const auto failed = run(manager().rac_logout());
    ASSERT_TRUE(failed.error().has_value());
    EXPECT_EQ(manager().currentUser(), user);
    EXPECT_EQ(manager().lastLoginUser()->account(), demoMobile);
    EXPECT_EQ(rememberedCredential(), StringMabrel::md5(demoPassword).toLatin1());
}

TEST_F(AccountCloud, WithoutAPushTokenNothingIsBoundOrUnbound)
{
    signIn();
    run(manager().rac_logout());
    // A later request has come and gone, so earlier ones would have arrived.
    run(manager().rac_checkAccountRegisted(demoMobile));
    EXPECT_TRUE(cloud().requestsTo("api/ios/token/bind").isEmpty());
    EXPECT_TRUE(cloud().requestsTo("api/ios/token/unbind").isEmpty());
}

TEST_F(AccountCloud, AutomaticLoginSendsTheRememberedDigestAndFollowsAPasswordChange)
{
    const Users user = signInNewAccount("first-secret");
    const QString account = user->account().value();

    // Requests are cleared so value(0) is the automatic login's request.
    cloud().clearRequests();
    const auto again = run(manager().rac_loginWithLastLogin());
    ASSERT_EQ(again.values().size(), 1);
    EXPECT_EQ(cloud().requestsTo("casAuth/loginFromApp").value(0).json(),
              (QJsonObject{{"account", account}, {"password", StringMabrel::md5("first-secret")}}));
    // An automatic login has no plain password to show.
    EXPECT_FALSE(again.values().first()->visiblePassword().has_value());

    // A changed password is what the next automatic login sends.
    const Users current = manager().currentUser();
    EXPECT_EQ(run(current->rac_updatePassword("second-secret")).values(), QList<qint64>{0});
    // A password change also updates the remembered credential, so the next automatic login sends
    // the new digest.
    EXPECT_EQ(rememberedCredential(), StringMabrel::md5("second-secret").toLatin1());
    cloud().clearRequests();
    const auto afterChange = run(manager().rac_loginWithLastLogin());
    EXPECT_EQ(afterChange.values().size(), 1) << "the remembered credential followed the change";
    EXPECT_EQ(cloud().requestsTo("casAuth/loginFromApp").value(0).json().value("password"),
              StringMabrel::md5("second-secret"));
}

TEST_F(AccountCloud, AutomaticLoginOfAnOutsideIdentityAsksNoPlatform)
{
    social.scriptSuccess({"qq-9001", "QQ", "http://127.0.0.1/q.png"});
    ASSERT_EQ(run(manager().rac_loginByThirdType(1)).values().size(), 1);
    cloud().clearRequests();
    const auto again = run(manager().rac_loginWithLastLogin());
    ASSERT_EQ(again.values().size(), 1);
    // The outside platform was asked only once, by the first login. The automatic login reuses the
    // remembered id and type.
    EXPECT_EQ(social.asked.size(), 1);
    const QJsonObject sent = cloud().requestsTo("casAuth/loginFrom3rd").value(0).json();
    EXPECT_EQ(sent.value("account"), "qq-9001");
    EXPECT_EQ(sent.value("type"), 1);
}

TEST_F(AccountCloud, AutomaticLoginWithNothingRememberedFails)
{
    // With nothing remembered, the automatic login fails in the "Login" domain before sending any
    // request.
    const auto failed = run(manager().rac_loginWithLastLogin());
    ASSERT_TRUE(failed.error().has_value());
    EXPECT_EQ(failed.error()->domain, "Login");
    EXPECT_TRUE(cloud().requests().isEmpty());
}

TEST_F(AccountCloud, RegistrationAndResetsAnswerFlags)
{
    // A mobile account proves its number with the code the service sent.
    const QString phone = "13911112222";
    const auto code = run(manager().rac_getVerifyCodeOfPhone(phone));
    ASSERT_EQ(code.values().size(), 1);
    ASSERT_TRUE(code.values().first().has_value());
    QImage avatar(300, 200, QImage::Format_RGB32);
    avatar.fill(Qt::red);
    // A 300 by 200 avatar must be sent as a 100 by 100 PNG, and the password as its digest.
    const auto registered = run(manager().rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
        phone, QStringLiteral("小明"), QStringLiteral("男"), "pw-1", avatar, code.values().first()));
    EXPECT_EQ(registered.values(), QList<bool>{true});
    const QJsonObject sent = cloud().requestsTo("casAuth/register").value(0).json();
    EXPECT_EQ(sent.value("password"), StringMabrel::md5("pw-1"));
    EXPECT_EQ(sent.value("gender"), QStringLiteral("男"));
    QImage figure;
    ASSERT_TRUE(figure.loadFromData(QByteArray::fromBase64(sent.value("figure").toString().toLatin1()), "PNG"));
    EXPECT_EQ(figure.size(), QSize(100, 100));
    EXPECT_FALSE(manager().currentUser()) << "registering signs nobody in";

    // The same account again, or a code used up: refused.
    EXPECT_EQ(run(manager().rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
                      phone, "x", "男", "pw", QImage(), code.values().first()))
                  .values(),
              QList<bool>{false});

    // Reset by phone with a fresh code, then with a wrong one.
    const auto resetCode = run(manager().rac_getVerifyCodeOfPhone(phone)).values().value(0);
    // A fresh code is fetched for the reset, so the code from registration is not reused.
    ASSERT_TRUE(resetCode.has_value());
    EXPECT_EQ(run(manager().rac_resetPasswordByPhonePasswordVerifyCode(phone, "pw-2", *resetCode)).values(),
              QList<bool>{true});
    // A code the service never issued is refused.
    EXPECT_EQ(run(manager().rac_resetPasswordByPhonePasswordVerifyCode(phone, "pw-3", "000000")).values(),
              QList<bool>{false});
    // Signing in with the new password shows that the reset took effect.
    EXPECT_TRUE(signIn(phone, "pw-2"));

    EXPECT_EQ(run(manager().rac_resetPasswordByEmail(demoEmail)).values(), QList<bool>{true});
    EXPECT_EQ(run(manager().rac_resetPasswordByEmail("nobody@example.com")).values(), QList<bool>{false});

    // An e-mail account registers without a code and without an avatar key.
    run(manager().rac_registWithAccountNickNameSexPasswordFigureVerifyCode("new-mail@example.com", "m", "女",
                                                                          "pw", QImage(), std::nullopt));
    // A null image adds no figure key, and an absent code adds no verifyCode key.
    const QJsonObject mail = cloud().requestsTo("casAuth/register").last().json();
    EXPECT_FALSE(mail.contains("figure"));
    EXPECT_FALSE(mail.contains("verifyCode"));
}

TEST_F(AccountCloud, AVerifyCodeRefusedByTheServiceIsNothing)
{
    // The service refuses this number. The refusal arrives as an empty optional, and the signal
    // still completes without an error.
    const auto refused = run(manager().rac_getVerifyCodeOfPhone("12345"));
    EXPECT_EQ(refused.values(), QList<std::optional<QString>>{std::nullopt});
    EXPECT_TRUE(refused.completed());
}

TEST_F(AccountCloud, TheAccountCheckIsFalseOnlyForUnregistered)
{
    EXPECT_EQ(run(manager().rac_checkAccountRegisted(demoMobile)).values(), QList<bool>{true});     // 1017
    EXPECT_EQ(run(manager().rac_checkAccountRegisted("13999999999")).values(), QList<bool>{false}); // 1016
    // Every rc except the "not registered" one counts as registered, including rc 0 and the forced
    // 1003 below.
    EXPECT_EQ(run(manager().rac_checkAccountRegisted("not an account")).values(), QList<bool>{true});
    cloud().forceRc("casAuth/ifAccountRegister", 1003);
    EXPECT_EQ(run(manager().rac_checkAccountRegisted(demoMobile)).values(), QList<bool>{true});
    cloud().forceRc("casAuth/ifAccountRegister", 0);
    EXPECT_EQ(run(manager().rac_checkAccountRegisted(demoMobile)).values(), QList<bool>{true});
}

TEST_F(AccountCloud, NoPasswordVerifyCodeOrTicketIsEverLogged)
{
    // A whole session touches every kind of secret before the log is searched: registration,
    // login, password change, automatic login, logout and a refused login.
    setPushToken("token-123");
    const auto code = run(manager().rac_getVerifyCodeOfPhone("13922223333")).values().value(0).value_or("");
    run(manager().rac_registWithAccountNickNameSexPasswordFigureVerifyCode("13922223333", "n", "男", "log-secret",
                                                                          QImage(), code));
    signIn("13922223333", "log-secret");
    const QString ticket = manager().tgt().value_or("none");
    run(manager().currentUser()->rac_updatePassword("log-secret-2"));
    run(manager().rac_loginWithLastLogin());
    run(manager().rac_logout());
    run(manager().rac_loginWithAccountPassword("13922223333", "log-wrong"));

    const QString all = loggedText();
    // The search covers the plain password, the digest of each password used, the verify code and
    // the ticket.
    for (const QString &secret : {QString("log-secret"), StringMabrel::md5("log-secret"), StringMabrel::md5("log-secret-2"),
                                  StringMabrel::md5("log-wrong"), code, ticket}) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
}

} // namespace
