/*
 * Signs users in and out of the account service and keeps the signed-in user and the remembered
 * login. Each login posts credentials through login(), which on "rc" 0 stores the session cookie,
 * builds a User from the reply, remembers it (profile in the data cache, password digest in the
 * SecretStore), makes it current and binds the push token. rac_loginWithLastLogin replays whatever
 * saveLoginUserLoginType stored, and rac_logout undoes it through forgetLastLogin and unbindToken.
 * setCurrentUser watches the current user's passwordChanged so that the remembered digest follows
 * a password change. start() must run before requests need the user's id.
 */
#include "Service/UserManager.h"

#include "Platform/CookieStore.h"
#include "Platform/Installed.h"
#include "Platform/KeyValueCache.h"
#include "Platform/SecretStore.h"
#include "Platform/SocialClient.h"
#include "Platform/Unit.h"
#include "Service/CacheManager.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Utils/Categories/ImageMabrel.h"
#include "Utils/Categories/StringMabrel.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QSettings>

namespace {

// Keys in the data cache: the archived User, the login type (0 own account, otherwise the outside
// platform's type) and the own account's name.
const QString loginUserKey = QStringLiteral("LoginUser");
const QString loginTypeKey = QStringLiteral("LoginType");
const QString loginAccountKey = QStringLiteral("LoginAccount");
// The one credential of the remembered login, kept apart from the profile.
const QString loginPasswordKey = QStringLiteral("LoginPassword");
// QSettings key of the push token that bindToken and unbindToken send; nothing is sent while it is
// unset.
const QString tokenKey = QStringLiteral("token");

// An absent value becomes an invalid QVariant, not an empty string, so a missing field and "" stay
// distinguishable to safetySetObjectForKey.
QVariant wireOf(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Undefined and JSON null both give nullopt; any other value goes through QVariant, so a number
// 123 becomes the text "123".
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.toVariant().toString();
}

// Only 1 maps to QZone; every other value, not just 2, maps to Sina Weibo, so callers check the
// type first where that matters.
SocialClient::Platform platformOfLoginType(int type)
{
    return type == 1 ? SocialClient::Platform::QZone : SocialClient::Platform::SinaWeibo;
}

Error loginRefused(qint64 rc)
{
    // The description is used as it stands, not looked up.
    return Error{QStringLiteral("Login"), rc, QStringLiteral("登录失败")};
}

} // namespace

UserManager &UserManager::defaultInstance()
{
    return Installed<UserManager>::instance();
}

UserManager::UserManager(CacheManager &cache)
    : m_cache(cache)
    , m_client(RestRequest::client())
{
}

UserManager::~UserManager()
{
    // Dropping the pending token requests first keeps their replies from arriving at a destroyed
    // object.
    m_tokenBinding.dispose();
    m_tokenUnbinding.dispose();
    // Requests must not ask a destroyed service for the user's id.
    RestRequest::setCurrentUserIdSource({});
    // Quitting destroys the services: the remembered login's credential,
    // queued for the secret store maybe just before, is kept before the
    // process may end.
    SecretStore::finishQueuedWork();
}

void UserManager::start()
{
    // Requests built on the main thread read the signed-in user's id here.
    RestRequest::setCurrentUserIdSource([this]() -> QVariant {
        // Yields an invalid QVariant while nobody is signed in or the user has no id yet, so
        // requests carry no user id.
        if (!m_currentUser || !m_currentUser->userId())
            return {};
        return *m_currentUser->userId();
    });
}

KeyValueCache &UserManager::dataCache() const
{
    return *m_cache.dataCache();
}

