#include "devcloud/AccountEndpoints.h"

#include "devcloud/DevCloud.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace devcloud {

QList<qint64> AccountEndpoints::resultCodes()
{
    return {PhoneTaken,   EmailTaken,   BadPhone,   BadEmail,       BadAccount,     FigureTooLarge,
            BadVerifyCode, WrongOldPassword, TooManyCodes, PhoneUnknown, EmailUnknown, WrongLogin,
            ThirdTaken,   NoSuchUser,   AccountUnknown, AccountKnown, NotAuthorised,  Unknown};
}

namespace {

constexpr qsizetype figureLimit = 200 * 1024;
constexpr qint64 codeWindowMs = 15 * 60 * 1000;
constexpr int codesPerWindow = 3;

// The stand-in checks what it is sent with its own rules, not the app's.
bool isMobile(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^1[1-9][0-9]{9}$"));
    return pattern.match(text).hasMatch();
}

bool isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,4}$"));
    return pattern.match(text).hasMatch();
}

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

CloudReply rc(int code)
{
    return CloudReply::rc(code);
}

QString token()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AccountEndpoints::AccountEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    // Demo accounts; their password is "kettle2024".
    Account &mobile = addAccount("13800138000", md5("kettle2024"), QStringLiteral("演示用户"));
    mobile.phone = mobile.account;
    mobile.gender = QStringLiteral("男");
    Account &mail = addAccount("demo@example.com", md5("kettle2024"), QStringLiteral("Demo"));
    mail.email = mail.account;
    mail.gender = QStringLiteral("女");

    const auto open = [this, &cloud](const QByteArray &method, const QString &path, Handler handler) {
        cloud.addRoute(method, path, [this, method, handler](const CloudRequest &request) {
            QJsonObject params = request.json();
            if (method == "GET") {
                for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
                    params.insert(key, value);
            }
            return (this->*handler)(params);
        });
    };
    open("POST", "casAuth/register", &AccountEndpoints::registerAccount);
    open("POST", "casAuth/loginFromApp", &AccountEndpoints::loginFromApp);
    open("POST", "casAuth/loginFrom3rd", &AccountEndpoints::loginFrom3rd);
    open("POST", "casAuth/logoutFromApp", &AccountEndpoints::logout);
    open("GET", "casAuth/getVerifyCode", &AccountEndpoints::verifyCode);
    open("POST", "casAuth/ifAccountRegister", &AccountEndpoints::checkAccount);
    open("POST", "casAuth/resetPwdByPhone", &AccountEndpoints::resetByPhone);
    open("POST", "casAuth/resetPwdByEmail", &AccountEndpoints::resetByEmail);
    open("POST", "api/ios/token/unbind", &AccountEndpoints::unbindToken);

    cloud.addRoute("POST", "casAuth/getUserInfo", [this](const CloudRequest &request) { return userInfo(request); });

    // Changes to one's own account: the session's user must be the "userId" sent.
    const auto own = [this, &cloud](const QString &path, OwnHandler handler) {
        cloud.addRoute("POST", path, [this, handler](const CloudRequest &request) {
            Account *user = sessionUser(request);
            const QJsonObject params = request.json();
            if (!user || params.value("userId").toInteger() != user->userId)
                return rc(NotAuthorised);
            return (this->*handler)(params, *user);
        });
    };
    own("api/ios/token/bind", &AccountEndpoints::bindToken);
    own("casAuth/updateUserInfo", &AccountEndpoints::updateUserInfo);
    own("casAuth/modifyPwd", &AccountEndpoints::modifyPassword);
    own("casAuth/updateFigure", &AccountEndpoints::updateFigure);
    own("casAuth/bind3rd", &AccountEndpoints::bindThird);
    own("casAuth/unbind3rd", &AccountEndpoints::unbindThird);
}

CloudReply AccountEndpoints::registerAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    const bool mobile = isMobile(account);
    if (!mobile && !isEmail(account))
        return rc(BadAccount);
    if (findByLogin(account))
        return rc(mobile ? PhoneTaken : EmailTaken);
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
        figureUrl = m_cloud.baseUrl().toString() + QStringLiteral("figure/%1.png").arg(m_nextFigure++);
    }
    Account &created = addAccount(account, password, params.value("nickname").toString());
    (mobile ? created.phone : created.email) = account;
    created.gender = params.value("gender").toString();
    created.figureUrl = figureUrl;
    return rc(Ok);
}

CloudReply AccountEndpoints::loginFromApp(const QJsonObject &params)
{
    const Account *account = findByLogin(params.value("account").toString());
    if (!account || account->passwordMd5.isEmpty()
        || account->passwordMd5 != params.value("password").toString())
        return rc(WrongLogin);
    return loggedIn(*account);
}

