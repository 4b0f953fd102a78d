#pragma once

#include "Platform/Signal.h"

#include <QString>

#include <optional>

class KeyValueCache;
class SecretStore;

// The Wi-Fi network of the last setup, so that the next setup on the same
// network finds its password filled in. The name is kept in the data cache
// ("wifiSsid"); the password is a secret like the login's and is kept in the
// secret store ("wifiPwd"), never in the data cache, whose files are clear.
// Secrets are read and written through the secret store's queue, so nothing
// here waits for the keyring: a password written is read back by any later
// read.
class RememberedNetwork
{
public:
    RememberedNetwork(KeyValueCache &dataCache, SecretStore &secrets);

    // Remembers the network as typed; an empty password leaves none behind.
    void rememberSsidPassword(const QString &ssid, const QString &password);
    // The password remembered for ssid, when ssid is the remembered network
    // (the name is looked up when called); delivered on the main thread.
    Signal<std::optional<QString>> rac_passwordForSsid(const QString &ssid) const;

private:
    KeyValueCache &m_dataCache;
    SecretStore &m_secrets;
};
