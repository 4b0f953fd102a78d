/*
 * Serves small HTML pages on GET routes. The constructor registers a fixed set of pages through
 * add. Each route keeps its own copy of the Page and rebuilds the HTML with html on every request.
 * url turns a page name into an absolute address under the cloud's base URL. Because html calls
 * url, and the picture family's url, when a request arrives rather than when the page is added,
 * every address uses the base URL the cloud has at serving time.
 */
#include "devcloud/PageEndpoints.h"

#include "devcloud/DevCloud.h"
#include "devcloud/PictureEndpoints.h"

namespace devcloud {

namespace {

// add and url both put the page name under this prefix, so a route and its address always agree;
// for example, "mall/order.html" becomes "page/mall/order.html".
const QString kPrefix = QStringLiteral("page/");

// Goes into every page's head unescaped, through QLatin1String.
const char kStyle[] = "body{margin:0;font-family:sans-serif;color:#333;background:#f7f7f7}"
                      "img{width:100%;display:block}main{padding:12px 16px}h1{font-size:20px;margin:8px 0}"
                      "p{line-height:1.6;margin:8px 0}a.button{display:block;margin:16px 0;padding:10px;"
                      "border-radius:6px;background:#08838f;color:#fff;text-align:center;text-decoration:none}";

} // namespace

PageEndpoints::PageEndpoints(DevCloud &cloud) : m_cloud(cloud)
{
    // Where every buy button ends: the stand-in sells nothing.
    add(QStringLiteral("mall/order.html"),
        {QStringLiteral("确认订单"), QString(),
         {QStringLiteral("这是本地演示服务，不会真的下单，也不会扣款。"),
          QStringLiteral("返回上一页可以继续浏览其他商品。")},
         QString(),
         QString()});
    // The product's site, as the run command points the about screen's link at it.
    add(QStringLiteral("site/index.html"),
        {QStringLiteral("Tirro智能水壶"), QStringLiteral("kettle-D3.png"),
         {QStringLiteral("五款智能水壶，手机远程烧水、预约、保温，几十种养生模式一键完成。"),
          QStringLiteral("售后服务电话：400-820-3433。")},
         QStringLiteral("逛逛商城"),
         QStringLiteral("mall/3001.html")});
    // Pages that forward to a goods page by themselves, without the user.
    const Page forwarding{QStringLiteral("正在跳转"), QString(), {QStringLiteral("正在前往商品页面…")}, QString(),
                          QString(), QStringLiteral("mall/3001.html")};
    // forwardAfter stays 0 here, so html emits a bare location.href assignment that runs while the
    // page loads.
    add(QStringLiteral("forward/at-once.html"), forwarding);
    // This copy differs from the forwarding page only in its delay.
    Page afterLoad = forwarding;
    afterLoad.forwardAfter = 500;
    add(QStringLiteral("forward/after-load.html"), afterLoad);
}

void PageEndpoints::add(const QString &name, const Page &page)
{
    // The lambda captures page by value, so the route keeps serving it after the caller's Page is
    // gone.
    m_cloud.addRoute("GET", kPrefix + name, [this, page](const CloudRequest &) {
        return CloudReply{200, "text/html; charset=utf-8", html(page), {}};
    });
}

QUrl PageEndpoints::url(const QString &name) const
{
    // Standard relative resolution: with a base ending in "/rest/", "site/index.html" resolves to
    // ".../rest/page/site/index.html". Without the trailing slash, the base's last segment would
    // be replaced.
    return m_cloud.baseUrl().resolved(QUrl(kPrefix + name));
}

QByteArray PageEndpoints::html(const Page &page) const
{
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                  "<title>%1</title><style>%2</style></head><body>\n")
                       .arg(page.title.toHtmlEscaped(), QLatin1String(kStyle));
    if (!page.forwardPage.isEmpty()) {
        // The target goes into a JavaScript string literal, where HTML escaping would not apply,
        // so it is written in its fully percent-encoded form.
        const QString go = QStringLiteral("location.href=\"%1\";").arg(url(page.forwardPage).toString(QUrl::FullyEncoded));
        // A positive delay waits for the load event and then for forwardAfter milliseconds, so 500
        // means half a second after load. A delay of 0 or less jumps as soon as the script is
        // parsed, before the rest of the body.
        text += QStringLiteral("<script>%1</script>\n")
                    .arg(page.forwardAfter > 0
                             ? QStringLiteral("addEventListener(\"load\",function(){setTimeout(function(){%1},%2);});")
                                   .arg(go)
                                   .arg(page.forwardAfter)
                             : go);
    }
    if (!page.picture.isEmpty()) {
        text += QStringLiteral("<img src=\"%1\" alt=\"%2\">\n")
                    .arg(m_cloud.pictures().url(page.picture).toString().toHtmlEscaped(), page.title.toHtmlEscaped());
    }
    text += QStringLiteral("<main><h1>%1</h1>\n").arg(page.title.toHtmlEscaped());
    // Each paragraph is escaped separately, so its text may hold < or & without breaking the
    // markup.
    for (const QString &paragraph : page.paragraphs)
        text += QStringLiteral("<p>%1</p>\n").arg(paragraph.toHtmlEscaped());
    if (!page.linkPage.isEmpty()) {
        text += QStringLiteral("<a class=\"button\" href=\"%1\">%2</a>\n")
                    .arg(url(page.linkPage).toString().toHtmlEscaped(), page.linkText.toHtmlEscaped());
    }
    text += QStringLiteral("</main></body></html>\n");
    // UTF-8 matches both the meta charset and the Content-Type that add sends.
    return text.toUtf8();
}

} // namespace devcloud
