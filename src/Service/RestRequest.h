#pragma once

#include "Platform/HttpClient.h"

#include <QDateTime>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <utility>

// What every owner of a REST client shares when it builds a request: the
// service's address, clients bound to it or to a sub-path of it, the
// signed-in user's id, and the rule that an absent value is an absent key
// (never a JSON null). Absent means an invalid QVariant.
class RestRequest
{
public:
    // KETTLE_REST_BASE_URL when set, otherwise "http://" + REST_HOST + ":80/rest/".
    static QUrl baseURL();
    // A client bound to the base address followed by subPath ("api/",
    // "api/device/", "api/mode/", "api/tip"); the client adds a missing
    // closing "/".
    static HttpClient client(const QString &subPath = QString());

    // Where the signed-in user's id comes from; the account service sets it.
    // The source answers an invalid QVariant while nobody is signed in.
    using UserIdSource = std::function<QVariant()>;
    static void setCurrentUserIdSource(UserIdSource source);
    // The signed-in user's id as the service gave it, or an invalid QVariant.
    static QVariant currentUserId();

    // Sets value under key unless value is absent.
    static void safetySetObjectForKey(QVariantMap &parameters, const QVariant &value, const QString &key);
    // A dictionary made from value/key pairs in one call: it ends at the
    // first absent value, so every later pair is missing too.
    static QVariantMap dictionaryWithObjectsAndKeys(std::initializer_list<std::pair<QVariant, QString>> pairs);

    // A time on the wire: milliseconds since 1970-01-01 UTC.
    static qint64 milliseconds(const QDateTime &date);
};
