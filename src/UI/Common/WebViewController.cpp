#include "UI/Common/WebViewController.h"

#include "UI/Common/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineView>

WebViewController::WebViewController(QWidget *parent)
    : ViewController(parent), m_webView(new QWebEngineView(this)), m_lblLoadFailed(new QLabel(this))
{
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setAccessibleName(tr("网页"));
    m_lblLoadFailed->setObjectName(QStringLiteral("lblLoadFailed"));
    m_lblLoadFailed->setText(tr("网页无法打开，请检查网络后再试"));
    m_lblLoadFailed->setAlignment(Qt::AlignCenter);
    m_lblLoadFailed->setWordWrap(true);
    m_lblLoadFailed->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    layout->addWidget(m_lblLoadFailed);
    // Connected by name: the view is whatever page view the engine gives.
    connect(m_webView, SIGNAL(loadFinished(bool)), this, SLOT(webViewDidFinishLoad(bool)));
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
    const QUrl url = pageUrlForString(m_urlString);
    m_webView->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

void WebViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}
