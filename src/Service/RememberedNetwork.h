#pragma once

#include <QString>

#include <optional>

class KeyValueCache;
class SecretStore;

// The Wi-Fi network of the last setup, so that the next setup on the same
// network finds its password filled in. The name is kept in the data cache
// ("wifiSsid"); the password is a secret like the login's and is kept in the
// secret store ("wifiPwd"), never in the data cache, whose files are clear.
// Main thread only (the secret store waits for the keyring).
class RememberedNetwork
{
public:
    RememberedNetwork(KeyValueCache &dataCache, SecretStore &secrets);

    // Remembers the network as typed; an empty password leaves none behind.
    void rememberSsidPassword(const QString &ssid, const QString &password);
    // The password remembered for ssid, when ssid is the remembered network.
    std::optional<QString> passwordForSsid(const QString &ssid) const;

private:
    KeyValueCache &m_dataCache;
    SecretStore &m_secrets;
};
