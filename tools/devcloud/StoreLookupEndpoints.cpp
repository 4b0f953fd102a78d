/*
 * Adds the demo app's store page and a POST route that acts as an app store's lookup. The route
 * compares the "id" query value with AppId and answers either one entry, carrying version, release
 * notes and the page's address, or none.
 */
#include "devcloud/StoreLookupEndpoints.h"

#include "devcloud/DevCloud.h"
#include "devcloud/PageEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace devcloud {

const char StoreLookupEndpoints::AppId[] = "1000000001";

StoreLookupEndpoints::StoreLookupEndpoints(DevCloud &cloud)
{
    // The empty button label and link leave this page without a way on.
    cloud.pages().add(QStringLiteral("store/app.html"),
                      {QStringLiteral("Tirro水壶 1.0.0"), QStringLiteral("start.png"),
                       {QStringLiteral("首个版本：手机控制水壶，烧水、保温、除氯和几十种养生模式。")},
                       QString(),
                       QString()});
    const PageEndpoints &pages = cloud.pages();
    // The route keeps a reference to the page service, so the DevCloud owning it must outlive the
    // route. The id is read from the query even though the method is POST.
    cloud.addRoute("POST", QStringLiteral("store/lookup"), [&pages](const CloudRequest &request) {
        QJsonArray results;
        // Only an exact, case-sensitive match adds the entry, so resultCount is 1 for AppId and 0
        // for anything else, a missing id included.
        if (request.queryValue(QStringLiteral("id")) == QLatin1String(AppId)) {
            results.append(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")},
                                       {QStringLiteral("releaseNotes"), QStringLiteral("首个版本")},
                                       {QStringLiteral("trackViewUrl"), pages.url(QStringLiteral("store/app.html")).toString()}});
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