Signal<bool> UserManager::rac_registWithAccountNickNameSexPasswordFigureVerifyCode(
    const QString &account, const std::optional<QString> &nickName, const std::optional<QString> &sex,
    const QString &password, const QImage &figure, const std::optional<QString> &verifyCode)
{
    // The password goes out only as its MD5, and each optional field is handed over as an invalid
    // QVariant when absent.
    QVariantMap parameters{{"account", account}};
    RestRequest::safetySetObjectForKey(parameters, wireOf(nickName), "nickname");
    RestRequest::safetySetObjectForKey(parameters, wireOf(sex), "gender");
    parameters.insert("password", StringMabrel::md5(password));
    // A null image sends no "figure"; otherwise the avatar is scaled to 100 by 100 and base64
    // encoded before sending.
    if (!figure.isNull()) {
        RestRequest::safetySetObjectForKey(
            parameters,
            wireOf(ImageMabrel::mabrel_base64EncodedString(ImageMabrel::mabrel_resizeImagetoSize(figure, 100, 100))),
            "figure");
    }
    RestRequest::safetySetObjectForKey(parameters, wireOf(verifyCode), "verifyCode");
    return RestReply::successFlag(m_client.rac_POST("casAuth/register", parameters));
}

Signal<std::shared_ptr<User>> UserManager::rac_loginWithAccountPassword(const QString &account,
                                                                        const QString &password)
{
    // The plain password is passed through only so the new user keeps it in memory as
    // visiblePassword; only the digest is sent and remembered.
    return loginWithAccountDigest(account, StringMabrel::md5(password), password);
}

Signal<std::shared_ptr<User>> UserManager::loginWithAccountDigest(const QString &account, const QString &digest,
                                                                  const std::optional<QString> &password)
{
    const QVariantMap parameters{{"account", account}, {"password", digest}};
    const auto fill = [account, digest, password](User &user) {
        user.setAccount(account);
        user.setPassword(digest);
        user.setVisiblePassword(password);
    };
    // Type 0 marks an own-account login, and the digest is handed on so saveLoginUserLoginType
    // stores it in the SecretStore.
    return login("casAuth/loginFromApp", parameters, 0, fill, loginRefused, digest);
}

Signal<std::shared_ptr<User>> UserManager::rac_loginByThirdType(int type)
{
    const Error failed{QStringLiteral("LoginError"), 0, QCoreApplication::translate("UserManager", "登录失败")};
    return SocialClient::rac_getUserInfo(platformOfLoginType(type), failed)
        .flattenMap([this, type](const SocialClient::UserInfo &info) {
            // A null QString from the platform becomes nullopt, while an empty but non-null one
            // stays "", so only truly missing values are left out of the request.
            const auto given = [](const QString &value) {
                return value.isNull() ? std::nullopt : std::optional<QString>(value);
            };
            return rac_loginByThirdTypeAccountNickNameFigureUrl(type, given(info.uid), given(info.nickname),
                                                                given(info.iconUrl));
        });
}

Signal<std::shared_ptr<User>> UserManager::rac_loginByThirdTypeAccountNickNameFigureUrl(
    int type, const std::optional<QString> &account, const std::optional<QString> &nickName,
    const std::optional<QString> &figureUrl)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, wireOf(account), "account");
    RestRequest::safetySetObjectForKey(parameters, wireOf(nickName), "nickname");
    parameters.insert("type", type);
    RestRequest::safetySetObjectForKey(parameters, wireOf(figureUrl), "figureUrl");
    // Nickname and avatar come from the reply, not from the arguments.
    const auto fill = [account](User &user) { user.setAccount(account); };
    // This refusal's domain is the description text with an empty message, unlike loginRefused, so
    // callers tell the two kinds of refusal apart by domain.
    const auto refused = [](qint64 rc) { return Error{QStringLiteral("登录失败"), rc, QString()}; };
    // No digest: remembering an outside login removes any stored own-account digest.
    return login("casAuth/loginFrom3rd", parameters, type, fill, refused, std::nullopt);
}

