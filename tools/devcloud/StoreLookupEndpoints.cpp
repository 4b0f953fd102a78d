#include "devcloud/StoreLookupEndpoints.h"

#include "devcloud/DevCloud.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace devcloud {

const char StoreLookupEndpoints::AppId[] = "1000000001";

StoreLookupEndpoints::StoreLookupEndpoints(DevCloud &cloud)
{
    cloud.addRoute("POST", QStringLiteral("store/lookup"), [](const CloudRequest &request) {
        QJsonArray results;
        if (request.queryValue(QStringLiteral("id")) == QLatin1String(AppId)) {
            results.append(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")},
                                       {QStringLiteral("releaseNotes"), QStringLiteral("首个版本")},
                                       {QStringLiteral("trackViewUrl"), QStringLiteral("http://127.0.0.1/store/app")}});
        }
        // The store's own envelope: no "rc".
        return CloudReply{200, "text/javascript",
                          QJsonDocument(QJsonObject{{QStringLiteral("resultCount"), results.size()},
                                                    {QStringLiteral("results"), results}})
                              .toJson(QJsonDocument::Compact),
                          {}};
    });
}

} // namespace devcloud
