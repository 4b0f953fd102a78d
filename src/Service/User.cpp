/*
 * Holds the signed-in account's profile and drives the account endpoints. Each operation posts
 * through post, which adds the user id. Its reply map writes new values into the User only on "rc"
 * 0, and only while a QPointer shows the object is still alive. parseWithDict fills the fields
 * from a server reply, and archive and fromArchive persist them without the passwords. copy
 * duplicates everything onto a User with a client of its own.
 */
#include "Service/User.h"

#include "Platform/SocialClient.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"
#include "Utils/Categories/ImageMabrel.h"
#include "Utils/Categories/StringMabrel.h"

#include <QJsonObject>
#include <QPointer>

namespace {

std::optional<QString> text(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    // A missing key and a JSON null both give none, so a null field clears the member instead of
    // storing empty text.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integer(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

void put(QVariantMap &dict, const QString &key, const std::optional<QString> &value)
{
    if (value)
        dict.insert(key, *value);
}

bool isEmpty(const std::optional<QString> &value)
{
    return !value || value->isEmpty();
}

QVariant wire(const std::optional<QString> &value)
{
    // An absent value becomes an invalid QVariant, which safetySetObjectForKey then leaves out of
    // the parameters.
    return value ? QVariant(*value) : QVariant();
}

SocialClient::Platform platformOfType(int type)
{
    // Only 1 maps to QZone; every other type, 2 included, maps to SinaWeibo.
    return type == 1 ? SocialClient::Platform::QZone : SocialClient::Platform::SinaWeibo;
}

} // namespace

User::User() : m_client(RestRequest::client())
{
}

// Leaves the client unset, so post fails at once with domain "User" and code 0.
User::User(Decoded)
{
}

Signal<QJsonObject> User::post(const QString &path, QVariantMap parameters) const
{
    if (!m_client)
        return Signal<QJsonObject>::error(Error{QStringLiteral("User"), 0, QString()});
    // Before the first user-info read, or after a restore without a userId, the id is absent and
    // the key is left out.
    RestRequest::safetySetObjectForKey(parameters, m_userId ? QVariant(*m_userId) : QVariant(), "userId");
    return m_client->rac_POST(path, parameters);
}

Signal<qint64> User::rac_readUserInfo()
{
    const QPointer<User> self(this);
    return post("casAuth/getUserInfo", {}).map([self](const QJsonObject &reply) {
        const qint64 rc = RestReply::rc(reply);
        // Parsing replaces every parsed field, so a key missing from "user" clears that field.
        if (rc == 0 && self)
            self->parseWithDict(reply.value("user").toObject().toVariantMap());
        return rc;
    });
}

Signal<qint64> User::rac_updateUserWithNickNamePhoneEmailSex(const std::optional<QString> &nickName,
                                                             const std::optional<QString> &phone,
                                                             const std::optional<QString> &email,
                                                             const std::optional<QString> &sex)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(parameters, wire(nickName), "nickname");
    RestRequest::safetySetObjectForKey(parameters, wire(email), "email");
    RestRequest::safetySetObjectForKey(parameters, wire(phone), "phone");
    RestRequest::safetySetObjectForKey(parameters, wire(sex), "gender");
    const QPointer<User> self(this);
    // The lambda keeps the values as passed. An absent one is not sent, but it still clears its
    // member on success. Sex is sent but not stored.
    return post("casAuth/updateUserInfo", parameters).map([self, nickName, phone, email](const QJsonObject &reply) {
        const qint64 rc = RestReply::rc(reply);
        if (rc == 0 && self) {
            self->setNickName(nickName);
            self->m_phone = phone;
            self->m_email = email;
        }
        return rc;
    });
}

Signal<qint64> User::rac_updatePassword(const QString &password)
{
    // The new password goes out only as its MD5 digest.
    const QString digest = StringMabrel::md5(password);
    QVariantMap parameters;
    // The old password is what the user holds, never a hash of anything typed.
    RestRequest::safetySetObjectForKey(parameters, wire(m_password), "oldPassword");
    parameters.insert("newPassword", digest);
    const QPointer<User> self(this);
    return post("casAuth/modifyPwd", parameters).map([self, password, digest](const QJsonObject &reply) {
        const qint64 rc = RestReply::rc(reply);
        if (rc == 0 && self) {
            // The typed text and its digest are kept apart, and the digest becomes the next
            // oldPassword.
            self->m_visiblePassword = password;
            self->m_password = digest;
            emit self->passwordChanged();
        }
        return rc;
    });
}

