#pragma once

#include "Platform/HttpClient.h"

#include <QString>

#include <optional>

// Owns the client for full addresses outside the REST base (picture
// downloads, the start-image request), and turns the "rc" codes of the
// device and mode operations into user-visible text.
class NetworkManager
{
public:
    NetworkManager() = default;
    NetworkManager(const NetworkManager &) = delete;
    NetworkManager &operator=(const NetworkManager &) = delete;

    // The installed manager (see Platform/Installed.h).
    static NetworkManager &sharedManager();

    // No base address: callers give full addresses.
    HttpClient fileClient() const { return m_fileClient; }
    void setFileClient(const HttpClient &client) { m_fileClient = client; }

    // The text for a device or mode result code, or none for a code
    // without one.
    std::optional<QString> getRequestReturnString(qint64 code) const;

private:
    HttpClient m_fileClient;
};