Signal<std::shared_ptr<User>> UserManager::rac_loginWithLastLogin()
{
    // Decided at subscription, from what is remembered then.
    return Signal<Unit>::value(Unit{}).flattenMap([this](const Unit &) {
        // Without a remembered archive holding an account, the login fails at once with "Login"
        // and code 0 and sends no request.
        const std::shared_ptr<User> user = lastLoginUser();
        if (!user || !user->account())
            return Signal<std::shared_ptr<User>>::error(loginRefused(0));
        // An absent type reads as 0 through toInt, so a remembered user with no type is treated as
        // an own-account login.
        const int type = lastLoginType();
        if (type != 0)
            return rac_loginByThirdTypeAccountNickNameFigureUrl(type, user->account(), user->nickName(),
                                                                user->figureUrl());
        return SecretStore::defaultStore().rac_read(loginPasswordKey).flattenMap(
            [this, account = *user->account()](const std::optional<QByteArray> &digest) {
                if (!digest)
                    return Signal<std::shared_ptr<User>>::error(loginRefused(0));
                // The stored bytes are the Latin-1 digest written by saveLoginUserLoginType, sent
                // as is; no plain password exists here, so visiblePassword stays unset.
                return loginWithAccountDigest(account, QString::fromLatin1(*digest), std::nullopt);
            });
    });
}

Signal<std::shared_ptr<User>> UserManager::login(const QString &path, const QVariantMap &parameters, int type,
                                                 std::function<void(User &)> fill,
                                                 std::function<Error(qint64)> refusal,
                                                 std::optional<QString> passwordDigest)
{
    // The plain POST: the reply's headers carry the session cookie. Disposing
    // of the subscription does not stop it.
    const QString address = m_client.baseURL().toString() + path;
    // Captures by value so each subscription sends its own POST with the same parameters; a new
    // subscription means a new login.
    return Signal<std::shared_ptr<User>>([=, this](const Subscriber<std::shared_ptr<User>> &subscriber) {
        m_client.POST(
            address, parameters,
            [=, this](const HttpResponse &response, const QJsonObject &reply) {
                const qint64 rc = RestReply::rc(reply);
                // Any non-zero "rc" fails through the caller's refusal, and nothing about the
                // current or remembered login changes.
                if (rc != 0) {
                    subscriber.sendError(refusal(rc));
                    return;
                }
                // The cookie is stored first so that requests started from currentUserChanged or
                // bindToken already carry the session.
                saveCookie(response);
                m_loginType = type;
                m_tgt = optionalText(reply.value("tgt"));
                auto user = std::make_shared<User>();
                // fill runs before the reply is parsed, so parseWithDict has the last word on
                // every field it sets.
                fill(*user);
                parseUserDictToUser(reply.value("user").toObject().toVariantMap(), *user);
                saveLoginUserLoginType(*user, type, passwordDigest);
                // setCurrentUser must come before bindToken, which reads the new current user's id
                // for the binding.
                setCurrentUser(user);
                bindToken();
                subscriber.sendNext(user);
                subscriber.sendCompleted();
            },
            [subscriber](const HttpResponse &, const Error &error) { subscriber.sendError(error); });
    });
}

Signal<bool> UserManager::rac_logout()
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, wireOf(m_tgt), "tgt");
    return m_client.rac_POST("casAuth/logoutFromApp", parameters).map([this](const QJsonObject &) {
        // Only the two outside platforms have an authorization to drop; an own-account login (0)
        // skips this.
        if (m_loginType == 1 || m_loginType == 2)
            SocialClient::instance().cancelAuthorization(platformOfLoginType(m_loginType));
        // Runs only after a reply arrives, whatever its "rc", because map ignores the reply's
        // content.
        setCurrentUser(nullptr);
        forgetLastLogin();
        unbindToken();
        return true;
    });
}

Signal<std::optional<QString>> UserManager::rac_getVerifyCodeOfPhone(const QString &phone)
{
    // The "verifyCode" field is read from the reply and turned into text, or nullopt when it is
    // missing or null.
    return RestReply::field(m_client.rac_GET("casAuth/getVerifyCode", {{"phone", phone}}), "verifyCode")
        .map([](const QJsonValue &code) { return optionalText(code); });
}

Signal<bool> UserManager::rac_checkAccountRegisted(const QString &account)
{
    // codeTested reports whether the reply's code was 1016; inverting it turns "unregistered" into
    // "registered".
    return RestReply::codeTested(m_client.rac_POST("casAuth/ifAccountRegister", {{"account", account}}), 1016)
        .map([](bool unregistered) { return !unregistered; });
}

