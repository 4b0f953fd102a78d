/*
 * Serves an in-memory account service for two path families, "casAuth/..." and
 * "api/ios/token/...": registration, password and outside-identity logins, logout, verify codes,
 * password resets, profile edits, pictures and push tokens. handle is the single entry point and
 * routes by exact path; open paths come first, then a session id must map to a logged-in user, and
 * edits must also name that same user by "userId". Accounts live in m_accounts and are reached
 * only by linear search; logins add a ticket (for logout) and a session (for later calls), both
 * mapping to a userId. Each reply is a JSON body with an "rc" code plus a session value that only
 * logins fill.
 */
#include "devcloud/AccountHandler.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Result codes of the account service.
enum Rc : int {
    Ok = 0,
    PhoneTaken = 1001,
    EmailTaken = 1002,
    BadPhone = 1003,
    BadEmail = 1004,
    BadAccount = 1005,
    FigureTooLarge = 1006,
    BadVerifyCode = 1007,
    WrongOldPassword = 1008,
    TooManyCodes = 1010,
    PhoneUnknown = 1011,
    EmailUnknown = 1012,
    WrongLogin = 1013,
    ThirdTaken = 1014,
    NoSuchUser = 1015,
    AccountUnknown = 1016,
    AccountKnown = 1017,
    NotAuthorised = 2000,
    Unknown = -1,
};

// Applies to decoded bytes, not the base64 text: 200 * 1024 = 204800 bytes.
constexpr qsizetype figureLimit = 200 * 1024;
// The window and count together allow three codes per phone in any 15 minutes; see verifyCode.
constexpr qint64 codeWindowMs = 15 * 60 * 1000;
constexpr int codesPerWindow = 3;

// The stand-in checks what it is sent with its own rules, not the app's.
bool isMobile(const QString &text)
{
    // Eleven digits: a 1, then a non-zero digit, then nine more; "13800138000" matches,
    // "10800138000" does not.
    static const QRegularExpression pattern(QStringLiteral("^1[1-9][0-9]{9}$"));
    return pattern.match(text).hasMatch();
}

bool isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,4}$"));
    return pattern.match(text).hasMatch();
}

// Gives lowercase hex, the same text a client sends as its password, since stored and sent values
// are compared as plain strings.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Every error reply is only {"rc": code} with no session value.
AccountHandler::Reply rc(int code)
{
    return {QJsonObject{{"rc", code}}, {}};
}

