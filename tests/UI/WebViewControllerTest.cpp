// The web page screen: a page from a loopback server loads once and paints;
// addresses that are not http or https (a local file, a script, garbage)
// show an empty page.
#include "UI/Common/WebViewController.h"
#include "UI/Foundation/AppWindow.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/PlaceholderViewController.h"
#include "UI/Kit/LJNavigationController.h"
#include "UI/Startup/SceneRegistry.h"
#include "devcloud/PageEndpoints.h"
#include "support/InstalledScreenServices.h"
#include "support/CloudTest.h"
#include "support/EventLoop.h"
#include "support/WidgetHelpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

const QColor pageColour(0x2a, 0x9d, 0x8f);

class WebPage : public CloudTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CloudTest::SetUp());
        if (!canShowWebPages())
            GTEST_SKIP() << "web pages do not load under AddressSanitizer";
        cloud().addRoute("GET", QStringLiteral("page.html"), [](const devcloud::CloudRequest &) {
            return devcloud::CloudReply{
                200, "text/html; charset=utf-8",
                QStringLiteral("<html><head><title>水壶</title></head>"
                               "<body style=\"margin:0;background:%1\"><p>好水好茶</p></body></html>")
                    .arg(pageColour.name())
                    .toUtf8(),
                {}};
        });
    }

    void TearDown() override
    {
        window.reset();
        processPostedEvents();
        CloudTest::TearDown();
    }

    WebViewController *showPage(const QString &urlString, const QString &title = QStringLiteral("网页"))
    {
        auto *screen = static_cast<WebViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("WebViewController"), QStringLiteral("Common")));
        screen->setUrlString(urlString);
        screen->navigationItem()->setTitle(title);
        window = std::make_unique<AppWindow>();
        window->setRootViewController(new NavigationController(screen));
        window->makeKeyAndVisible();
        return screen;
    }

    // The page's view, once the engine is ready (the first page of the run
    // waits for its libraries); nullptr when none came.
    static QWebEngineView *waitForView(WebViewController *screen)
    {
        if (!waitUntil([screen] { return screen->webView() != nullptr; }))
            return nullptr;
        EXPECT_EQ(screen->webView(), findWidget<QWebEngineView>(screen, QStringLiteral("webView")));
        return qobject_cast<QWebEngineView *>(screen->webView());
    }

    static QString pageText(QWebEngineView *view)
    {
        auto text = std::make_shared<std::optional<QString>>();
        view->page()->toPlainText([text](const QString &plain) { *text = plain; });
        EXPECT_TRUE(waitUntil([text] { return text->has_value(); }));
        return text->value_or(QString());
    }

    // Waits for the page to finish loading; answers whether it did.
    static bool waitForLoad(QWebEngineView *view)
    {
        auto finished = std::make_shared<bool>(false);
        QObject::connect(view, &QWebEngineView::loadFinished, view, [finished] { *finished = true; });
        return waitUntil([finished] { return *finished; });
    }

    // Pushes the page screen of address onto the application's stack (whose
    // pushed screens carry their own back button), above a store screen.
    WebViewController *pushPage(const QString &address)
    {
        auto *store = new PlaceholderViewController(QStringLiteral("商城"));
        auto *navigation = new LJNavigationController(store);
        window = std::make_unique<AppWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        auto *screen = static_cast<WebViewController *>(installedScenes().instantiateViewControllerWithIdentifierForStoryboardName(
            QStringLiteral("WebViewController"), QStringLiteral("Common")));
        screen->setUrlString(address);
        navigation->pushViewController(screen, false);
        return screen;
    }

    // Clicks the middle of the page, a link to path (below "/rest/"), until
    // the page titled title has come: again, a moment later, while the page
    // has not taken the click yet (a page that clicks flood holds back its
    // navigations).
    static bool followLink(QWebEngineView *view, const QString &path, const QString &title)
    {
        const qsizetype before = cloud().requestsTo(path).size();
        QElapsedTimer sinceClick;
        return waitUntil([&] {
            if (cloud().requestsTo(path).size() == before && view->isVisible() &&
                (!sinceClick.isValid() || sinceClick.hasExpired(250))) {
                click(view, view->rect().center());
                sinceClick.start();
            }
            return view->title() == title;
        });
    }

    QString pageAddress() const { return cloud().baseUrl().resolved(QUrl(QStringLiteral("page.html"))).toString(); }

    std::unique_ptr<AppWindow> window;
};

