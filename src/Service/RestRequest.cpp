/*
 * Shared helpers for building REST requests: the base address from the app settings, clients built
 * on it, and a replaceable user-id source guarded by a mutex. Parameter maps leave out invalid
 * values.
 */
#include "Service/RestRequest.h"

#include "Platform/AppSettings.h"

#include <mutex>

namespace {

std::mutex userIdMutex;
RestRequest::UserIdSource userIdSource;

} // namespace

QUrl RestRequest::baseURL()
{
    const QString configured = AppSettings::value(QStringLiteral("REST_BASE_URL"));
    if (!configured.isEmpty())
        return QUrl(configured);
    return QUrl(QStringLiteral("http://") + AppSettings::value(QStringLiteral("REST_HOST")) + QStringLiteral(":80/rest/"));
}

HttpClient RestRequest::client(const QString &subPath)
{
    // Formed like the original formats ("%@api/"): the base's text, then the sub-path.
    return HttpClient(QUrl(baseURL().toString() + subPath));
}

void RestRequest::setCurrentUserIdSource(UserIdSource source)
{
    std::lock_guard lock(userIdMutex);
    userIdSource = std::move(source);
}

QVariant RestRequest::currentUserId()
{
    // The source is copied under the lock and called after the lock is released. A slow source
    // therefore never holds up other callers, and one that calls setCurrentUserIdSource does not
    // deadlock.
    UserIdSource source;
    {
        std::lock_guard lock(userIdMutex);
        source = userIdSource;
    }
    return source ? source() : QVariant();
}

void RestRequest::safetySetObjectForKey(QVariantMap &parameters, const QVariant &value, const QString &key)
{
    if (value.isValid())
        parameters.insert(key, value);
}

QVariantMap RestRequest::dictionaryWithObjectsAndKeys(std::initializer_list<std::pair<QVariant, QString>> pairs)
{
    QVariantMap parameters;
    // For {1,"a"}, {invalid,"b"}, {3,"c"} the result is {a: 1}; the third pair is never reached.
    for (const auto &[value, key] : pairs) {
        if (!value.isValid())
            break;
        parameters.insert(key, value);
    }
    return parameters;
}

qint64 RestRequest::milliseconds(const QDateTime &date)
{
    return date.toMSecsSinceEpoch();
}
