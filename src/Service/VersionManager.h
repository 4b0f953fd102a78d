#pragma once

#include "Platform/Error.h"

#include <QString>

#include <functional>
#include <optional>

// Asks the app store's lookup service (STORE_LOOKUP_URL, entry
// STORE_APP_ID) whether it holds a newer version than the one running
// (QCoreApplication::applicationVersion), and opens the store page on
// request. Main thread only.
class VersionManager
{
public:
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
    VersionManager() = default;

    bool m_hasNewVersion = false;
    std::optional<QString> m_releaseNotes;
    std::optional<QString> m_trackViewUrl;
};