CloudReply AccountEndpoints::loginFrom3rd(const QJsonObject &params)
{
    const int type = params.value("type").toInt();
    const QString thirdId = params.value("account").toString();
    if ((type != 1 && type != 2) || thirdId.isEmpty() || thirdId.startsWith(QLatin1String(refusedThirdPrefix)))
        return rc(NotAuthorised);
    const Account *account = findByThird(type, thirdId);
    if (!account) {
        Account &created = addAccount(thirdId, {}, params.value("nickname").toString());
        created.figureUrl = params.value("figureUrl").toString();
        created.thirdBind.insert(type, {thirdId, created.nickname});
        account = &created;
    }
    return loggedIn(*account);
}

CloudReply AccountEndpoints::logout(const QJsonObject &params)
{
    const auto ticket = m_tickets.constFind(params.value("tgt").toString());
    if (ticket == m_tickets.cend())
        return rc(NotAuthorised);
    const qint64 userId = *ticket;
    m_tickets.erase(ticket);
    m_sessions.removeIf([userId](const auto &entry) { return entry.value() == userId; });
    return rc(Ok);
}

CloudReply AccountEndpoints::verifyCode(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    if (!isMobile(phone))
        return rc(BadPhone);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<qint64> &times = m_codeTimes[phone];
    times.removeIf([now](qint64 sent) { return now - sent > codeWindowMs; });
    if (times.size() >= codesPerWindow)
        return rc(TooManyCodes);
    times.append(now);
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    m_verifyCodes.insert(phone, code);
    return CloudReply::json({{"rc", Ok}, {"verifyCode", code}});
}

CloudReply AccountEndpoints::checkAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    if (!isMobile(account) && !isEmail(account))
        return rc(BadAccount);
    return rc(findByLogin(account) ? AccountKnown : AccountUnknown);
}

CloudReply AccountEndpoints::resetByPhone(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    Account *account = findByLogin(phone);
    if (!account || account->phone != phone)
        return rc(PhoneUnknown);
    if (!useVerifyCode(phone, params.value("verifyCode").toString()))
        return rc(BadVerifyCode);
    account->passwordMd5 = params.value("password").toString();
    return rc(Ok);
}

CloudReply AccountEndpoints::resetByEmail(const QJsonObject &params)
{
    const QString email = params.value("email").toString();
    const Account *account = findByLogin(email);
    if (!account || account->email != email)
        return rc(EmailUnknown);
    // The stand-in sends no mail.
    return rc(Ok);
}

CloudReply AccountEndpoints::bindToken(const QJsonObject &params, Account &user)
{
    const QString pushToken = params.value("token").toString();
    if (pushToken.isEmpty())
        return rc(Unknown);
    m_tokens.insert(pushToken, user.userId);
    return rc(Ok);
}

CloudReply AccountEndpoints::unbindToken(const QJsonObject &params)
{
    return rc(m_tokens.remove(params.value("token").toString()) ? Ok : Unknown);
}

CloudReply AccountEndpoints::userInfo(const CloudRequest &request)
{
    // Any signed-in user may read any profile (kettle owners, for one).
    if (!sessionUser(request))
        return rc(NotAuthorised);
    const Account *account = findById(request.json().value("userId").toInteger());
    if (!account)
        return rc(NoSuchUser);
    return CloudReply::json({{"rc", Ok}, {"user", userJson(*account)}});
}