Signal<bool> User::rac_updateFigure(const QImage &image)
{
    QVariantMap parameters;
    RestRequest::safetySetObjectForKey(
        parameters, wire(ImageMabrel::mabrel_base64EncodedString(ImageMabrel::mabrel_resizeImagetoSize(image, 100, 100))),
        "figure");
    const QPointer<User> self(this);
    return post("casAuth/updateFigure", parameters).map([self](const QJsonObject &reply) {
        if (RestReply::rc(reply) != 0)
            return false;
        if (self)
            self->setFigureUrl(text(reply.toVariantMap(), "figureUrl"));
        return true;
    });
}

Signal<qint64> User::rac_bindThirdUserOfType(int type)
{
    const QPointer<User> self(this);
    // Runs after the social platform answers; if the User is gone by then, the signal completes
    // without a code.
    const auto bind = [self, type](const SocialClient::UserInfo &info) -> Signal<qint64> {
        if (!self)
            return Signal<qint64>::empty();
        // A null uid or nickname is sent as no key at all.
        const QVariant thirdId = info.uid.isNull() ? QVariant() : QVariant(info.uid);
        const QVariant nickname = info.nickname.isNull() ? QVariant() : QVariant(info.nickname);
        QVariantMap parameters{{"platType", type}};
        RestRequest::safetySetObjectForKey(parameters, thirdId, "thirdId");
        RestRequest::safetySetObjectForKey(parameters, nickname, "nickname");
        return self->post("casAuth/bind3rd", parameters).map([self, type, thirdId, nickname](const QJsonObject &reply) {
            const qint64 rc = RestReply::rc(reply);
            if (rc == 0 && self) {
                // The first bind on a user with no third-party map starts an empty one.
                if (!self->m_thirdAccountDict)
                    self->m_thirdAccountDict = QVariantMap();
                self->m_thirdAccountDict->insert(
                    QString::number(type),
                    RestRequest::dictionaryWithObjectsAndKeys({{thirdId, "id"}, {nickname, "nickname"}}));
            }
            return rc;
        });
    };
    return SocialClient::rac_getUserInfo(platformOfType(type), Error{QStringLiteral("error"), 0, QString()})
        .flattenMap(bind);
}

Signal<bool> User::rac_unbindThirdUserOfType(int type)
{
    const QPointer<User> self(this);
    return post("casAuth/unbind3rd", {{"platType", type}}).map([self, type](const QJsonObject &reply) {
        if (RestReply::rc(reply) != 0)
            return false;
        if (self && self->m_thirdAccountDict)
            self->m_thirdAccountDict->remove(QString::number(type));
        // Authorization is cancelled even when the User is gone; other types only lose their
        // entry.
        if (type == 1 || type == 2)
            SocialClient::instance().cancelAuthorization(platformOfType(type));
        return true;
    });
}

std::optional<QVariant> User::thirdIdWithType(int type) const
{
    return thirdField(type, "id");
}

std::optional<QVariant> User::thirdNickNameWithType(int type) const
{
    return thirdField(type, "nickname");
}

std::optional<QVariant> User::thirdField(int type, const QString &key) const
{
    if (!m_thirdAccountDict)
        return std::nullopt;
    // An unknown type yields an empty map, so the key test below answers none.
    const QVariantMap entry = m_thirdAccountDict->value(QString::number(type)).toMap();
    if (!entry.contains(key))
        return std::nullopt;
    return entry.value(key);
}

void User::setNickName(std::optional<QString> value)
{
    // The signal fires only on a real change; setting the same value again is silent.
    if (m_nickName == value)
        return;
    m_nickName = std::move(value);
    emit nickNameChanged();
}

void User::setFigureUrl(std::optional<QString> value)
{
    if (m_figureUrl == value)
        return;
    m_figureUrl = std::move(value);
    emit figureUrlChanged();
}

