/*
 * Serves the account side of the development cloud: it seeds two demo accounts in a new database,
 * then registers routes on the DevCloud for registering, logging in by password or by an outside
 * identity, logging out, verification codes, password resets, push tokens, profiles and pictures.
 * Open routes merge a GET query into the JSON body and call a handler with the parameters, while
 * own routes first require a session cookie whose user matches the "userId" sent, then save that
 * user after the handler. Accounts are read into an Account value by findWhere and written back as
 * a whole by save. loggedIn issues the ticket that logout takes and the session token that
 * sessionUser reads back from the Cookie header.
 */
#include "devcloud/AccountEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"
#include "devcloud/DeviceEndpoints.h"
#include "devcloud/PictureEndpoints.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace devcloud {

// The failure codes these endpoints name, in one list; Ok is not among them.
QList<qint64> AccountEndpoints::resultCodes()
{
    return {PhoneTaken,   EmailTaken,   BadPhone,   BadEmail,       BadAccount,     FigureTooLarge,
            BadVerifyCode, WrongOldPassword, TooManyCodes, PhoneUnknown, EmailUnknown, WrongLogin,
            ThirdTaken,   NoSuchUser,   AccountUnknown, AccountKnown, NotAuthorised,  Unknown};
}

namespace {

// 200 KiB, 204800 bytes, measured on the picture after base64 decoding, not on the text sent.
constexpr qsizetype figureLimit = 200 * 1024;
// Fifteen minutes; with codesPerWindow it lets one phone get at most three codes in any
// fifteen-minute span, and a fourth asks for TooManyCodes.
constexpr qint64 codeWindowMs = 15 * 60 * 1000;
constexpr int codesPerWindow = 3;

// The stand-in checks what it is sent with its own rules, not the app's.
bool isMobile(const QString &text)
{
    // Eleven digits, a 1 then a non-zero digit: "15912345678" matches, while "10912345678" and a
    // twelve-digit number do not.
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
    // Lower-case hex, 32 characters; only the seeded passwords are digested here, since clients
    // send their digest and it is stored as sent.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

CloudReply rc(int code)
{
    return CloudReply::rc(code);
}

QString token()
{
    // A random UUID as 36 characters without braces, used for tickets and session tokens.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AccountEndpoints::AccountEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    // Seeding only a new database keeps restarts from adding the demo accounts again; save follows
    // addAccount because addAccount writes phone, email and gender empty.
    if (cloud.database().isNew()) {
        // Demo accounts; their password is "kettle2024".
        Account mobile = addAccount("13800138000", md5("kettle2024"), QStringLiteral("演示用户"));
        mobile.phone = mobile.account;
        mobile.gender = QStringLiteral("男");
        save(mobile);
        Account mail = addAccount("demo@example.com", md5("kettle2024"), QStringLiteral("Demo"));
        mail.email = mail.account;
        mail.gender = QStringLiteral("女");
        save(mail);
    }

    // handler is a member pointer run on this; for GET, query items are inserted over the JSON
    // body, so a query key replaces a body key of the same name.
    const auto open = [this, &cloud](const QByteArray &method, const QString &path, Handler handler) {
        cloud.addRoute(method, path, [this, method, handler](const CloudRequest &request) {
            QJsonObject params = request.json();
            if (method == "GET") {
                for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
                    params.insert(key, value);
            }
            // The handler sees only the merged parameters, never headers, so these routes need no
            // session.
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

    // userInfo takes the whole request because it needs the cookie, but it has no ownership check.
    cloud.addRoute("POST", "casAuth/getUserInfo", [this](const CloudRequest &request) { return userInfo(request); });

    // Changes to one's own account: the session's user must be the "userId" sent.
    const auto own = [this, &cloud](const QString &path, OwnHandler handler) {
        cloud.addRoute("POST", path, [this, handler](const CloudRequest &request) {
            std::optional<Account> user = sessionUser(request);
            const QJsonObject params = request.json();
            // A missing "userId" reads as 0, which must equal the session user's id to pass.
            if (!user || params.value("userId").toInteger() != user->userId)
                return rc(NotAuthorised);
            // A handler changes the account only when it succeeds.
            const CloudReply reply = (this->*handler)(params, *user);
            // Writes every column and the outside bindings back, so whatever the handler set on
            // user reaches the database.
            save(*user);
            return reply;
        });
    };
    own("api/ios/token/bind", &AccountEndpoints::bindToken);
    own("casAuth/updateUserInfo", &AccountEndpoints::updateUserInfo);
    own("casAuth/modifyPwd", &AccountEndpoints::modifyPassword);
    own("casAuth/updateFigure", &AccountEndpoints::updateFigure);
    own("casAuth/bind3rd", &AccountEndpoints::bindThird);
    own("casAuth/unbind3rd", &AccountEndpoints::unbindThird);
}

// Checks run in order: account form, taken, verification code (phone accounts only), password,
// picture size; the code is used up when it matches, before the password is looked at.
CloudReply AccountEndpoints::registerAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    const bool mobile = isMobile(account);
    if (!mobile && !isEmail(account))
        return rc(BadAccount);
    // findByLogin skips accounts without a password, so an outside identity whose account text is
    // the same does not block the registration.
    if (findByLogin(account))
        return rc(mobile ? PhoneTaken : EmailTaken);
    if (mobile && !useVerifyCode(account, params.value("verifyCode").toString()))
        return rc(BadVerifyCode);
    const QString password = params.value("password").toString();
    if (password.isEmpty())
        return rc(Unknown);
    QString figure;
    if (params.contains("figure")) {
        const QByteArray bytes = QByteArray::fromBase64(params.value("figure").toString().toLatin1());
        if (bytes.size() > figureLimit)
            return rc(FigureTooLarge);
        figure = keepFigure(bytes);
    }
    // The conditional is an lvalue: a phone account gets account copied into phone, an e-mail
    // account into email.
    Account created = addAccount(account, password, params.value("nickname").toString());
    (mobile ? created.phone : created.email) = account;
    created.gender = params.value("gender").toString();
    created.figure = figure;
    save(created);
    return rc(Ok);
}

CloudReply AccountEndpoints::loginFromApp(const QJsonObject &params)
{
    const std::optional<Account> account = findByLogin(params.value("account").toString());
    // The password is compared as sent with the stored digest; an empty digest never admits a
    // login.
    if (!account || account->passwordMd5.isEmpty()
        || account->passwordMd5 != params.value("password").toString())
        return rc(WrongLogin);
    return loggedIn(*account);
}

CloudReply AccountEndpoints::loginFrom3rd(const QJsonObject &params)
{
    const int type = params.value("type").toInt();
    const QString thirdId = params.value("account").toString();
    // Only types 1 and 2 are known; an id starting with refusedThirdPrefix is refused like an
    // empty one.
    if ((type != 1 && type != 2) || thirdId.isEmpty() || thirdId.startsWith(QLatin1String(refusedThirdPrefix)))
        return rc(NotAuthorised);
    std::optional<Account> account = findByThird(type, thirdId);
    // A first login of an unknown identity creates an account named by the third id with no
    // password, so findByLogin never finds it; its figure is the URL given, which figureUrl passes
    // through untouched.
    if (!account) {
        account = addAccount(thirdId, {}, params.value("nickname").toString());
        account->figure = params.value("figureUrl").toString();
        account->thirdBind.insert(type, {thirdId, account->nickname});
        save(*account);
    }
    return loggedIn(*account);
}

CloudReply AccountEndpoints::logout(const QJsonObject &params)
{
    const CloudDatabase &db = m_cloud.database();
    const QString ticket = params.value("tgt").toString();
    // The ticket names the user; logging out removes the ticket and every session of that user,
    // not only the one that asked.
    const QVariant userId = db.value("SELECT user_id FROM tickets WHERE ticket = ?", {ticket});
    if (!userId.isValid())
        return rc(NotAuthorised);
    db.exec("DELETE FROM tickets WHERE ticket = ?", {ticket});
    db.exec("DELETE FROM sessions WHERE user_id = ?", {userId});
    return rc(Ok);
}

CloudReply AccountEndpoints::verifyCode(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    if (!isMobile(phone))
        return rc(BadPhone);
    const CloudDatabase &db = m_cloud.database();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Times older than the window go before counting: codes at 0, 5 and 10 minutes block one at
    // 12, and at 15 minutes and 1 ms the first is pruned, so the count is 2 and another is sent.
    db.exec("DELETE FROM code_times WHERE phone = ? AND sent_ms < ?", {phone, now - codeWindowMs});
    if (db.value("SELECT count(*) FROM code_times WHERE phone = ?", {phone}).toInt() >= codesPerWindow)
        return rc(TooManyCodes);
    db.exec("INSERT INTO code_times (phone, sent_ms) VALUES (?, ?)", {phone, now});
    // bounded(1000000) gives 0 to 999999, padded to six digits: 4217 becomes "004217".
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    db.exec("INSERT OR REPLACE INTO verify_codes (phone, code) VALUES (?, ?)", {phone, code});
    // The code comes back in the reply, so a client can read it without any message being sent.
    return CloudReply::json({{"rc", Ok}, {"verifyCode", code}});
}

CloudReply AccountEndpoints::checkAccount(const QJsonObject &params)
{
    const QString account = params.value("account").toString();
    if (!isMobile(account) && !isEmail(account))
        return rc(BadAccount);
    // A well-formed account answers AccountKnown or AccountUnknown, never Ok.
    return rc(findByLogin(account) ? AccountKnown : AccountUnknown);
}

CloudReply AccountEndpoints::resetByPhone(const QJsonObject &params)
{
    const QString phone = params.value("phone").toString();
    std::optional<Account> account = findByLogin(phone);
    // findByLogin also matches by account name or e-mail, so the phone field itself must equal the
    // number asked for.
    if (!account || account->phone != phone)
        return rc(PhoneUnknown);
    if (!useVerifyCode(phone, params.value("verifyCode").toString()))
        return rc(BadVerifyCode);
    // The new digest is stored as sent, and the code is spent only by a successful check above.
    account->passwordMd5 = params.value("password").toString();
    save(*account);
    return rc(Ok);
}

CloudReply AccountEndpoints::resetByEmail(const QJsonObject &params)
{
    const QString email = params.value("email").toString();
    const std::optional<Account> account = findByLogin(email);
    // Only the account's existence with that e-mail is checked; nothing else happens.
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
    // The token is tied to the session's user, found by the own route that calls this.
    m_cloud.database().exec("INSERT OR REPLACE INTO push_tokens (token, user_id) VALUES (?, ?)",
                            {pushToken, user.userId});
    return rc(Ok);
}

CloudReply AccountEndpoints::unbindToken(const QJsonObject &params)
{
    // Unbinding needs no session; Unknown when no row held that token.
    const QSqlQuery removed =
        m_cloud.database().exec("DELETE FROM push_tokens WHERE token = ?", {params.value("token").toString()});
    return rc(removed.numRowsAffected() > 0 ? Ok : Unknown);
}

CloudReply AccountEndpoints::userInfo(const CloudRequest &request)
{
    // Any signed-in user may read any profile (kettle owners, for one).
    if (!sessionUser(request))
        return rc(NotAuthorised);
    // userId missing reads as 0 and answers NoSuchUser unless an account has that id.
    const std::optional<Account> account = findById(request.json().value("userId").toInteger());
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
    // Another account holds the value when its column or its login name equals it, so a number
    // that is someone's login name is taken as a phone too.
    const auto taken = [this, &user](const char *column, const QString &value) {
        return !value.isEmpty()
            && m_cloud.database()
                   .value(QStringLiteral("SELECT count(*) FROM accounts WHERE user_id <> ? AND (%1 = ? OR account = ?)")
                              .arg(QLatin1String(column)),
                          {user.userId, value, value})
                   .toInt()
                   > 0;
    };
    if (taken("phone", phone))
        return rc(PhoneTaken);
    if (taken("email", email))
        return rc(EmailTaken);
    // contains, not emptiness, decides: a field sent empty clears it, an absent field is kept.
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
    // Stored as sent, so the next change must send this same text as the old password.
    user.passwordMd5 = newPassword;
    return rc(Ok);
}

CloudReply AccountEndpoints::updateFigure(const QJsonObject &params, Account &user)
{
    // A missing figure decodes to nothing and fails the signature check below with Unknown.
    const QByteArray figure = QByteArray::fromBase64(params.value("figure").toString().toLatin1());
    if (figure.size() > figureLimit)
        return rc(FigureTooLarge);
    // Only a PNG signature or a JPEG start-of-image marker is taken.
    if (!figure.startsWith("\x89PNG") && !figure.startsWith("\xff\xd8"))
        return rc(Unknown);
    user.figure = keepFigure(figure);
    return CloudReply::json({{"rc", Ok}, {"figureUrl", figureUrl(user.figure)}});
}

CloudReply AccountEndpoints::bindThird(const QJsonObject &params, Account &user)
{
    const int type = params.value("platType").toInt();
    const QString thirdId = params.value("thirdId").toString();
    if ((type != 1 && type != 2) || thirdId.isEmpty())
        return rc(Unknown);
    const std::optional<Account> holder = findByThird(type, thirdId);
    // Binding an identity the user already holds again replaces its nickname and answers Ok.
    if (holder && holder->userId != user.userId)
        return rc(ThirdTaken);
    user.thirdBind.insert(type, {thirdId, params.value("nickname").toString()});
    return rc(Ok);
}

CloudReply AccountEndpoints::unbindThird(const QJsonObject &params, Account &user)
{
    // An unknown or unbound type removes nothing and still answers Ok.
    user.thirdBind.remove(params.value("platType").toInt());
    return rc(Ok);
}

AccountEndpoints::Account AccountEndpoints::addAccount(const QString &account, const QString &passwordMd5,
                                                   const QString &nickname)
{
    Account created;
    // The id comes from the database's "user" counter, with DeviceEndpoints::demoUser passed as
    // next's second argument.
    created.userId = m_cloud.database().next(QStringLiteral("user"), DeviceEndpoints::demoUser);
    created.account = account;
    created.passwordMd5 = passwordMd5;
    created.nickname = nickname;
    // Gender, phone, email and figure start empty; callers set them and call save.
    m_cloud.database().exec("INSERT INTO accounts (user_id, account, password_md5, nickname, gender, phone, email,"
                            " figure) VALUES (?, ?, ?, ?, '', '', '', '')",
                            {created.userId, account, passwordMd5, nickname});
    return created;
}

void AccountEndpoints::save(const Account &account) const
{
    const CloudDatabase &db = m_cloud.database();
    db.exec("UPDATE accounts SET account = ?, password_md5 = ?, nickname = ?, gender = ?, phone = ?, email = ?,"
            " figure = ? WHERE user_id = ?",
            {account.account, account.passwordMd5, account.nickname, account.gender, account.phone, account.email,
             account.figure, account.userId});
    // The bindings are deleted and inserted again from thirdBind, so one removed from the map
    // disappears from the table.
    db.exec("DELETE FROM third_binds WHERE user_id = ?", {account.userId});
    for (auto it = account.thirdBind.cbegin(); it != account.thirdBind.cend(); ++it) {
        db.exec("INSERT INTO third_binds (user_id, type, third_id, nickname) VALUES (?, ?, ?, ?)",
                {account.userId, it.key(), it->first, it->second});
    }
}

std::optional<AccountEndpoints::Account> AccountEndpoints::findWhere(const QString &condition,
                                                                     const QVariantList &values) const
{
    const CloudDatabase &db = m_cloud.database();
    // condition is spliced into the SQL text while values are bound; ORDER BY user_id LIMIT 1
    // makes the lowest id win when several rows match.
    QSqlQuery row = db.exec(QStringLiteral("SELECT user_id, account, password_md5, nickname, gender, phone, email,"
                                           " figure FROM accounts WHERE %1 ORDER BY user_id LIMIT 1")
                                .arg(condition),
                            values);
    if (!row.next())
        return std::nullopt;
    // The column order must follow Account's member order, since this is aggregate initialisation.
    Account account{row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString(),
                    row.value(3).toString(), row.value(4).toString(),   row.value(5).toString(),
                    row.value(6).toString(), row.value(7).toString(),   {}};
    QSqlQuery binds = db.exec("SELECT type, third_id, nickname FROM third_binds WHERE user_id = ?", {account.userId});
    while (binds.next())
        account.thirdBind.insert(binds.value(0).toInt(), {binds.value(1).toString(), binds.value(2).toString()});
    return account;
}

std::optional<AccountEndpoints::Account> AccountEndpoints::findByLogin(const QString &account) const
{
    // Without this, an empty text would match every password account whose phone or email is still
    // empty.
    if (account.isEmpty())
        return std::nullopt;
    return findWhere("password_md5 <> '' AND (account = ? OR phone = ? OR email = ?)", {account, account, account});
}

std::optional<AccountEndpoints::Account> AccountEndpoints::findById(qint64 userId) const
{
    return findWhere("user_id = ?", {userId});
}

std::optional<AccountEndpoints::Account> AccountEndpoints::findByThird(int type, const QString &thirdId) const
{
    return findWhere("user_id IN (SELECT user_id FROM third_binds WHERE type = ? AND third_id = ?)", {type, thirdId});
}

std::optional<AccountEndpoints::Account> AccountEndpoints::sessionUser(const CloudRequest &request) const
{
    // "Cookie: a=1; b=2"
    for (const QByteArray &pair : request.header("Cookie").split(';')) {
        const QByteArray trimmed = pair.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0 || trimmed.left(equals) != sessionCookie)
            continue;
        const QVariant userId = m_cloud.database().value("SELECT user_id FROM sessions WHERE token = ?",
                                                         {QString::fromLatin1(trimmed.mid(equals + 1))});
        if (userId.isValid())
            return findById(userId.toLongLong());
    }
    return std::nullopt;
}

QString AccountEndpoints::keepFigure(const QByteArray &figure)
{
    // Anything not starting as a JPEG is filed as PNG; registerAccount stores its figure without
    // checking the signature.
    const bool jpeg = figure.startsWith("\xff\xd8");
    // Names run "figure-1.png", "figure-2.jpg" and so on, from the database's "figure" counter.
    const QString name = QStringLiteral("figure-%1.%2")
                             .arg(m_cloud.database().next(QStringLiteral("figure"), 1))
                             .arg(jpeg ? QStringLiteral("jpg") : QStringLiteral("png"));
    m_cloud.pictures().keep(name, figure, jpeg ? "image/jpeg" : "image/png");
    return name;
}

QString AccountEndpoints::figureUrl(const QString &figure) const
{
    // An outside identity's picture is where its platform keeps it.
    if (figure.isEmpty() || figure.contains(QLatin1String("://")))
        return figure;
    // A kept picture's name becomes the address the pictures endpoints serve it under.
    return m_cloud.pictures().url(figure).toString();
}

CloudReply AccountEndpoints::loggedIn(const Account &account)
{
    // Each login adds a new ticket and a new session; earlier ones stay until logout deletes them.
    const QString ticket = QStringLiteral("TGT-") + token();
    const QString session = token();
    m_cloud.database().exec("INSERT INTO tickets (ticket, user_id) VALUES (?, ?)", {ticket, account.userId});
    m_cloud.database().exec("INSERT INTO sessions (token, user_id) VALUES (?, ?)", {session, account.userId});
    CloudReply reply = CloudReply::json({{"rc", Ok}, {"tgt", ticket}, {"user", userJson(account)}});
    // No Path: the cookie's own path is that of the login address, so only a
    // client that files it under the base address sends it to "api/...".
    reply.headers.append({"Set-Cookie", QByteArray(sessionCookie) + '=' + session.toLatin1() + "; HttpOnly"});
    return reply;
}

QJsonObject AccountEndpoints::profile(qint64 userId) const
{
    // An unknown id still answers every key, with empty texts, so a reader finds the same shape.
    if (const std::optional<Account> account = findById(userId)) {
        return {{"userId", account->userId}, {"nickname", account->nickname}, {"phone", account->phone},
                {"email", account->email}, {"figureUrl", figureUrl(account->figure)}};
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
    const CloudDatabase &db = m_cloud.database();
    // An empty code never matches, even against an empty stored one; a matching code is deleted,
    // so using it twice fails.
    if (code.isEmpty() || db.value("SELECT code FROM verify_codes WHERE phone = ?", {phone}).toString() != code)
        return false;
    db.exec("DELETE FROM verify_codes WHERE phone = ?", {phone});
    return true;
}

} // namespace devcloud