CloudReply AccountEndpoints::updateUserInfo(const QJsonObject &params, Account &user)
{
    const QString phone = params.value("phone").toString();
    const QString email = params.value("email").toString();
    if (!phone.isEmpty() && !isMobile(phone))
        return rc(BadPhone);
    if (!email.isEmpty() && !isEmail(email))
        return rc(BadEmail);
    for (const Account &other : std::as_const(m_accounts)) {
        if (other.userId == user.userId)
            continue;
        if (!phone.isEmpty() && (other.phone == phone || other.account == phone))
            return rc(PhoneTaken);
        if (!email.isEmpty() && (other.email == email || other.account == email))
            return rc(EmailTaken);
    }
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

CloudReply AccountEndpoints::modifyPassword(const QJsonObject &params, Account &user)
{
    // An outside identity has no password yet: its first one needs no old one
    // (the profile completion after a QQ or Sina Weibo login sets it).
    if (!user.passwordMd5.isEmpty() && params.value("oldPassword").toString() != user.passwordMd5)
        return rc(WrongOldPassword);
    const QString newPassword = params.value("newPassword").toString();
    if (newPassword.isEmpty())
        return rc(Unknown);
    user.passwordMd5 = newPassword;
    return rc(Ok);
}

CloudReply AccountEndpoints::updateFigure(const QJsonObject &params, Account &user)
{
    const QByteArray figure = QByteArray::fromBase64(params.value("figure").toString().toLatin1());
    if (figure.size() > figureLimit)
        return rc(FigureTooLarge);
    if (!figure.startsWith("\x89PNG") && !figure.startsWith("\xff\xd8"))
        return rc(Unknown);
    user.figureUrl = m_cloud.baseUrl().toString() + QStringLiteral("figure/%1.png").arg(m_nextFigure++);
    return CloudReply::json({{"rc", Ok}, {"figureUrl", user.figureUrl}});
}

CloudReply AccountEndpoints::bindThird(const QJsonObject &params, Account &user)
{
    const int type = params.value("platType").toInt();
    const QString thirdId = params.value("thirdId").toString();
    if ((type != 1 && type != 2) || thirdId.isEmpty())
        return rc(Unknown);
    const Account *holder = findByThird(type, thirdId);
    if (holder && holder->userId != user.userId)
        return rc(ThirdTaken);
    user.thirdBind.insert(type, {thirdId, params.value("nickname").toString()});
    return rc(Ok);
}

CloudReply AccountEndpoints::unbindThird(const QJsonObject &params, Account &user)
{
    user.thirdBind.remove(params.value("platType").toInt());
    return rc(Ok);
}

AccountEndpoints::Account &AccountEndpoints::addAccount(const QString &account, const QString &passwordMd5,
                                                    const QString &nickname)
{
    Account created;
    created.userId = m_nextUserId++;
    created.account = account;
    created.passwordMd5 = passwordMd5;
    created.nickname = nickname;
    m_accounts.push_back(created);
    return m_accounts.back();
}

AccountEndpoints::Account *AccountEndpoints::findByLogin(const QString &account)
{
    if (account.isEmpty())
        return nullptr;
    for (Account &candidate : m_accounts) {
        if (!candidate.passwordMd5.isEmpty()
            && (candidate.account == account || candidate.phone == account || candidate.email == account))
            return &candidate;
    }
    return nullptr;
}

AccountEndpoints::Account *AccountEndpoints::findById(qint64 userId)
{
    for (Account &candidate : m_accounts) {
        if (candidate.userId == userId)
            return &candidate;
    }
    return nullptr;
}

AccountEndpoints::Account *AccountEndpoints::findByThird(int type, const QString &thirdId)
{
    for (Account &candidate : m_accounts) {
        if (candidate.thirdBind.value(type).first == thirdId)
            return &candidate;
    }
    return nullptr;
}

AccountEndpoints::Account *AccountEndpoints::sessionUser(const CloudRequest &request)
{
    // "Cookie: a=1; b=2"
    for (const QByteArray &pair : request.header("Cookie").split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0 || trimmed.left(equals) != sessionCookie)
            continue;
        const auto session = m_sessions.constFind(QString::fromLatin1(trimmed.mid(equals + 1)));
        if (session != m_sessions.cend())
            return findById(*session);
    }
    return nullptr;
}

CloudReply AccountEndpoints::loggedIn(const Account &account)
{
    const QString ticket = QStringLiteral("TGT-") + token();
    const QString session = token();
    m_tickets.insert(ticket, account.userId);
    m_sessions.insert(session, account.userId);
    CloudReply reply = CloudReply::json({{"rc", Ok}, {"tgt", ticket}, {"user", userJson(account)}});
    // No Path: the cookie's own path is that of the login address, so only a
    // client that files it under the base address sends it to "api/...".
    reply.headers.append({"Set-Cookie", QByteArray(sessionCookie) + '=' + session.toLatin1() + "; HttpOnly"});
    return reply;
}

QJsonObject AccountEndpoints::profile(qint64 userId) const
{
    for (const Account &account : m_accounts) {
        if (account.userId == userId) {
            return {{"userId", account.userId}, {"nickname", account.nickname}, {"phone", account.phone},
                    {"email", account.email}, {"figureUrl", account.figureUrl}};
        }
    }
    return {{"userId", userId}, {"nickname", ""}, {"phone", ""}, {"email", ""}, {"figureUrl", ""}};
}

QJsonObject AccountEndpoints::userJson(const Account &account) const
{
    // Every field is there with its type, an unset text as the empty text.
    QJsonObject user = profile(account.userId);
    user.insert("gender", account.gender);
    // The service hands the stored digest back; the client sends it as the
    // old password when changing it. Outside identities have none.
    if (!account.passwordMd5.isEmpty())
        user.insert("password", account.passwordMd5);
    QJsonObject third;
    for (auto it = account.thirdBind.cbegin(); it != account.thirdBind.cend(); ++it)
        third.insert(QString::number(it.key()), QJsonObject{{"id", it->first}, {"nickname", it->second}});
    user.insert("thirdBind", third);
    return user;
}

bool AccountEndpoints::useVerifyCode(const QString &phone, const QString &code)
{
    // A code serves once.
    if (code.isEmpty() || m_verifyCodes.value(phone) != code)
        return false;
    m_verifyCodes.remove(phone);
    return true;
}

} // namespace devcloud
