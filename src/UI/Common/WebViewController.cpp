#include "UI/Common/WebViewController.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Common/WebEngineLoader.h"
#include "UI/Common/WebViewFactory.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"

#include <QLabel>
#include <QVBoxLayout>

WebViewController::WebViewController(QWidget *parent)
    : ViewController(parent), m_layout(new QVBoxLayout(this)), m_lblLoadFailed(new QLabel(this))
{
    m_lblLoadFailed->setObjectName(QStringLiteral("lblLoadFailed"));
    m_lblLoadFailed->setText(tr("网页无法打开，请检查网络后再试"));
    m_lblLoadFailed->setAlignment(Qt::AlignCenter);
    m_lblLoadFailed->setWordWrap(true);
    m_lblLoadFailed->hide();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_lblLoadFailed);
}

bool WebViewController::isPageAddress(const QString &title, const QUrl &page)
{
    // The engine writes the address for people: "http://" and a bare host's
    // trailing slash left out, escapes decoded. Read back the same way, it is
    // the page's address again; any other text ("FAQ: 常见问题") is not.
    if (title.isEmpty() || page.isEmpty())
        return false;
    const auto plain = [](const QUrl &url) {
        QUrl adjusted = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
        if (adjusted.path() == QLatin1String("/"))
            adjusted.setPath(QString());
        return adjusted;
    };
    return plain(QUrl::fromUserInput(title.trimmed())) == plain(page);
}

void WebViewController::webViewTitleChanged(const QString &title)
{
    // Until the page names itself the engine offers its address: no title.
    navigationItem()->setTitle(isPageAddress(title, m_webView->property("url").toUrl()) ? QString() : title);
}

void WebViewController::webViewDidFinishLoad(bool ok)
{
    m_webView->setVisible(ok);
    m_lblLoadFailed->setVisible(!ok);
}

QUrl WebViewController::pageUrlForString(const QString &urlString)
{
    const QUrl url(urlString.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

void WebViewController::viewDidLoad()
{
    // The first page of a run waits while the engine's libraries load.
    WebEngineLoader::whenReady(this, [this](WebViewFactory *engine) { showPage(engine); });
}

void WebViewController::showPage(WebViewFactory *engine)
{
    const QUrl url = pageUrlForString(m_urlString);
    const QUrl page = url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
    // Without the engine the screen says so, as for a page that fails.
    m_engine = engine;
    m_webView = engine ? engine->createWebView(page, this) : new QWidget(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setAccessibleName(tr("网页"));
    m_layout->insertWidget(0, m_webView);
    if (engine) {
        // Connected by name: the view is whatever page view the engine gives.
        connect(m_webView, SIGNAL(loadFinished(bool)), this, SLOT(webViewDidFinishLoad(bool)));
        if (navigationItem()->title().isEmpty())
            connect(m_webView, SIGNAL(titleChanged(QString)), this, SLOT(webViewTitleChanged(QString)));
    } else {
        webViewDidFinishLoad(false);
    }
}

bool WebViewController::goBackWithin()
{
    return m_engine && m_engine->goBack(m_webView);
}

void WebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}
