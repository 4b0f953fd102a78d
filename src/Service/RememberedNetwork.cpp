/*
 * Stores the network of the last setup: the name goes to the data cache and the password to the
 * secret store. A later lookup gives the password only when the asked name matches the stored one.
 */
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
    // The name is overwritten on every call, so only the latest network can ever match.
    m_dataCache.setObjectForKey(ssid, SsidKey);
    // Queued ahead of any later read; the store finishes it whoever listens.
    if (password.isEmpty())
        (void)m_secrets.rac_remove(PasswordKey).subscribe();
    else
        (void)m_secrets.rac_write(PasswordKey, password.toUtf8()).subscribe();
}

Signal<std::optional<QString>> RememberedNetwork::rac_passwordForSsid(const QString &ssid) const
{
    const QVariant remembered = m_dataCache.objectForKey(SsidKey);
    // A different or never-stored name answers none at once, without reading the secret store.
    if (!remembered.isValid() || remembered.toString() != ssid)
        return Signal<std::optional<QString>>::value(std::nullopt);
    return m_secrets.rac_read(PasswordKey).map([](const std::optional<QByteArray> &password) {
        return password ? std::optional<QString>(QString::fromUtf8(*password)) : std::nullopt;
    });
}
