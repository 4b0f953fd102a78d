#include "devcloud/AppIdEndpoints.h"

#include "devcloud/CloudDatabase.h"
#include "devcloud/DevCloud.h"

#include <QJsonObject>
#include <QUuid>

namespace devcloud {

AppIdEndpoints::AppIdEndpoints(DevCloud &cloud)
{
    const CloudDatabase &database = cloud.database();
    cloud.addRoute("GET", QStringLiteral("api/appid/get"), [&database](const CloudRequest &request) {
        // Only the "ip" kind of installation exists.
        if (request.queryValue(QStringLiteral("type")) != QLatin1String("ip"))
            return CloudReply::rc(1);
        // 16 characters: short enough for an MQTT 3.1 client id (23 at most).
        // An installation that sends no key gets a new id each time.
        const QString key = request.queryValue(QStringLiteral("key"));
        QString id = database.value("SELECT app_id FROM app_ids WHERE install_key = ?", {key}).toString();
        if (id.isEmpty()) {
            id = QUuid::createUuid().toString(QUuid::Id128).left(16);
            if (!key.isNull())
                database.exec("INSERT INTO app_ids (install_key, app_id) VALUES (?, ?)", {key, id});
        }
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("appId"), id}});
    });
}

} // namespace devcloud
