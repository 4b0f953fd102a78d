#include "Service/User.h"

#include "Service/UserManager.h"
#include "Utils/Categories/StringMabrel.h"
#include "support/AccountCloud.h"

#include <QImage>

namespace {


TEST_F(AccountCloud, ReadingAProfileFillsTheUserOnSuccessOnly)
{
    // Signing in by e-mail first gives a known account whose profile can be read back after
    // another sign-in replaces the current user.
    const std::shared_ptr<User> me = signIn(demoEmail, demoPassword);
    ASSERT_TRUE(me);

    // Another account's profile, as the kettle registry reads an owner's.
    const std::shared_ptr<User> signedInMobile = signIn();
    // A User built directly, with only an id, is enough to read that account's profile.
    User owner;
    owner.setUserId(me->userId());
    // The value sent is the service's rc, where 0 means the profile was read and applied.
    EXPECT_EQ(run(owner.rac_readUserInfo()).values(), QList<qint64>{0});
    EXPECT_EQ(cloud().requestsTo("casAuth/getUserInfo").value(0).json(),
              (QJsonObject{{"userId", *me->userId()}}));
    EXPECT_EQ(owner.nickName(), "Demo");
    EXPECT_EQ(owner.email(), demoEmail);
    // detailName is the nickname followed by the e-mail in parentheses.
    EXPECT_EQ(owner.detailName(), "Demo(demo@example.com)");

    User nobody;
    nobody.setUserId(999999);
    nobody.setNickName("kept");
    // An unknown id is refused with rc 1015, and the nickname set locally stays.
    EXPECT_EQ(run(nobody.rac_readUserInfo()).values(), QList<qint64>{1015});
    EXPECT_EQ(nobody.nickName(), "kept");
}

TEST_F(AccountCloud, UpdatingTheProfileChangesWhatWasSentOnSuccess)
{
    const std::shared_ptr<User> user = signInNewAccount();
    // The sex is set locally before the update, so the test can show that the sex sent is not
    // applied.
    user->setSex("男");
    int nameChanges = 0;
    // Counts nickNameChanged so the test can check it fires once per accepted change and not on a
    // refusal.
    QObject::connect(user.get(), &User::nickNameChanged, [&nameChanges] { ++nameChanges; });
    // The e-mail is passed as absent, so no e-mail key is sent, and on success the user ends with
    // no e-mail.
    const auto updated = run(user->rac_updateUserWithNickNamePhoneEmailSex("新名字", "13977776666", std::nullopt, "女"));
    EXPECT_EQ(updated.values(), QList<qint64>{0});
    EXPECT_EQ(cloud().requestsTo("casAuth/updateUserInfo").value(0).json(),
              (QJsonObject{{"userId", *user->userId()}, {"nickname", "新名字"}, {"phone", "13977776666"},
                           {"gender", "女"}}));
    EXPECT_EQ(user->nickName(), "新名字");
    EXPECT_EQ(nameChanges, 1) << "the side menu shows the new nickname";
    EXPECT_EQ(user->phone(), "13977776666");
    EXPECT_FALSE(user->email().has_value()) << "the e-mail sent (none) is what the user now has";
    EXPECT_EQ(user->sex(), "男") << "the sex stays as it was";
    // The remembered login keeps the values of the login.
    EXPECT_NE(UserManager::defaultInstance().lastLoginUser()->nickName(), "新名字");

    // This update is refused with rc 1003, so the nickname, the phone and the signal count stay as
    // they were.
    const auto refused = run(user->rac_updateUserWithNickNamePhoneEmailSex("other", "12", "x@example.com", "男"));
    EXPECT_EQ(refused.values(), QList<qint64>{1003});
    EXPECT_EQ(user->nickName(), "新名字");
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(user->phone(), "13977776666");
}

TEST_F(AccountCloud, APasswordChangeSendsTheStoredPasswordAsTheOldOne)
{
    const std::shared_ptr<User> user = signInNewAccount("old-pw");
    // The stored value is the digest kept from the login. It, not any argument, is sent as the old
    // password.
    const QString stored = user->password().value();

    // The argument is only the new password. The change succeeds because the stored digest still
    // matches the service.
    const auto wrong = run(user->rac_updatePassword("ignored"));
    ASSERT_EQ(wrong.values().size(), 1);
    EXPECT_EQ(cloud().requestsTo("casAuth/modifyPwd").value(0).json(),
              (QJsonObject{{"userId", *user->userId()}, {"oldPassword", stored},
                           {"newPassword", StringMabrel::md5("ignored")}}));
    EXPECT_EQ(wrong.values(), QList<qint64>{0});
    EXPECT_EQ(user->password(), StringMabrel::md5("ignored"));
    // On success the stored digest and the visible plain text both take the new password.
    EXPECT_EQ(user->visiblePassword(), "ignored");

    // The old password no longer matches the service's: refused, nothing changes.
    user->setPassword(StringMabrel::md5("not it"));
    // The stored digest now differs from the service's, so the change is refused with rc 1008 and
    // both passwords stay.
    EXPECT_EQ(run(user->rac_updatePassword("next")).values(), QList<qint64>{1008});
    EXPECT_EQ(user->password(), StringMabrel::md5("not it"));
    EXPECT_EQ(user->visiblePassword(), "ignored");
}

TEST_F(AccountCloud, AnAvatarUploadSendsA100PointPngAndTakesTheNewAddress)
{
    const std::shared_ptr<User> user = signInNewAccount();
    int figureChanges = 0;
    QObject::connect(user.get(), &User::figureUrlChanged, [&figureChanges] { ++figureChanges; });
    // A 640 by 480 picture has to arrive as a 100 by 100 PNG, so it is scaled to a square whatever
    // its shape.
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    EXPECT_EQ(run(user->rac_updateFigure(picture)).values(), QList<bool>{true});
    EXPECT_EQ(figureChanges, 1) << "the side menu shows the new avatar at once";
    const QJsonObject sent = cloud().requestsTo("casAuth/updateFigure").value(0).json();
    EXPECT_EQ(sent.value("userId"), *user->userId());
    QImage figure;
    // The figure field is base64 text holding PNG bytes.
    ASSERT_TRUE(figure.loadFromData(QByteArray::fromBase64(sent.value("figure").toString().toLatin1()), "PNG"));
    EXPECT_EQ(figure.size(), QSize(100, 100));
    ASSERT_TRUE(user->figureUrl().has_value());
    // On success the user takes the new address the service returned.
    EXPECT_TRUE(user->figureUrl()->endsWith(".png"));

    const QString kept = *user->figureUrl();
    // A refusal with rc 1006 sends false and keeps the address, with no second change signal.
    cloud().forceRc("casAuth/updateFigure", 1006);
    EXPECT_EQ(run(user->rac_updateFigure(picture)).values(), QList<bool>{false});
    EXPECT_EQ(user->figureUrl(), kept);
    EXPECT_EQ(figureChanges, 1);
}

TEST_F(AccountCloud, BindingAnOutsideIdentitySignsInOnThePlatformFirst)
{
    const std::shared_ptr<User> user = signInNewAccount();
    // A fresh account has an empty map, not nothing. Setting it to nothing then shows that binding
    // works from an absent dictionary too.
    ASSERT_EQ(user->thirdAccountDict(), QVariantMap()) << "a fresh account has nothing bound";
    user->setThirdAccountDict(std::nullopt);

    // The fake platform will answer with this id, nickname and picture address.
    social.scriptSuccess({"qq-bind-1", "QQ 昵称", "http://127.0.0.1/q.png"});
    EXPECT_EQ(run(user->rac_bindThirdUserOfType(1)).values(), QList<qint64>{0});
    EXPECT_EQ(social.asked, QList{SocialClient::Platform::QZone});
    EXPECT_EQ(cloud().requestsTo("casAuth/bind3rd").value(0).json(),
              (QJsonObject{{"userId", *user->userId()}, {"platType", 1}, {"thirdId", "qq-bind-1"},
                           {"nickname", "QQ 昵称"}}));
    EXPECT_EQ(user->thirdAccountDict(),
              (QVariantMap{{"1", QVariantMap{{"id", "qq-bind-1"}, {"nickname", "QQ 昵称"}}}}));

    // The platform's sign-in fails: an error of the domain "error", and no request.
    social.scriptCancel();
    // A cancelled platform sign-in fails in the domain "error" with code 0, and the service is
    // never asked.
    const auto cancelled = run(user->rac_bindThirdUserOfType(2));
    ASSERT_TRUE(cancelled.error().has_value());
    EXPECT_EQ(*cancelled.error(), (Error{"error", 0, QString()}));
    EXPECT_EQ(cloud().requestsTo("casAuth/bind3rd").size(), 1);
    EXPECT_EQ(social.asked.last(), SocialClient::Platform::SinaWeibo);

    // Someone else's identity: the service's code, nothing stored.
    const std::shared_ptr<User> other = signInNewAccount();
    social.scriptSuccess({"qq-bind-1", "QQ 昵称", "http://127.0.0.1/q.png"});
    EXPECT_EQ(run(other->rac_bindThirdUserOfType(1)).values(), QList<qint64>{1014});
    EXPECT_EQ(other->thirdAccountDict(), QVariantMap());
}

TEST_F(AccountCloud, UnbindingRemovesTheEntryAndTheAuthorisation)
{
    const std::shared_ptr<User> user = signInNewAccount();
    social.scriptSuccess({"weibo-bind-1", "微博", "http://127.0.0.1/w.png"});
    ASSERT_EQ(run(user->rac_bindThirdUserOfType(2)).values(), QList<qint64>{0});

    // A forced rc of 2000 makes the unbind send false. The entry stays and no platform
    // authorisation is cancelled.
    cloud().forceRc("casAuth/unbind3rd", 2000);
    EXPECT_EQ(run(user->rac_unbindThirdUserOfType(2)).values(), QList<bool>{false});
    EXPECT_EQ(user->thirdIdWithType(2), QVariant("weibo-bind-1"));
    EXPECT_TRUE(social.cancelled.isEmpty());

    // On success the entry is removed and the platform's authorisation is cancelled.
    EXPECT_EQ(run(user->rac_unbindThirdUserOfType(2)).values(), QList<bool>{true});
    EXPECT_EQ(cloud().requestsTo("casAuth/unbind3rd").last().json(),
              (QJsonObject{{"userId", *user->userId()}, {"platType", 2}}));
    EXPECT_FALSE(user->thirdIdWithType(2).has_value());
    EXPECT_EQ(social.cancelled, QList{SocialClient::Platform::SinaWeibo});
}

TEST_F(AccountCloud, ADecodedUserHasNoClient)
{
    const std::shared_ptr<User> user = signIn();
    ASSERT_TRUE(user);
    // After an archive round trip the user keeps its id but has no client, so a read fails at once
    // without sending a request.
    const std::shared_ptr<User> decoded = User::fromArchive(user->archive());
    EXPECT_EQ(decoded->userId(), user->userId());
    const auto read = run(decoded->rac_readUserInfo());
    EXPECT_TRUE(read.error().has_value());
    EXPECT_TRUE(cloud().requestsTo("casAuth/getUserInfo").isEmpty());

    // A copy is made with a client of its own.
    EXPECT_EQ(run(decoded->copy()->rac_readUserInfo()).values(), QList<qint64>{0});
}

TEST_F(AccountCloud, WithoutASessionTheServiceRefusesProfileChanges)
{
    const std::shared_ptr<User> user = signInNewAccount();
    // After logout the session is gone, so the service refuses the change with rc 2000 and the
    // nickname stays.
    run(UserManager::defaultInstance().rac_logout());
    EXPECT_EQ(run(user->rac_updateUserWithNickNamePhoneEmailSex("x", std::nullopt, std::nullopt, std::nullopt)).values(),
              QList<qint64>{2000});
    EXPECT_NE(user->nickName(), "x");
}

} // namespace