void User::parseWithDict(const QVariantMap &dict)
{
    // Reply keys differ from the archive's: "nickname" here and "nickName" there. The account is
    // never read from a reply.
    m_userId = integer(dict, "userId");
    setNickName(text(dict, "nickname"));
    m_email = text(dict, "email");
    m_phone = text(dict, "phone");
    setFigureUrl(text(dict, "figureUrl"));
    m_password = text(dict, "password");
    // Always sets the map, an empty one when "thirdBind" is missing or is not a map.
    m_thirdAccountDict = thirdAccountsFromReply(dict.value("thirdBind"));
}

QVariantMap User::thirdAccountsFromReply(const QVariant &thirdBind)
{
    QVariantMap accounts;
    const QVariantMap bound = thirdBind.toMap();
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        // Built from a list of values and keys: it ends at the first absent
        // value, so an entry without "id" stays empty.
        const QVariantMap entry = it.value().toMap();
        QVariantMap account;
        // For {"1": {"nickname": "x"}} the result is {"1": {}}; for {"2": {"id": 7, "nickname":
        // "x"}} both keys are kept.
        if (entry.contains("id")) {
            account.insert("id", entry.value("id"));
            if (entry.contains("nickname"))
                account.insert("nickname", entry.value("nickname"));
        }
        accounts.insert(it.key(), account);
    }
    return accounts;
}

QString User::detailName() const
{
    const QString name = m_nickName.value_or(QString());
    // Phone wins over email: nickname "Ann" with phone "123" gives "Ann(123)". Without a nickname,
    // the text starts with "(".
    if (!isEmpty(m_phone))
        return QStringLiteral("%1(%2)").arg(name, *m_phone);
    if (!isEmpty(m_email))
        return QStringLiteral("%1(%2)").arg(name, *m_email);
    return name;
}

QString User::phoneAndEmail() const
{
    QString result;
    if (!isEmpty(m_phone))
        result += *m_phone;
    if (!isEmpty(m_email)) {
        // Phone "123" and email "a@b" give "123/a@b"; only one gives that one alone, and neither
        // gives an empty string.
        if (!result.isEmpty())
            result += QLatin1Char('/');
        result += *m_email;
    }
    return result;
}

bool User::isPhoneAndEmailEmpty() const
{
    return isEmpty(m_email) && isEmpty(m_phone);
}

Signal<QImage> User::rac_figureImage() const
{
    // Without an address it sends one null image instead of failing.
    return m_figureUrl ? ImageMabrel::rac_imageFromUrl(*m_figureUrl) : Signal<QImage>::value(QImage());
}

// The passwords are left out of the archive. Absent fields are left out as keys, so fromArchive
// restores them as absent.
QVariantMap User::archive() const
{
    QVariantMap dict;
    if (m_userId)
        dict.insert("userId", *m_userId);
    put(dict, "account", m_account);
    put(dict, "nickName", m_nickName);
    put(dict, "phone", m_phone);
    put(dict, "email", m_email);
    put(dict, "figureUrl", m_figureUrl);
    if (m_thirdAccountDict)
        dict.insert("thirdAccountDict", *m_thirdAccountDict);
    return dict;
}

std::shared_ptr<User> User::fromArchive(const QVariantMap &archive)
{
    // Created through the Decoded constructor, so no client is made here.
    std::shared_ptr<User> user(new User(Decoded{}));
    user->m_userId = integer(archive, "userId");
    user->m_account = text(archive, "account");
    user->m_nickName = text(archive, "nickName");
    user->m_phone = text(archive, "phone");
    user->m_email = text(archive, "email");
    user->m_figureUrl = text(archive, "figureUrl");
    // A missing key keeps the map absent, unlike parseWithDict, which always sets one.
    if (archive.contains("thirdAccountDict"))
        user->m_thirdAccountDict = archive.value("thirdAccountDict").toMap();
    return user;
}

std::shared_ptr<User> User::copy() const
{
    // The default constructor gives the copy its own client, so even a copy of a restored user can
    // post; the passwords are copied too.
    auto user = std::make_shared<User>();
    user->m_userId = m_userId;
    user->m_account = m_account;
    user->m_nickName = m_nickName;
    user->m_password = m_password;
    user->m_visiblePassword = m_visiblePassword;
    user->m_phone = m_phone;
    user->m_email = m_email;
    user->m_figureUrl = m_figureUrl;
    user->m_thirdAccountDict = m_thirdAccountDict;
    return user;
}
