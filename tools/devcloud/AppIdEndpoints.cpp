#include "devcloud/AppIdEndpoints.h"

#include "devcloud/DevCloud.h"

#include <QJsonObject>
#include <QUuid>

namespace devcloud {

AppIdEndpoints::AppIdEndpoints(DevCloud &cloud)
{
    cloud.addRoute("GET", QStringLiteral("api/appid/get"), [this](const CloudRequest &request) {
        // Only the "ip" kind of installation exists.
        if (request.queryValue(QStringLiteral("type")) != QLatin1String("ip"))
            return CloudReply::rc(1);
        // 16 characters: short enough for an MQTT 3.1 client id (23 at most).
        // An installation that sends no key gets a new id each time.
        const QString key = request.queryValue(QStringLiteral("key"));
        QString id = m_idsByKey.value(key);
        if (id.isEmpty()) {
            id = QUuid::createUuid().toString(QUuid::Id128).left(16);
            if (!key.isNull())
                m_idsByKey.insert(key, id);
        }
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("appId"), id}});
    });
}

} // namespace devcloud
