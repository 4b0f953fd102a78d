/*
 * Queries the store lookup service for this app's entry and compares the store's version with the
 * running application's version. It keeps whether a newer one exists, along with that version's
 * release notes and store page address, and StartUpdate later opens that page. The HTTP
 * subscription is held in m_lookups, so destroying the manager ends any lookup still under way,
 * and its handlers never touch the freed object.
 */
#include "Service/VersionManager.h"

#include "Platform/AppSettings.h"
#include "Platform/HttpClient.h"
#include "Platform/Installed.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>
#include <QVersionNumber>

namespace {

Q_LOGGING_CATEGORY(lcVersion, "kettle.version")

std::optional<QString> text(const QJsonValue &value)
{
    // Only a JSON string counts: a missing key, null or a number gives nullopt rather than an
    // empty string.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

VersionManager &VersionManager::defaultInstance()
{
    return Installed<VersionManager>::instance();
}

VersionManager::~VersionManager()
{
    m_lookups.dispose();
}

void VersionManager::checkVersion(Callback callback)
{
    QUrl lookup(AppSettings::value(QStringLiteral("STORE_LOOKUP_URL")));
    // Appends to the configured path, so a base ending in /api becomes /api/lookup; setQuery below
    // replaces any query the setting held.
    lookup.setPath(lookup.path() + QStringLiteral("/lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), AppSettings::value(QStringLiteral("STORE_APP_ID")));
    lookup.setQuery(query);

    m_lookups.add(HttpClient().rac_POST(lookup.toString()).subscribe(
        [this, callback](const QJsonObject &reply) {
            const QJsonArray results = reply.value(QStringLiteral("results")).toArray();
            // An empty results list leaves hasNewVersion, the notes and the address as an earlier
            // check set them.
            if (!results.isEmpty()) {
                const QJsonObject entry = results.first().toObject();
                // Versions compare by their numeric parts: 1.10 is newer than
                // 1.9, and trailing zeros say nothing (1.0 is 1.0.0).
                const QVersionNumber store =
                    QVersionNumber::fromString(entry.value(QStringLiteral("version")).toString()).normalized();
                const QVersionNumber running =
                    QVersionNumber::fromString(QCoreApplication::applicationVersion()).normalized();
                m_hasNewVersion = QVersionNumber::compare(store, running) > 0;
                // When the store is not newer, the notes and address from an earlier newer result
                // stay.
                if (m_hasNewVersion) {
                    m_releaseNotes = text(entry.value(QStringLiteral("releaseNotes")));
                    m_trackViewUrl = text(entry.value(QStringLiteral("trackViewUrl")));
                }
            }
            if (callback)
                callback(m_hasNewVersion, std::nullopt);
        },
        [this, callback](const Error &error) {
            qCWarning(lcVersion).noquote() << QStringLiteral("check version. error:%1").arg(error.description);
            // A failed lookup still reports the last known answer, which is false before any
            // successful check.
            if (callback)
                callback(m_hasNewVersion, error);
        }));
}

void VersionManager::StartUpdate() const
{
    if (!m_trackViewUrl)
        return;
    const QUrl page(*m_trackViewUrl);
    // The address comes from the network: only web pages are handed on.
    if (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(page);
}
