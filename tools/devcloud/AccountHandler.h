#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The stand-in's accounts: registration, both logins with their session
// cookie and ticket, verify codes, password resets, profiles, avatars,
// outside identities and push tokens. Demo accounts exist from the start.
// Passwords are kept only as the MD5 the client sends. Nothing secret is
// logged.
class AccountHandler
{
public:
    // The session cookie's name; a login's reply sets it.
    static constexpr const char *sessionCookie = "KETTLESESSION";

    struct Reply
    {
        QJsonObject body;
        QString newSession; // set by a successful login
    };

    // baseUrl: the service's base address (for avatar addresses).
    explicit AccountHandler(QString baseUrl);

    // Whether path is one of the account endpoints.
    static bool handles(const QString &path);
    // path relative to the base ("casAuth/loginFromApp"); session: the
    // request's session cookie value, if any.
    Reply handle(const QString &path, const QJsonObject &params, const QString &session);

    // What tests look at.
    QString lastVerifyCode(const QString &phone) const { return m_verifyCodes.value(phone); }
    QHash<QString, qint64> boundTokens() const { return m_tokens; }
    QStringList resetMails() const { return m_resetMails; }
    std::optional<QJsonObject> userByAccount(const QString &account) const;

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
        QString figureUrl;
        QHash<int, QPair<QString, QString>> thirdBind; // type -> (id, nickname)
    };

    Reply registerAccount(const QJsonObject &params);
    Reply loginFromApp(const QJsonObject &params);
    Reply loginFrom3rd(const QJsonObject &params);
    Reply logout(const QJsonObject &params);
    Reply verifyCode(const QJsonObject &params);
    Reply checkAccount(const QJsonObject &params);
    Reply resetByPhone(const QJsonObject &params);
    Reply resetByEmail(const QJsonObject &params);
    Reply bindToken(const QJsonObject &params, qint64 sessionUser);
    Reply unbindToken(const QJsonObject &params);
    Reply userInfo(const QJsonObject &params);
    Reply updateUserInfo(const QJsonObject &params, Account &user);
    Reply modifyPassword(const QJsonObject &params, Account &user);
    Reply updateFigure(const QJsonObject &params, Account &user);
    Reply bindThird(const QJsonObject &params, Account &user);
    Reply unbindThird(const QJsonObject &params, Account &user);

    Account &addAccount(const QString &account, const QString &passwordMd5, const QString &nickname);
    Account *findByLogin(const QString &account);
    Account *findById(qint64 userId);
    Account *findByThird(int type, const QString &thirdId);
    Reply loggedIn(const Account &account);
    QJsonObject userJson(const Account &account) const;
    bool useVerifyCode(const QString &phone, const QString &code);

    QString m_baseUrl;
    QList<Account> m_accounts;
    qint64 m_nextUserId = 1000;
    int m_nextFigure = 1;
    QHash<QString, qint64> m_sessions;     // session cookie -> user id
    QHash<QString, qint64> m_tickets;      // tgt -> user id
    QHash<QString, QString> m_verifyCodes; // phone -> last code sent
    QHash<QString, QList<qint64>> m_codeTimes; // phone -> when codes were sent (ms)
    QHash<QString, qint64> m_tokens;       // push token -> user id
    QStringList m_resetMails;
};