TEST_F(WebPage, OnlyHttpAndHttpsAddressesAreLoaded)
{
    struct Row
    {
        const char *text;
        const char *url; // empty: refused
    };
    const Row rows[] = {
        {"http://127.0.0.1:8080/goods/1.html", "http://127.0.0.1:8080/goods/1.html"},
        {"https://example.com/tips?id=3#top", "https://example.com/tips?id=3#top"},
        {"  https://example.com/a  ", "https://example.com/a"},
        {"HTTPS://EXAMPLE.COM/", "https://example.com/"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/file", ""},
        {"data:text/html,<b>x</b>", ""},
        {"about:blank", ""},
        {"http://", ""},
        {"http:///path", ""},
        {"not an address", ""},
        {"/relative/page.html", ""},
        {"", ""},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(WebViewController::pageUrlForString(QString::fromUtf8(row.text)), QUrl(QString::fromUtf8(row.url)))
            << row.text;
    }
}

// A presenter that names the page keeps its title; one that names none (a
// home banner's page) gets the page's own.
TEST_F(WebPage, AnUntitledPageTakesThePagesOwnTitle)
{
    struct Row
    {
        const char *given;
        const char *shown;
    };
    for (const Row &row : {Row{"商城", "商城"}, Row{"", "水壶"}}) {
        SCOPED_TRACE(row.given);
        WebViewController *screen = showPage(pageAddress(), QString::fromUtf8(row.given));
        QWebEngineView *view = waitForView(screen);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([view] { return view->title() == QStringLiteral("水壶"); }));
        ASSERT_TRUE(waitUntil([screen, row] { return screen->navigationItem()->title() == QString::fromUtf8(row.shown); }));
        processPostedEvents();
        EXPECT_EQ(screen->navigationItem()->title(), QString::fromUtf8(row.shown));
        window.reset();
        processDeferredDeletes();
    }
}

// Only the page's own address, which the engine offers until the page
// names itself, is no title; a title with a colon in it is a title.
TEST_F(WebPage, OnlyThePagesOwnAddressIsDroppedAsATitle)
{
    struct Row
    {
        const char *title;
        const char *page;
        bool dropped;
    };
    const Row rows[] = {
        {"FAQ: 常见问题", "http://127.0.0.1:8080/faq.html", false},
        {"Sale:50% off", "http://127.0.0.1:8080/sale.html", false},
        {"Word: …", "https://example.com/word", false},
        {"mailto:service", "https://example.com/contact", false},
        {"https://example.com/other", "https://example.com/word", false},
        {"http://127.0.0.1:8080/faq.html", "http://127.0.0.1:8080/faq.html", true},
        {"127.0.0.1:8080/faq.html", "http://127.0.0.1:8080/faq.html", true},
        {"127.0.0.1:8080/titled.html?t=常", "http://127.0.0.1:8080/titled.html?t=%E5%B8%B8", true},
        {"127.0.0.1:8080/titled.html?t=%E5%B8%B8", "http://127.0.0.1:8080/titled.html?t=%E5%B8%B8", true},
        {"example.com", "http://example.com/", true},
        {"https://example.com/word", "https://example.com/word", true},
        {"about:blank", "about:blank", true},
        {"", "http://127.0.0.1:8080/faq.html", false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(WebViewController::isPageAddress(QString::fromUtf8(row.title), QUrl(QString::fromUtf8(row.page))),
                  row.dropped)
            << row.title << " on " << row.page;
    }

    // Through the engine: what it offers for a page without a title is
    // dropped, a page's own title with a colon is shown.
    cloud().addRoute("GET", QStringLiteral("titled.html"), [](const devcloud::CloudRequest &request) {
        const QString title = request.queryValue(QStringLiteral("t"));
        const QString head = title.isNull() ? QString() : QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
        return devcloud::CloudReply{200, "text/html; charset=utf-8",
                                    QStringLiteral("<html><head>%1</head><body>好水好茶</body></html>").arg(head).toUtf8(),
                                    {}};
    });
    struct Page
    {
        const char *query;
        const char *shown;
    };
    for (const Page &page : {Page{"?t=FAQ: 常见问题", "FAQ: 常见问题"}, Page{"?t=Sale:50% off", "Sale:50% off"},
                             Page{"", ""}}) {
        SCOPED_TRACE(page.query);
        QUrl address = cloud().baseUrl().resolved(QUrl(QStringLiteral("titled.html")));
        address.setQuery(QString::fromUtf8(page.query).mid(1));
        WebViewController *screen = showPage(address.toString(QUrl::FullyEncoded), QString());
        QWebEngineView *view = waitForView(screen);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitForLoad(view));
        // The engine has offered a title, the page's or its address.
        ASSERT_TRUE(waitUntil([view] { return !view->title().isEmpty(); }));
        processPostedEvents();
        EXPECT_EQ(screen->navigationItem()->title(), QString::fromUtf8(page.shown)) << view->title().toStdString();
        window.reset();
        processDeferredDeletes();
    }
}

