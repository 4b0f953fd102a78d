#include "devcloud/TipEndpoints.h"

#include "devcloud/DevCloud.h"
#include "devcloud/PictureEndpoints.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace devcloud {

namespace {

// "rc" of a read without a usable time.
constexpr qint64 BadParameter = 1;

std::optional<qint64> integerParameter(const CloudRequest &request, const QString &key)
{
    bool ok = false;
    const qint64 value = request.queryValue(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

TipEndpoints::TipEndpoints(DevCloud &cloud)
{
    const QString banner = QStringLiteral("banner-1.png");
    const QString mode = QStringLiteral("mode.png");
    // 2024-03-01 08:00 UTC onwards, one day apart; the last one has no page
    // of its own and a time that is not a whole second.
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 first = 1709280000000LL;
    m_tips = {
        {101, QStringLiteral("3433H"), first, QStringLiteral("养生壶的第一次使用"), QStringLiteral("先煮一壶清水"),
         banner, QStringLiteral("http://127.0.0.1/tips/101.html")},
        {102, QStringLiteral("3402H"), first + day, QStringLiteral("除垢小窍门"), QStringLiteral("柠檬酸除水垢"),
         mode, QStringLiteral("http://127.0.0.1/tips/102.html")},
        {103, QStringLiteral("3433H"), first + 2 * day, QStringLiteral("花茶的温度"), QStringLiteral("八十度正好"),
         banner, QStringLiteral("http://127.0.0.1/tips/103.html")},
        {104, QStringLiteral("3448H"), first + 3 * day, QStringLiteral("温奶的时间"), QStringLiteral("四十度保温"),
         mode, QStringLiteral("http://127.0.0.1/tips/104.html")},
        {105, QStringLiteral("3433H"), first + 4 * day + 999, QStringLiteral("红枣枸杞茶"), QStringLiteral("慢炖一小时"),
         banner, QString()},
    };

    // Picture addresses carry the port, known only once the stand-in listens.
    const auto tipObject = [&cloud](const Tip &tip) {
        QJsonObject object{{QStringLiteral("id"), tip.id},
                           {QStringLiteral("title"), tip.title},
                           {QStringLiteral("summary"), tip.summary},
                           {QStringLiteral("imageName"), cloud.pictures().url(tip.imageName).toString()},
                           {QStringLiteral("publishDate"), tip.publishDate}};
        if (!tip.webUrl.isEmpty())
            object.insert(QStringLiteral("webUrl"), tip.webUrl);
        return object;
    };
    // A page of tips before or after "time", at most "maxCount" of them.
    const auto page = [this, tipObject](const CloudRequest &request, bool before) {
        const std::optional<qint64> time = integerParameter(request, QStringLiteral("time"));
        const std::optional<qint64> maxCount = integerParameter(request, QStringLiteral("maxCount"));
        if (!time || !maxCount || *maxCount < 0)
            return CloudReply::rc(BadParameter);
        QJsonArray tips;
        for (const Tip &tip : tipsFor(request)) {
            if (tips.size() < *maxCount && (before ? tip.publishDate < *time : tip.publishDate > *time))
                tips.append(tipObject(tip));
        }
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("tips"), tips}});
    };
    cloud.addRoute("GET", QStringLiteral("api/tip/before/get"),
                   [page](const CloudRequest &request) { return page(request, true); });
    cloud.addRoute("GET", QStringLiteral("api/tip/after/get"),
                   [page](const CloudRequest &request) { return page(request, false); });
    cloud.addRoute("GET", QStringLiteral("api/tip/hasnew"), [this](const CloudRequest &request) {
        const std::optional<qint64> time = integerParameter(request, QStringLiteral("time"));
        if (!time)
            return CloudReply::rc(BadParameter);
        const QList<Tip> tips = tipsFor(request);
        const bool hasNew = std::any_of(tips.cbegin(), tips.cend(), [&](const Tip &tip) { return tip.publishDate > *time; });
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("hasNew"), hasNew}});
    });
}

QList<TipEndpoints::Tip> TipEndpoints::tipsFor(const CloudRequest &request) const
{
    const QStringList types = request.queryValue(QStringLiteral("deviceTypes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<Tip> tips;
    for (const Tip &tip : m_tips) {
        if (types.isEmpty() || types.contains(tip.deviceType))
            tips.append(tip);
    }
    std::sort(tips.begin(), tips.end(), [](const Tip &a, const Tip &b) { return a.publishDate > b.publishDate; });
    return tips;
}

} // namespace devcloud