QString token()
{
    // A fresh random UUID of 36 characters, used for both tickets and sessions.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AccountHandler::AccountHandler(QString baseUrl) : m_baseUrl(std::move(baseUrl))
{
    // Demo accounts; their password is "kettle2024".
    Account &mobile = addAccount("13800138000", md5("kettle2024"), QStringLiteral("演示用户"));
    mobile.phone = mobile.account;
    mobile.gender = QStringLiteral("男");
    Account &mail = addAccount("demo@example.com", md5("kettle2024"), QStringLiteral("Demo"));
    mail.email = mail.account;
    mail.gender = QStringLiteral("女");
}

// Only a prefix test; handle still answers unknown paths under these prefixes with rc Unknown.
bool AccountHandler::handles(const QString &path)
{
    return path.startsWith(QLatin1String("casAuth/")) || path.startsWith(QLatin1String("api/ios/token/"));
}

AccountHandler::Reply AccountHandler::handle(const QString &path, const QJsonObject &params,
                                             const QString &session)
{
    if (path == "casAuth/register")
        return registerAccount(params);
    if (path == "casAuth/loginFromApp")
        return loginFromApp(params);
    if (path == "casAuth/loginFrom3rd")
        return loginFrom3rd(params);
    if (path == "casAuth/logoutFromApp")
        return logout(params);
    if (path == "casAuth/getVerifyCode")
        return verifyCode(params);
    if (path == "casAuth/ifAccountRegister")
        return checkAccount(params);
    if (path == "casAuth/resetPwdByPhone")
        return resetByPhone(params);
    if (path == "casAuth/resetPwdByEmail")
        return resetByEmail(params);
    if (path == "api/ios/token/unbind")
        return unbindToken(params);

    // Everything else needs the session cookie of a login.
    const auto sessionUser = m_sessions.constFind(session);
    // The empty check keeps an empty session value from ever counting as logged in.
    if (session.isEmpty() || sessionUser == m_sessions.cend())
        return rc(NotAuthorised);
    if (path == "api/ios/token/bind")
        return bindToken(params, *sessionUser);
    // Needs only a login, so any logged-in user may read any other user's profile.
    if (path == "casAuth/getUserInfo")
        return userInfo(params);

    // Changes only to one's own account.
    Account *user = findById(params.value("userId").toInteger());
    if (!user)
        return rc(NoSuchUser);
    // A session may change only its own account, even when the named user exists.
    if (user->userId != *sessionUser)
        return rc(NotAuthorised);
    if (path == "casAuth/updateUserInfo")
        return updateUserInfo(params, *user);
    if (path == "casAuth/modifyPwd")
        return modifyPassword(params, *user);
    if (path == "casAuth/updateFigure")
        return updateFigure(params, *user);
    if (path == "casAuth/bind3rd")
        return bindThird(params, *user);
    if (path == "casAuth/unbind3rd")
        return unbindThird(params, *user);
    return rc(Unknown);
}

// Matches the account field exactly, not phone or email, and also finds accounts that have no
// password.
std::optional<QJsonObject> AccountHandler::userByAccount(const QString &account) const
{
    for (const Account &candidate : m_accounts) {
        if (candidate.account == account)
            return userJson(candidate);
    }
    return std::nullopt;
}

AccountHandler::Reply AccountHandler::registerAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    const bool mobile = isMobile(account);
    if (!mobile && !isEmail(account))
        return rc(BadAccount);
    if (findByLogin(account))
        return rc(mobile ? PhoneTaken : EmailTaken);
    // Only mobile sign-ups use a code; an email account is created without one.
    if (mobile && !useVerifyCode(account, params.value("verifyCode").toString()))
        return rc(BadVerifyCode);
    const QString password = params.value("password").toString();
    if (password.isEmpty())
        return rc(Unknown);
    QString figureUrl;
    if (params.contains("figure")) {
        const QByteArray figure = QByteArray::fromBase64(params.value("figure").toString().toLatin1());
        if (figure.size() > figureLimit)
            return rc(FigureTooLarge);
        // The number grows by one per accepted picture, so each upload gets its own address even
        // for the same bytes.
        figureUrl = m_baseUrl + QStringLiteral("figure/%1.png").arg(m_nextFigure++);
    }
    Account &created = addAccount(account, password, params.value("nickname").toString());
    (mobile ? created.phone : created.email) = account;
    created.gender = params.value("gender").toString();
    created.figureUrl = figureUrl;
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::loginFromApp(const QJsonObject &params)
{
    const Account *account = findByLogin(params.value("account").toString());
    // Accounts from outside identities have an empty digest and can never log in here.
    if (!account || account->passwordMd5.isEmpty()
        || account->passwordMd5 != params.value("password").toString())
        return rc(WrongLogin);
    return loggedIn(*account);
}

AccountHandler::Reply AccountHandler::loginFrom3rd(const QJsonObject &params)
{
    const int type = params.value("type").toInt();
    const QString thirdId = params.value("account").toString();
    // Outside identities whose id starts with "blocked" stand for accounts
    // the service refuses.
    if ((type != 1 && type != 2) || thirdId.isEmpty() || thirdId.startsWith(QLatin1String("blocked")))
        return rc(NotAuthorised);
    const Account *account = findByThird(type, thirdId);
    if (!account) {
        // The empty password keeps this account out of findByLogin, so it can use neither password
        // login nor password resets.
        Account &created = addAccount(thirdId, {}, params.value("nickname").toString());
        created.figureUrl = params.value("figureUrl").toString();
        created.thirdBind.insert(type, {thirdId, created.nickname});
        account = &created;
    }
    return loggedIn(*account);
}

AccountHandler::Reply AccountHandler::logout(const QJsonObject &params)
{
    const auto ticket = m_tickets.constFind(params.value("tgt").toString());
    if (ticket == m_tickets.cend())
        return rc(NotAuthorised);
    const qint64 userId = *ticket;
    m_tickets.erase(ticket);
    // Drops every session of the user, including those from other logins, while their other
    // tickets stay valid.
    m_sessions.removeIf([userId](const auto &entry) { return entry.value() == userId; });
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::verifyCode(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    if (!isMobile(phone))
        return rc(BadPhone);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<qint64> &times = m_codeTimes[phone];
    // Keeps send times within the last 15 minutes: with codes at 0, 5 and 10 minutes a request at
    // 12 is refused, while at 16 the first has aged out and a code is sent.
    times.removeIf([now](qint64 sent) { return now - sent > codeWindowMs; });
    if (times.size() >= codesPerWindow)
        return rc(TooManyCodes);
    times.append(now);
    // Six digits, zero-padded: a draw of 42 becomes "000042".
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    // Replaces any earlier code, so only the newest one for a phone is accepted.
    m_verifyCodes.insert(phone, code);
    return {QJsonObject{{"rc", Ok}, {"verifyCode", code}}, {}};
}

AccountHandler::Reply AccountHandler::checkAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    if (!isMobile(account) && !isEmail(account))
        return rc(BadAccount);
    // Passwordless accounts are not found, so an outside identity's id reports AccountUnknown.
    return rc(findByLogin(account) ? AccountKnown : AccountUnknown);
}

AccountHandler::Reply AccountHandler::resetByPhone(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    Account *account = findByLogin(phone);
    // The phone field must match, so a login found only by its account or email text does not
    // count.
    if (!account || account->phone != phone)
        return rc(PhoneUnknown);
    if (!useVerifyCode(phone, params.value("verifyCode").toString()))
        return rc(BadVerifyCode);
    account->passwordMd5 = params.value("password").toString();
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::resetByEmail(const QJsonObject &params)
{
    const QString email = params.value("email").toString();
    const Account *account = findByLogin(email);
    if (!account || account->email != email)
        return rc(EmailUnknown);
    // Only records the address; no password changes here.
    m_resetMails.append(email);
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::bindToken(const QJsonObject &params, qint64 sessionUser)
{
    const QString pushToken = params.value("token").toString();
    if (pushToken.isEmpty() || params.value("userId").toInteger() != sessionUser)
        return rc(NotAuthorised);
    // A token bound before moves to this user.
    m_tokens.insert(pushToken, sessionUser);
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::unbindToken(const QJsonObject &params)
{
    // Needs no session; Unknown means the token was not bound.
    return rc(m_tokens.remove(params.value("token").toString()) ? Ok : Unknown);
}

AccountHandler::Reply AccountHandler::userInfo(const QJsonObject &params)
{
    const Account *account = findById(params.value("userId").toInteger());
    if (!account)
        return rc(NoSuchUser);
    return {QJsonObject{{"rc", Ok}, {"user", userJson(*account)}}, {}};
}

AccountHandler::Reply AccountHandler::updateUserInfo(const QJsonObject &params, Account &user)
{
    const QString phone = params.value("phone").toString();
    const QString email = params.value("email").toString();
    if (!phone.isEmpty() && !isMobile(phone))
        return rc(BadPhone);
    if (!email.isEmpty() && !isEmail(email))
        return rc(BadEmail);
    // Checks other accounts' login name too, so nobody can take a phone or email another user logs
    // in with.
    for (const Account &other : std::as_const(m_accounts)) {
        if (other.userId == user.userId)
            continue;
        if (!phone.isEmpty() && (other.phone == phone || other.account == phone))
            return rc(PhoneTaken);
        if (!email.isEmpty() && (other.email == email || other.account == email))
            return rc(EmailTaken);
    }
    // Fields change only when their key is sent; a key with an empty value clears that field.
    if (params.contains("nickname"))
        user.nickname = params.value("nickname").toString();
    if (params.contains("phone"))
        user.phone = phone;
    if (params.contains("email"))
        user.email = email;
    if (params.contains("gender"))
        user.gender = params.value("gender").toString();
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::modifyPassword(const QJsonObject &params, Account &user)
{
    // Passwordless accounts always get WrongOldPassword, so they cannot set a password this way.
    if (user.passwordMd5.isEmpty() || params.value("oldPassword").toString() != user.passwordMd5)
        return rc(WrongOldPassword);
    const QString newPassword = params.value("newPassword").toString();
    if (newPassword.isEmpty())
        return rc(Unknown);
    user.passwordMd5 = newPassword;
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::updateFigure(const QJsonObject &params, Account &user)
{
    const QByteArray figure = QByteArray::fromBase64(params.value("figure").toString().toLatin1());
    if (figure.size() > figureLimit)
        return rc(FigureTooLarge);
    // The decoded bytes must start with one of the two byte signatures; an empty or undecodable
    // figure fails here.
    if (!figure.startsWith("\x89PNG") && !figure.startsWith("\xff\xd8"))
        return rc(Unknown);
    user.figureUrl = m_baseUrl + QStringLiteral("figure/%1.png").arg(m_nextFigure++);
    return {QJsonObject{{"rc", Ok}, {"figureUrl", user.figureUrl}}, {}};
}

AccountHandler::Reply AccountHandler::bindThird(const QJsonObject &params, Account &user)
{
    const int type = params.value("platType").toInt();
    const QString thirdId = params.value("thirdId").toString();
    if ((type != 1 && type != 2) || thirdId.isEmpty())
        return rc(Unknown);
    const Account *holder = findByThird(type, thirdId);
    // Rebinding the same id to its own holder is allowed and just refreshes the nickname.
    if (holder && holder->userId != user.userId)
        return rc(ThirdTaken);
    user.thirdBind.insert(type, {thirdId, params.value("nickname").toString()});
    return rc(Ok);
}

AccountHandler::Reply AccountHandler::unbindThird(const QJsonObject &params, Account &user)
{
    // Removing a type that was never bound still answers Ok.
    user.thirdBind.remove(params.value("platType").toInt());
    return rc(Ok);
}

AccountHandler::Account &AccountHandler::addAccount(const QString &account, const QString &passwordMd5,
                                                    const QString &nickname)
{
    Account created;
    // Ids are handed out in creation order and never reused.
    created.userId = m_nextUserId++;
    created.account = account;
    created.passwordMd5 = passwordMd5;
    created.nickname = nickname;
    m_accounts.append(created);
    return m_accounts.last();
}

AccountHandler::Account *AccountHandler::findByLogin(const QString &account)
{
    // Without this, an empty name would match any account whose phone or email is empty.
    if (account.isEmpty())
        return nullptr;
    for (Account &candidate : m_accounts) {
        // Matches the login name, phone or email, first match in creation order, skipping accounts
        // without a password.
        if (!candidate.passwordMd5.isEmpty()
            && (candidate.account == account || candidate.phone == account || candidate.email == account))
            return &candidate;
    }
    return nullptr;
}

AccountHandler::Account *AccountHandler::findById(qint64 userId)
{
    for (Account &candidate : m_accounts) {
        if (candidate.userId == userId)
            return &candidate;
    }
    return nullptr;
}

AccountHandler::Account *AccountHandler::findByThird(int type, const QString &thirdId)
{
    for (Account &candidate : m_accounts) {
        // An absent type yields an empty id, which callers never look for since they refuse empty
        // ids first.
        if (candidate.thirdBind.value(type).first == thirdId)
            return &candidate;
    }
    return nullptr;
}

AccountHandler::Reply AccountHandler::loggedIn(const Account &account)
{
    // Each login makes a new ticket and session without ending earlier ones.
    const QString ticket = QStringLiteral("TGT-") + token();
    const QString session = token();
    m_tickets.insert(ticket, account.userId);
    m_sessions.insert(session, account.userId);
    // The session goes back beside the body as the value later passed to handle as its session.
    return {QJsonObject{{"rc", Ok}, {"tgt", ticket}, {"user", userJson(account)}}, session};
}

QJsonObject AccountHandler::userJson(const Account &account) const
{
    QJsonObject user{{"userId", account.userId}};
    // Empty texts are left out of the object rather than sent as "".
    const auto put = [&user](const char *key, const QString &value) {
        if (!value.isEmpty())
            user.insert(QLatin1String(key), value);
    };
    put("nickname", account.nickname);
    put("gender", account.gender);
    put("phone", account.phone);
    put("email", account.email);
    put("figureUrl", account.figureUrl);
    // The service hands the stored digest back; the client sends it as the
    // old password when changing it.
    put("password", account.passwordMd5);
    QJsonObject third;
    for (auto it = account.thirdBind.cbegin(); it != account.thirdBind.cend(); ++it)
        third.insert(QString::number(it.key()), QJsonObject{{"id", it->first}, {"nickname", it->second}});
    if (!third.isEmpty())
        user.insert("thirdBind", third);
    return user;
}

bool AccountHandler::useVerifyCode(const QString &phone, const QString &code)
{
    // A code serves once.
    if (code.isEmpty() || m_verifyCodes.value(phone) != code)
        return false;
    // Removing the code after a match means a second use of the same code fails.
    m_verifyCodes.remove(phone);
    return true;
}
