#include "devcloud/TipEndpoints.h"

#include "devcloud/DevCloud.h"
#include "devcloud/PageEndpoints.h"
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
    // toLongLong fails on an absent or empty value as well as on text such as "12a", so each of
    // these yields nullopt rather than 0.
    const qint64 value = request.queryValue(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

TipEndpoints::TipEndpoints(DevCloud &cloud)
{
    // 2024-03-01 08:00 UTC onwards, one day apart; the last one has no page
    // of its own and a time that is not a whole second.
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 first = 1709280000000LL;
    // A tip together with the paragraphs of its page; the paragraphs serve only to add that page
    // and are not kept in m_tips.
    struct Seed
    {
        Tip tip;
        QStringList paragraphs;
    };
    const QList<Seed> seeds{
        {{101, QStringLiteral("3433H"), first, QStringLiteral("养生壶的第一次使用"), QStringLiteral("先煮一壶清水"),
          QStringLiteral("goods-1.png"), QStringLiteral("tips/101.html")},
         {QStringLiteral("新壶到手，先加半壶清水煮沸，倒掉后再用清水冲洗一遍，可以去掉壶身的气味。"),
          QStringLiteral("之后就可以用它煮茶、炖汤、熬粥了。加水时请让水位在最低和最高刻度之间。")}},
        {{102, QStringLiteral("3402H"), first + day, QStringLiteral("除垢小窍门"), QStringLiteral("柠檬酸除水垢"),
          QStringLiteral("lemon-tea-large.png"), QStringLiteral("tips/102.html")},
         {QStringLiteral("水壶用久了，壶底会积一层白色的水垢。"),
          QStringLiteral("在壶中加入清水和一小袋柠檬酸，煮沸后浸泡半小时，再用清水冲洗干净即可。"
                         "一两个月除一次垢，水会更好喝。")}},
        {{103, QStringLiteral("3433H"), first + 2 * day, QStringLiteral("花茶的温度"), QStringLiteral("八十度正好"),
          QStringLiteral("flower-tea-large.png"), QStringLiteral("tips/103.html")},
         {QStringLiteral("花草茶不宜用滚开的水冲泡，八十度左右的水最能留住花香。"),
          QStringLiteral("选用“花草茶”模式，水壶会在八十五度浸泡，并提醒您放入花茶。")}},
        {{104, QStringLiteral("3448H"), first + 3 * day, QStringLiteral("温奶的时间"), QStringLiteral("四十度保温"),
          QStringLiteral("milk-large.png"), QStringLiteral("tips/104.html")},
         {QStringLiteral("冲奶粉的水以四十度到四十五度为宜。"),
          QStringLiteral("选用“温奶”模式，水烧开后降到四十度并一直保温，夜里冲奶不用再等。")}},
        {{105, QStringLiteral("3433H"), first + 4 * day + 999, QStringLiteral("红枣枸杞茶"), QStringLiteral("慢炖一小时"),
          QStringLiteral("date-tea-large.png"), QString()},
         {}},
    };
    for (const Seed &seed : seeds) {
        m_tips.append(seed.tip);
        // A tip without a page, as 105, adds none, and tipObject below then leaves out its webUrl.
        if (!seed.tip.page.isEmpty()) {
            // Every tip page links on to goods 3001's store page.
            cloud.pages().add(seed.tip.page, {seed.tip.title, seed.tip.imageName, seed.paragraphs,
                                              QStringLiteral("去商城看看"), QStringLiteral("mall/3001.html")});
        }
    }

    // Picture addresses carry the port, known only once the stand-in listens.
    const auto tipObject = [&cloud](const Tip &tip) {
        QJsonObject object{{QStringLiteral("id"), tip.id},
                           {QStringLiteral("title"), tip.title},
                           {QStringLiteral("summary"), tip.summary},
                           {QStringLiteral("imageName"), cloud.pictures().url(tip.imageName).toString()},
                           {QStringLiteral("publishDate"), tip.publishDate}};
        if (!tip.page.isEmpty())
            object.insert(QStringLiteral("webUrl"), cloud.pages().url(tip.page).toString());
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
            // tipsFor returns newest first, so the cap keeps the newest matches. For example,
            // "after" with time = first + day and maxCount 2 returns 105 and 104, not 103 and 104.
            // maxCount 0 gives an empty list with rc 0, and a tip dated exactly at time is in
            // neither list.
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
        // Strictly later, as in the after route: a time equal to the newest tip's date answers
        // false.
        const bool hasNew = std::any_of(tips.cbegin(), tips.cend(), [&](const Tip &tip) { return tip.publishDate > *time; });
        return CloudReply::json({{QStringLiteral("rc"), 0}, {QStringLiteral("hasNew"), hasNew}});
    });
}

QList<TipEndpoints::Tip> TipEndpoints::tipsFor(const CloudRequest &request) const
{
    // Split on commas with empty parts dropped, so a missing, empty or ",," deviceTypes means all
    // models. Matching is exact and case-sensitive.
    const QStringList types = request.queryValue(QStringLiteral("deviceTypes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<Tip> tips;
    for (const Tip &tip : m_tips) {
        if (types.isEmpty() || types.contains(tip.deviceType))
            tips.append(tip);
    }
    // The seeds' dates all differ, so the order is fixed even though std::sort is not stable. For
    // "3433H" the result is 105, 103, 101.
    std::sort(tips.begin(), tips.end(), [](const Tip &a, const Tip &b) { return a.publishDate > b.publishDate; });
    return tips;
}

} // namespace devcloud
