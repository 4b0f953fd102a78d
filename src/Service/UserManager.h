#pragma once

#include "Platform/Error.h"
#include "Platform/HttpClient.h"
#include "Platform/Signal.h"
#include "Service/User.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CacheManager;
class KeyValueCache;

// The account service: signs the user in with an own account or a QQ or Sina
// Weibo identity, keeps the signed-in user (currentUser, observable through
// currentUserChanged) and remembers the last login so that start-up can sign
// in again; registration, verify codes, the account check, password resets,
// logout and the push token's binding. Main thread only.
//
// The remembered login keeps the profile in the data cache ("LoginUser",
// "LoginType", "LoginAccount") and the one credential an automatic login
// sends, the password's MD5, in the SecretStore: never the plain password.
class UserManager : public QObject
{
    Q_OBJECT

public:
    // Keeps its remembered login in the cache's data cache. Does nothing yet.
    explicit UserManager(CacheManager &cache);
    ~UserManager() override;

    // The installed account service (see Platform/Installed.h).
    static UserManager &defaultInstance();

    // Becomes the source of the signed-in user's id that requests carry
    // (RestRequest::currentUserId) until it is destroyed.
    void start();

    // Values: true when "rc" is 0. figure: the avatar, or a null image.
    Signal<bool> rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
        const QString &account, const std::optional<QString> &nickName, const std::optional<QString> &sex,
        const QString &password, const QImage &figure, const std::optional<QString> &verifyCode);

    // The logins send the new user. A refusal fails with the domain "Login"
    // and the "rc" as code; a platform sign-in that fails or is cancelled
    // with "LoginError"/0; an outside identity the service refuses with the
    // domain "登录失败" and the "rc".
    Signal<std::shared_ptr<User>> rac_loginWithAccountPassword(const QString &account, const QString &password);
    Signal<std::shared_ptr<User>> rac_loginByThirdType(int type);
    Signal<std::shared_ptr<User>> rac_loginByThirdTypeAccountNickNameFigureUrl(
        int type, const std::optional<QString> &account, const std::optional<QString> &nickName,
        const std::optional<QString> &figureUrl);
    // Signs the remembered login in again: the own account with the
    // remembered password digest, or the remembered outside identity. Fails
    // with the domain "Login" when nothing usable is remembered.
    Signal<std::shared_ptr<User>> rac_loginWithLastLogin();

    // Sends true once the service answered, whatever it said; a transport
    // failure fails and keeps the user signed in.
    Signal<bool> rac_logout();

    // The code sent by SMS, or nothing when the service refused.
    Signal<std::optional<QString>> rac_getVerifyCodeOfPhone(const QString &phone);
    // false only when the service says the account is not registered (1016).
    Signal<bool> rac_checkAccountRegisted(const QString &account);
    Signal<bool> rac_resetPasswordByPhonePasswordVerifyCode(const QString &phone, const QString &password,
                                                            const QString &verifyCode);
    Signal<bool> rac_resetPasswordByEmail(const QString &email);

    // The text of an account result code ("成功" for 0 and unknown codes).
    static QString getRequestReturnString(qint64 code);

    std::shared_ptr<User> lastLoginUser() const;
    int lastLoginType() const;
    std::optional<QString> lastLoginAccount() const;

    std::shared_ptr<User> currentUser() const { return m_currentUser; }
    void setCurrentUser(std::shared_ptr<User> user);

    int loginType() const { return m_loginType; }
    std::optional<QString> tgt() const { return m_tgt; }

signals:
    void currentUserChanged(const std::shared_ptr<User> &user);

private:
    KeyValueCache &dataCache() const;
    // Both logins: POST to the full address; on "rc" 0 a new user, filled
    // by fill and the reply, becomes the current and remembered user.
    // passwordDigest: the own account's credential to remember.
    Signal<std::shared_ptr<User>> login(const QString &path, const QVariantMap &parameters, int type,
                                        std::function<void(User &)> fill, std::function<Error(qint64)> refusal,
                                        std::optional<QString> passwordDigest);
    Signal<std::shared_ptr<User>> loginWithAccountDigest(const QString &account, const QString &digest,
                                                         const std::optional<QString> &password);
    void bindToken();
    void unbindToken();
    static void parseUserDictToUser(const QVariantMap &dict, User &user);
    void saveLoginUserLoginType(const User &user, int type, const std::optional<QString> &passwordDigest);
    void saveCookie(const HttpResponse &response);
    void forgetLastLogin();
    void rememberChangedPassword();

    CacheManager &m_cache;
    HttpClient m_client;
    std::optional<QString> m_tgt;
    int m_loginType = 0;
    std::shared_ptr<User> m_currentUser;
    Disposable m_tokenBinding;
    Disposable m_tokenUnbinding;
};
