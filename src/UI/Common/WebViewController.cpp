#include "UI/Common/WebViewController.h"

#include "UI/Common/UIDefaultStyle.h"
#include "UI/Common/WebEngineLoader.h"
#include "UI/Common/WebViewFactory.h"
#include "UI/Foundation/NavigationController.h"

#include <QVBoxLayout>

WebViewController::WebViewController(QWidget *parent) : ViewController(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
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
    const QUrl url = pageUrlForString(m_urlString);
    const QUrl page = url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
    // Without the engine the screen stays empty, as for a page that fails.
    WebViewFactory *engine = WebEngineLoader::factory();
    m_webView = engine ? engine->createWebView(page, this) : new QWidget(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setAccessibleName(tr("网页"));
    m_layout->addWidget(m_webView);
}

void WebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}
