#include "Service/RememberedNetwork.h"

#include "Platform/KeyValueCache.h"
#include "Platform/SecretStore.h"

namespace {

const QString SsidKey = QStringLiteral("wifiSsid");
const QString PasswordKey = QStringLiteral("wifiPwd");

} // namespace

RememberedNetwork::RememberedNetwork(KeyValueCache &dataCache, SecretStore &secrets)
    : m_dataCache(dataCache), m_secrets(secrets)
{
}

void RememberedNetwork::rememberSsidPassword(const QString &ssid, const QString &password)
{
    m_dataCache.setObjectForKey(ssid, SsidKey);
    if (password.isEmpty())
        m_secrets.remove(PasswordKey);
    else
        m_secrets.write(PasswordKey, password.toUtf8());
}

std::optional<QString> RememberedNetwork::passwordForSsid(const QString &ssid) const
{
    const QVariant remembered = m_dataCache.objectForKey(SsidKey);
    if (!remembered.isValid() || remembered.toString() != ssid)
        return std::nullopt;
    const std::optional<QByteArray> password = m_secrets.read(PasswordKey);
    return password ? std::optional<QString>(QString::fromUtf8(*password)) : std::nullopt;
}