TEST_F(WebPage, APageFromTheLoopbackServerLoadsOnceAndPaints)
{
    // Plain http: the stand-in serves no certificates on loopback.
    WebViewController *screen = showPage(pageAddress());
    QWebEngineView *view = waitForView(screen);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([view] { return view->title() == QStringLiteral("水壶"); }));
    // The title comes with the head; the text once the body has been read.
    EXPECT_TRUE(waitUntil([view] { return pageText(view) == QStringLiteral("好水好茶"); }));
    // Painted: the page's colour fills the lower part of the view.
    ASSERT_TRUE(waitUntil([view] {
        const QImage picture = view->grab().toImage();
        return picture.pixelColor(view->width() / 2, view->height() - 20) == pageColour;
    }));
    // Requested once; coming into view again does not reload it.
    window->hide();
    window->show();
    processPostedEvents();
    EXPECT_EQ(cloud().requestsTo(QStringLiteral("page.html")).size(), 1);
}

TEST_F(WebPage, OtherAddressesShowAnEmptyPage)
{
    QTemporaryDir folder;
    QFile local(folder.filePath(QStringLiteral("secret.html")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("<html><head><title>local</title></head><body>secret</body></html>");
    local.close();

    const QString addresses[] = {
        QUrl::fromLocalFile(local.fileName()).toString(),
        QStringLiteral("javascript:document.title='script';document.body.innerText='ran'"),
        QStringLiteral("这不是网址"),
        QString(),
    };
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        WebViewController *screen = showPage(address);
        QWebEngineView *view = waitForView(screen);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitForLoad(view));
        EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
        EXPECT_EQ(pageText(view), QString());
        EXPECT_FALSE(screen->lblLoadFailed()->isVisible()) << "a blank page, not one that failed";
        EXPECT_NE(view->title(), QStringLiteral("local"));
        EXPECT_NE(view->title(), QStringLiteral("script"));
    }
}

// Chromium's own error page is English ("This site can't be reached").
TEST_F(WebPage, APageThatCannotLoadSaysSoInChinese)
{
    // A loopback port bound for the whole test and never listening: it
    // refuses every connection, and no other test can take it meanwhile.
    QTcpSocket closed;
    ASSERT_TRUE(closed.bind(QHostAddress::LocalHost)) << closed.errorString().toStdString();
    const quint16 port = closed.localPort();
    WebViewController *screen = showPage(QStringLiteral("http://127.0.0.1:%1/page.html").arg(port));
    ASSERT_TRUE(waitUntil([screen] { return screen->lblLoadFailed()->isVisible(); }));
    EXPECT_EQ(screen->lblLoadFailed()->text(), QStringLiteral("网页无法打开，请检查网络后再试"));
    EXPECT_FALSE(screen->webView()->isVisible()) << "the engine's English page stays hidden";

    // A page that loads shows no message.
    WebViewController *loaded = showPage(pageAddress());
    ASSERT_TRUE(waitForLoad(waitForView(loaded)));
    EXPECT_TRUE(loaded->webView()->isVisible());
    EXPECT_FALSE(loaded->lblLoadFailed()->isVisible());
}

// A goods page leads on to its order page: back from the order page
// returns to the goods page, and only back from there leaves the screen.
TEST_F(WebPage, BackFromAPageTheUserWentOnToReturnsToThePageBefore)
{
    // The whole goods page is its buy link, so a click anywhere follows it.
    cloud().addRoute("GET", QStringLiteral("goods.html"), [](const devcloud::CloudRequest &) {
        return devcloud::CloudReply{200, "text/html; charset=utf-8",
                                    QStringLiteral("<html><head><title>养生壶</title></head><body style=\"margin:0\">"
                                                   "<a href=\"order.html\" style=\"display:block;height:100vh\">"
                                                   "立即购买</a></body></html>")
                                        .toUtf8(),
                                    {}};
    });
    cloud().addRoute("GET", QStringLiteral("order.html"), [](const devcloud::CloudRequest &) {
        return devcloud::CloudReply{200, "text/html; charset=utf-8",
                                    QStringLiteral("<html><head><title>确认订单</title></head><body>订单</body></html>").toUtf8(),
                                    {}};
    });
    WebViewController *screen = pushPage(cloud().baseUrl().resolved(QUrl(QStringLiteral("goods.html"))).toString());
    NavigationController *navigation = screen->navigationController();
    QWebEngineView *view = waitForView(screen);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([view] { return view->title() == QStringLiteral("养生壶"); }));
    ASSERT_TRUE(waitUntil([view] { return pageText(view) == QStringLiteral("立即购买"); }));
    ASSERT_TRUE(waitUntilInView(view));

    // The user follows the buy link to the order page.
    ASSERT_TRUE(followLink(view, QStringLiteral("order.html"), QStringLiteral("确认订单")));
    ASSERT_EQ(navigation->topViewController(), screen);

    QAbstractButton *back = backButton(navigation);
    ASSERT_NE(back, nullptr);
    // The page screen, gone should back leave it.
    const QPointer<QWebEngineView> page(view);
    click(back);
    EXPECT_TRUE(waitUntil([page] { return page && page->title() == QStringLiteral("养生壶"); })) << "back to the goods page";
    processPostedEvents();
    ASSERT_TRUE(page) << "the page screen stays";
    EXPECT_EQ(navigation->topViewController(), screen);

    click(back);
    EXPECT_NE(waitForTopScreen<PlaceholderViewController>(navigation), nullptr) << "back from the first page leaves";
}

