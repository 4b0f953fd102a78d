#pragma once

#include "devcloud/CloudReply.h"
#include "devcloud/CloudRequest.h"
#include "devcloud/EndpointFamily.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <optional>

namespace devcloud {

class DevCloud;

// "casAuth/..." and "api/ios/token/...": registration, both logins with
// their session cookie and ticket "tgt", verify codes, password resets,
// profiles, avatars, outside identities and push tokens. Two demo accounts
// are seeded with a new database. Passwords are kept only as the MD5 the
// client sends; nothing here is logged.
class AccountEndpoints : public EndpointFamily
{
public:
    // The session cookie a login sets; the profile and token-binding
    // requests must carry it.
    static constexpr const char *sessionCookie = "KETTLESESSION";
    // Outside identities whose id starts so stand for accounts the service
    // refuses ("rc" 2000).
    static constexpr const char *refusedThirdPrefix = "blocked";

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
    // Every code but Ok that an account request can be answered with.
    static QList<qint64> resultCodes();

    explicit AccountEndpoints(DevCloud &cloud);

    // The public profile of a user, as the device service lists the users
    // who control a kettle: "userId" (number) and "nickname", "phone",
    // "email", "figureUrl" (texts, empty when not set or the user is
    // unknown). Never the password.
    QJsonObject profile(qint64 userId) const;

private:
    struct Account
    {
        qint64 userId = 0;
        QString account;
        QString passwordMd5; // empty for outside identities
        QString nickname;
        QString gender;
        QString phone;
        QString email;
        QString figure; // a picture of the stand-in, or an outside address
        QHash<int, QPair<QString, QString>> thirdBind; // type -> (id, nickname)
    };
    using Handler = CloudReply (AccountEndpoints::*)(const QJsonObject &params);
    using OwnHandler = CloudReply (AccountEndpoints::*)(const QJsonObject &params, Account &user);

    CloudReply registerAccount(const QJsonObject &params);
    CloudReply loginFromApp(const QJsonObject &params);
    CloudReply loginFrom3rd(const QJsonObject &params);
    CloudReply logout(const QJsonObject &params);
    CloudReply verifyCode(const QJsonObject &params);
    CloudReply checkAccount(const QJsonObject &params);
    CloudReply resetByPhone(const QJsonObject &params);
    CloudReply resetByEmail(const QJsonObject &params);
    CloudReply unbindToken(const QJsonObject &params);
    CloudReply bindToken(const QJsonObject &params, Account &user);
    CloudReply updateUserInfo(const QJsonObject &params, Account &user);
    CloudReply modifyPassword(const QJsonObject &params, Account &user);
    CloudReply updateFigure(const QJsonObject &params, Account &user);
    CloudReply bindThird(const QJsonObject &params, Account &user);
    CloudReply unbindThird(const QJsonObject &params, Account &user);
    CloudReply userInfo(const CloudRequest &request);

    // The session's user, when the request carries a live session cookie.
    std::optional<Account> sessionUser(const CloudRequest &request) const;
    Account addAccount(const QString &account, const QString &passwordMd5, const QString &nickname);
    // Writes the account back, its outside identities included.
    void save(const Account &account) const;
    std::optional<Account> findByLogin(const QString &account) const;
    std::optional<Account> findById(qint64 userId) const;
    std::optional<Account> findByThird(int type, const QString &thirdId) const;
    std::optional<Account> findWhere(const QString &condition, const QVariantList &values) const;
    CloudReply loggedIn(const Account &account);
    QJsonObject userJson(const Account &account) const;
    QString figureUrl(const QString &figure) const;
    QString keepFigure(const QByteArray &figure);
    bool useVerifyCode(const QString &phone, const QString &code);

    DevCloud &m_cloud; // its address is known once it listens
};

} // namespace devcloud