Signal<bool> UserManager::rac_resetPasswordByPhonePasswordVerifyCode(const QString &phone, const QString &password,
                                                                     const QString &verifyCode)
{
    const QVariantMap parameters{
        {"phone", phone}, {"password", StringMabrel::md5(password)}, {"verifyCode", verifyCode}};
    return RestReply::successFlag(m_client.rac_POST("casAuth/resetPwdByPhone", parameters));
}

Signal<bool> UserManager::rac_resetPasswordByEmail(const QString &email)
{
    return RestReply::successFlag(m_client.rac_POST("casAuth/resetPwdByEmail", {{"email", email}}));
}

QString UserManager::getRequestReturnString(qint64 code)
{
    static const QHash<qint64, const char *> texts{
        {1001, QT_TRANSLATE_NOOP("UserManager", "手机已被注册")},
        {1002, QT_TRANSLATE_NOOP("UserManager", "邮箱已被注册")},
        {1003, QT_TRANSLATE_NOOP("UserManager", "无效的手机号")},
        {1004, QT_TRANSLATE_NOOP("UserManager", "无效的邮箱")},
        {1005, QT_TRANSLATE_NOOP("UserManager", "无效的邮箱与手机号")},
        {1006, QT_TRANSLATE_NOOP("UserManager", "头像图片太大")},
        {1007, QT_TRANSLATE_NOOP("UserManager", "校验码不对或过期")},
        {1008, QT_TRANSLATE_NOOP("UserManager", "原密码错误")},
        {1009, QT_TRANSLATE_NOOP("UserManager", "验证码短信发送失败")},
        {1010, QT_TRANSLATE_NOOP("UserManager", "获取验证码太频繁(15分钟内只能获取3次)")},
        {1011, QT_TRANSLATE_NOOP("UserManager", "手机未注册")},
        {1012, QT_TRANSLATE_NOOP("UserManager", "邮箱未注册")},
        {1013, QT_TRANSLATE_NOOP("UserManager", "用户名或密码错误")},
        {1014, QT_TRANSLATE_NOOP("UserManager", "第三方账号已经被别的用户绑定，不能重复绑定")},
        {1015, QT_TRANSLATE_NOOP("UserManager", "用户不存在")},
        {1016, QT_TRANSLATE_NOOP("UserManager", "账号未注册")},
        {1017, QT_TRANSLATE_NOOP("UserManager", "账号已注册")},
        {2000, QT_TRANSLATE_NOOP("UserManager", "账号未授权")},
        {-1000, QT_TRANSLATE_NOOP("UserManager", "网络请求失败")},
        {-1, QT_TRANSLATE_NOOP("UserManager", "未知错误")},
    };
    // The garbled code is checked first so it gets its own text rather than falling to the table's
    // default.
    if (code == RestReply::GarbledRc)
        return RestReply::garbledRcText();
    // An unknown code falls back to the success text, so 0 and, say, 4242 both read the same; the
    // table's strings are only marked for extraction and translated here.
    return QCoreApplication::translate("UserManager", texts.value(code, QT_TRANSLATE_NOOP("UserManager", "成功")));
}

std::shared_ptr<User> UserManager::lastLoginUser() const
{
    const QVariant archive = dataCache().objectForKey(loginUserKey);
    // Anything that is not a map, including a missing key, means no remembered user; a decoded
    // user has no client of its own.
    if (archive.typeId() != QMetaType::QVariantMap)
        return nullptr;
    return User::fromArchive(archive.toMap());
}

int UserManager::lastLoginType() const
{
    return dataCache().objectForKey(loginTypeKey).toInt();
}

std::optional<QString> UserManager::lastLoginAccount() const
{
    // Only own-account logins write this key and forgetLastLogin leaves it, so the last own
    // account name survives logout and outside logins.
    const QVariant account = dataCache().objectForKey(loginAccountKey);
    if (!account.isValid())
        return std::nullopt;
    return account.toString();
}

