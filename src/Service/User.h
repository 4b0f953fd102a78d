#pragma once

#include "Platform/HttpClient.h"
#include "Platform/Signal.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// One account of the service: the signed-in user, and also the owners and
// controlling users of kettles. Absent fields are std::nullopt, never "".
class User : public QObject
{
    Q_OBJECT

public:
    // A user with no field set and its own client of the service.
    User();

    std::optional<qint64> userId() const { return m_userId; }
    void setUserId(std::optional<qint64> value) { m_userId = value; }
    std::optional<QString> account() const { return m_account; }
    void setAccount(std::optional<QString> value) { m_account = std::move(value); }
    std::optional<QString> nickName() const { return m_nickName; }
    // Emits nickNameChanged when the value changes.
    void setNickName(std::optional<QString> value);
    // The lowercase hexadecimal MD5 of the password, or what the service gave as "password".
    std::optional<QString> password() const { return m_password; }
    void setPassword(std::optional<QString> value) { m_password = std::move(value); }
    // The plain password of an own-account login; in memory only.
    std::optional<QString> visiblePassword() const { return m_visiblePassword; }
    void setVisiblePassword(std::optional<QString> value) { m_visiblePassword = std::move(value); }
    std::optional<QString> phone() const { return m_phone; }
    void setPhone(std::optional<QString> value) { m_phone = std::move(value); }
    std::optional<QString> email() const { return m_email; }
    void setEmail(std::optional<QString> value) { m_email = std::move(value); }
    // The service's "gender" value.
    std::optional<QString> sex() const { return m_sex; }
    void setSex(std::optional<QString> value) { m_sex = std::move(value); }
    std::optional<QString> figureUrl() const { return m_figureUrl; }
    // Emits figureUrlChanged when the value changes (a new avatar uploaded).
    void setFigureUrl(std::optional<QString> value);
    // Bound outside accounts: platform type as decimal text ("1" QQ, "2" Sina
    // Weibo) -> {"id": platform user id, "nickname": platform nickname}.
    std::optional<QVariantMap> thirdAccountDict() const { return m_thirdAccountDict; }
    void setThirdAccountDict(std::optional<QVariantMap> value) { m_thirdAccountDict = std::move(value); }

    // Profile operations; each subscription sends one request. The value is
    // the reply's "rc", or a success flag. A user decoded from an archive has
    // no client: its operations fail at once.
    Signal<qint64> rac_readUserInfo();
    Signal<qint64> rac_updateUserWithNickNamePhoneEmailSex(const std::optional<QString> &nickName,
                                                           const std::optional<QString> &phone,
                                                           const std::optional<QString> &email,
                                                           const std::optional<QString> &sex);
    // password: the new plain password. On success passwordChanged() is emitted.
    Signal<qint64> rac_updatePassword(const QString &password);
    Signal<bool> rac_updateFigure(const QImage &image);
    // type 1 QQ (through QZone), 2 Sina Weibo: signs in on the platform first.
    Signal<qint64> rac_bindThirdUserOfType(int type);
    Signal<bool> rac_unbindThirdUserOfType(int type);

    std::optional<QVariant> thirdIdWithType(int type) const;
    std::optional<QVariant> thirdNickNameWithType(int type) const;

    // Fills every field but sex from a reply's user dictionary; an absent key clears its field.
    void parseWithDict(const QVariantMap &dict);
    // The bound accounts of a reply's "thirdBind" dictionary.
    static QVariantMap thirdAccountsFromReply(const QVariant &thirdBind);

    QString detailName() const;
    QString phoneAndEmail() const;
    bool isPhoneAndEmailEmpty() const;
    // The avatar (through the file cache of pictures, downloaded off the
    // window's thread); a null picture without one; on the main thread.
    Signal<QImage> rac_figureImage() const;

    // The archive keeps every field but sex and the two passwords: the
    // service takes the MD5 as the password itself, so neither may rest in
    // a plain file (the remembered login keeps its credential in the
    // SecretStore). A decoded user has no client.
    QVariantMap archive() const;
    static std::shared_ptr<User> fromArchive(const QVariantMap &archive);
    // A new user with a client of its own and every field but sex.
    std::shared_ptr<User> copy() const;

signals:
    // The password was changed at the service; password() and
    // visiblePassword() hold the new one.
    void passwordChanged();
    // The shown profile changed: the side menu follows the signed-in user's.
    void nickNameChanged();
    void figureUrlChanged();

private:
    struct Decoded {};
    explicit User(Decoded);
    std::optional<QVariant> thirdField(int type, const QString &key) const;
    // POST path with the user's own "userId" added.
    Signal<QJsonObject> post(const QString &path, QVariantMap parameters) const;

    std::optional<HttpClient> m_client;

    std::optional<qint64> m_userId;
    std::optional<QString> m_account;
    std::optional<QString> m_nickName;
    std::optional<QString> m_password;
    std::optional<QString> m_visiblePassword;
    std::optional<QString> m_phone;
    std::optional<QString> m_email;
    std::optional<QString> m_sex;
    std::optional<QString> m_figureUrl;
    std::optional<QVariantMap> m_thirdAccountDict;
};
