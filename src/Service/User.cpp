#include "Service/User.h"

namespace {

std::optional<QString> text(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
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

} // namespace

User::User() = default;

User::User(Decoded)
{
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
    const QVariantMap entry = m_thirdAccountDict->value(QString::number(type)).toMap();
    if (!entry.contains(key))
        return std::nullopt;
    return entry.value(key);
}

void User::parseWithDict(const QVariantMap &dict)
{
    m_userId = integer(dict, "userId");
    m_nickName = text(dict, "nickname");
    m_email = text(dict, "email");
    m_phone = text(dict, "phone");
    m_figureUrl = text(dict, "figureUrl");
    m_password = text(dict, "password");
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
    std::shared_ptr<User> user(new User(Decoded{}));
    user->m_userId = integer(archive, "userId");
    user->m_account = text(archive, "account");
    user->m_nickName = text(archive, "nickName");
    user->m_phone = text(archive, "phone");
    user->m_email = text(archive, "email");
    user->m_figureUrl = text(archive, "figureUrl");
    if (archive.contains("thirdAccountDict"))
        user->m_thirdAccountDict = archive.value("thirdAccountDict").toMap();
    return user;
}

std::shared_ptr<User> User::copy() const
{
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