void UserManager::setCurrentUser(std::shared_ptr<User> user)
{
    // The old user's passwordChanged is disconnected so that a replaced user changing its password
    // cannot rewrite the remembered credential.
    if (m_currentUser)
        disconnect(m_currentUser.get(), &User::passwordChanged, this, nullptr);
    m_currentUser = std::move(user);
    if (m_currentUser)
        connect(m_currentUser.get(), &User::passwordChanged, this, &UserManager::rememberChangedPassword);
    // Emitted on every call, also for the same user or for nullptr at logout.
    emit currentUserChanged(m_currentUser);
}

void UserManager::bindToken()
{
    const QVariant token = QSettings().value(tokenKey);
    if (!token.isValid())
        return;
    QVariantMap parameters{{"token", token.toString()}};
    if (m_currentUser && m_currentUser->userId())
        parameters.insert("userId", *m_currentUser->userId());
    // Disposing first keeps at most one bind request alive; a second login drops the first one's
    // subscription.
    m_tokenBinding.dispose();
    m_tokenBinding = m_client.rac_POST("api/ios/token/bind", parameters).subscribe();
}

void UserManager::unbindToken()
{
    const QVariant token = QSettings().value(tokenKey);
    if (!token.isValid())
        return;
    m_tokenUnbinding.dispose();
    m_tokenUnbinding = m_client.rac_POST("api/ios/token/unbind", {{"token", token.toString()}}).subscribe();
}

void UserManager::parseUserDictToUser(const QVariantMap &dict, User &user)
{
    user.parseWithDict(dict);
    // Sex is filled here because parseWithDict skips it; an absent or null "gender" clears it
    // rather than leaving a stale value.
    const QVariant gender = dict.value("gender");
    user.setSex(gender.isValid() && !gender.isNull() ? std::optional(gender.toString()) : std::nullopt);
}

void UserManager::saveLoginUserLoginType(const User &user, int type, const std::optional<QString> &passwordDigest)
{
    KeyValueCache &cache = dataCache();
    // Type and archive are overwritten on each login; the account name only for type 0, so an
    // outside login keeps the last own account's name.
    cache.setObjectForKey(type, loginTypeKey);
    cache.setObjectForKey(user.archive(), loginUserKey);
    if (type == 0)
        cache.setObjectForKey(wireOf(user.account()), loginAccountKey);
    // Queued behind earlier secret work and before later reads of it; the
    // secret store finishes it whoever is still listening.
    if (passwordDigest)
        (void)SecretStore::defaultStore().rac_write(loginPasswordKey, passwordDigest->toLatin1()).subscribe();
    else
        (void)SecretStore::defaultStore().rac_remove(loginPasswordKey).subscribe();
}

void UserManager::forgetLastLogin()
{
    KeyValueCache &cache = dataCache();
    cache.removeObjectForKey(loginUserKey);
    cache.removeObjectForKey(loginTypeKey);
    (void)SecretStore::defaultStore().rac_remove(loginPasswordKey).subscribe(); // queued, as above
}

void UserManager::rememberChangedPassword()
{
    // An automatic login must send the new password from now on.
    const std::shared_ptr<User> remembered = lastLoginUser();
    // The digest is rewritten only while an own-account login is current and the remembered login
    // is the same own account; after an outside login, or once another account was remembered,
    // nothing is stored.
    if (!m_currentUser || m_loginType != 0 || lastLoginType() != 0 || !remembered
        || remembered->account() != m_currentUser->account() || !m_currentUser->password())
        return;
    (void)SecretStore::defaultStore().rac_write(loginPasswordKey, m_currentUser->password()->toLatin1()).subscribe(); // queued
}

void UserManager::saveCookie(const HttpResponse &response)
{
    // The session cookie is filed under the base address, so that every
    // request to the service carries it, not only those below the login path.
    QList<QNetworkCookie> cookies;
    // Every Set-Cookie header counts, matched without regard to case, since a reply may set
    // several cookies in separate headers.
    for (const auto &[name, value] : response.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            cookies += QNetworkCookie::parseCookies(value);
    }
    // Filing under the base URL rather than the login address lets every request to the service
    // carry the session cookie.
    HttpClient::cookieStore().setCookiesFromUrl(cookies, m_client.baseURL());
}
