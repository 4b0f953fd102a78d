/*
 * Reads tip lists and the new-tips flag over a client bound to the "api/tip" sub-path. Every query
 * carries a millisecond time and the kettle-model names. It also carries the user id when someone
 * is signed in. Replies whose "rc" is not 0 become empty results.
 */
#include "Service/TipsManager.h"

#include "Platform/Installed.h"
#include "Service/RestReply.h"
#include "Service/RestRequest.h"

#include <QJsonArray>

TipsManager &TipsManager::defaultInstance()
{
    return Installed<TipsManager>::instance();
}

TipsManager::TipsManager(KettleTypesSource kettleTypes)
    : m_client(RestRequest::client(QStringLiteral("api/tip")))
    , m_kettleTypes(std::move(kettleTypes))
{
}

QString TipsManager::deviceTypes() const
{
    QStringList names;
    // The source is called on every request, so models met later are included. Two types named A
    // and B give "A,B"; no types give an empty string.
    for (const KettleTypePtr &type : m_kettleTypes())
        names.append(type->name());
    return names.join(QLatin1Char(','));
}

QVariantMap TipsManager::parameters(const QDateTime &date, const QString &deviceTypes) const
{
    QVariantMap parameters{{QStringLiteral("time"), RestRequest::milliseconds(date)},
                           {QStringLiteral("deviceTypes"), deviceTypes}};
    // While nobody is signed in the id is invalid, and userId is left out of the query.
    RestRequest::safetySetObjectForKey(parameters, RestRequest::currentUserId(), QStringLiteral("userId"));
    return parameters;
}

Signal<QList<Tips>> TipsManager::readTips(const QString &path, const QVariantMap &parameters) const
{
    return m_client.rac_GET(path, parameters).map([](const QJsonObject &reply) {
        QList<Tips> tips;
        if (RestReply::rc(reply) != 0)
            return tips;
        for (const QJsonValue &element : reply.value(QStringLiteral("tips")).toArray()) {
            const QJsonObject object = element.toObject();
            Tips tip;
            tip.setAid(RestReply::integer(object.value(QStringLiteral("id"))));
            tip.setTitle(object.value(QStringLiteral("title")).toString());
            tip.setSummary(object.value(QStringLiteral("summary")).toString());
            // An id or publish time that is not an integer is kept as absent.
            tip.setDate(RestReply::date(object.value(QStringLiteral("publishDate"))));
            tip.setImgUrl(object.value(QStringLiteral("imageName")).toString());
            tip.setWebUrl(object.value(QStringLiteral("webUrl")).toString());
            tips.append(tip);
        }
        return tips;
    });
}

Signal<QList<Tips>> TipsManager::rac_readTipsBeforeDateMaxCount(const QDateTime &date, quint64 maxCount) const
{
    QVariantMap query = parameters(date, deviceTypes());
    // maxCount goes out as an unsigned 64-bit value.
    query.insert(QStringLiteral("maxCount"), qulonglong(maxCount));
    return readTips(QStringLiteral("before/get"), query);
}

Signal<QList<Tips>> TipsManager::rac_readTipsAfterDate(const QDateTime &date) const
{
    // This query sends an empty deviceTypes value instead of the model list, and it asks for at
    // most 100 tips.
    QVariantMap query = parameters(date, QString());
    query.insert(QStringLiteral("maxCount"), 100);
    return readTips(QStringLiteral("after/get"), query);
}

Signal<bool> TipsManager::rac_hasNewTipsAfterDate(const QDateTime &date) const
{
    return m_client.rac_GET(QStringLiteral("hasnew"), parameters(date, deviceTypes()))
        .map([](const QJsonObject &reply) {
            // A missing or non-boolean "hasNew" reads as false.
            return RestReply::rc(reply) == 0 && reply.value(QStringLiteral("hasNew")).toBool();
        });
}
