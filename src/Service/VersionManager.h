#pragma once

#include "Platform/Disposable.h"
#include "Platform/Error.h"

#include <QString>

#include <functional>
#include <optional>

// Asks the app store's lookup service (STORE_LOOKUP_URL, entry
// STORE_APP_ID) whether it holds a newer version than the one running
// (QCoreApplication::applicationVersion, which BuildVersion sets from the
// build's project version), and opens the store page on request. Versions
// compare by their numbers: "1.0" and "1.0.0" are the same. Main thread only.
class VersionManager
{
public:
    VersionManager() = default;
    ~VersionManager();
    VersionManager(const VersionManager &) = delete;
    VersionManager &operator=(const VersionManager &) = delete;

    // The installed service (see Platform/Installed.h).
    static VersionManager &defaultInstance();

    using Callback = std::function<void(bool hasNewVersion, const std::optional<Error> &error)>;
    // Runs the lookup; the callback (when given) gets hasNewVersion after it,
    // and the error when the lookup failed.
    void checkVersion(Callback callback);
    // Opens the store page; nothing happens while there is none, or when it
    // is not an http or https address.
    void StartUpdate() const;

    bool hasNewVersion() const { return m_hasNewVersion; }
    std::optional<QString> releaseNotes() const { return m_releaseNotes; }
    std::optional<QString> trackViewUrl() const { return m_trackViewUrl; }

private:
    bool m_hasNewVersion = false;
    std::optional<QString> m_releaseNotes;
    std::optional<QString> m_trackViewUrl;
    // The lookups under way end with the manager.
    Disposable m_lookups;
};