// Pages of the service may move themselves on to another by script, without
// the user: at once, while they load; once loaded (the engine keeps an entry
// for them that its back skips); or each time the user comes back to them.
// However they do it, at most two clicks on back leave the page screen.
TEST_F(WebPage, BackLeavesAPageThatForwardsItself)
{
    const QUrl goods = cloud().pages().url(QStringLiteral("mall/3001.html"));
    // A landing page: the user follows its link (the whole page) the first
    // time; when come back to, it forwards by itself half a second later.
    cloud().addRoute("GET", QStringLiteral("landing.html"), [goods](const devcloud::CloudRequest &) {
        return devcloud::CloudReply{
            200, "text/html; charset=utf-8",
            QStringLiteral("<html><head><title>春季活动</title></head><body style=\"margin:0\">"
                           "<a href=\"%1\" style=\"display:block;height:100vh\">去看看</a><script>"
                           "var seen=sessionStorage.getItem(\"seen\");sessionStorage.setItem(\"seen\",\"1\");"
                           "addEventListener(\"pageshow\",function(event){if(seen||event.persisted)"
                           "setTimeout(function(){location.href=\"%1\";},500);});"
                           "</script></body></html>")
                .arg(goods.toString(QUrl::FullyEncoded))
                .toUtf8(),
            {}};
    });
    const QString goodsTitle = QStringLiteral("Tirro养生壶");
    struct Row
    {
        const char *name;
        QUrl address;
        bool followed; // the user follows the page's link the first time
    };
    const Row rows[] = {
        {"forwarding as it loads", cloud().pages().url(QStringLiteral("forward/at-once.html")), false},
        {"forwarding once loaded", cloud().pages().url(QStringLiteral("forward/after-load.html")), false},
        {"forwarding when come back to", cloud().baseUrl().resolved(QUrl(QStringLiteral("landing.html"))), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WebViewController *screen = pushPage(row.address.toString());
        NavigationController *navigation = screen->navigationController();
        ViewController *presenter = navigation->viewControllers().first();
        QWebEngineView *view = waitForView(screen);
        ASSERT_NE(view, nullptr);
        // The address of each page that finished loading.
        auto loaded = std::make_shared<QList<QUrl>>();
        QObject::connect(view, &QWebEngineView::loadFinished, view, [view, loaded] { loaded->append(view->url()); });
        const auto settledSince = [loaded, goods](qsizetype loads) {
            return loaded->size() > loads && loaded->last() == goods;
        };
        if (row.followed) {
            ASSERT_TRUE(waitUntil([view] { return view->title() == QStringLiteral("春季活动"); }));
            ASSERT_TRUE(waitUntilInView(view));
            ASSERT_TRUE(followLink(view, QStringLiteral("page/mall/3001.html"), goodsTitle));
        }
        ASSERT_TRUE(waitUntil([&] { return settledSince(0); })) << "forwarded to the goods page";

        QAbstractButton *back = backButton(navigation);
        ASSERT_NE(back, nullptr);
        const auto left = [navigation, presenter] { return navigation->topViewController() == presenter; };
        for (int clicks = 0; clicks < 2 && !left(); ++clicks) {
            const qsizetype loads = loaded->size();
            click(back);
            // The screen goes, or the page has gone back and forwarded again.
            waitUntil([&] {
                navigation->finishTransition();
                return left() || settledSince(loads);
            });
        }
        EXPECT_TRUE(left()) << "the page screen holds the user";
        window.reset();
        processDeferredDeletes();
    }
}

} // namespace
