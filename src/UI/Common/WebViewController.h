#pragma once

#include "UI/Foundation/ViewController.h"

#include <QUrl>

class QLabel;
class WebViewFactory;
class QVBoxLayout;

// One web page that the REST service names by address (a goods page, a
// banner's page, a tip, a mode's purchase page), filling the screen under an
// opaque navigation bar. The presenter sets urlString and the title, then
// pushes the screen; a presenter that sets no title (a home banner's page)
// gets the page's own title, following the pages the user goes on to. The page is requested once, when the view loads; only
// http and https addresses load, anything else shows an empty page. A page
// that cannot load (no network, no server) gives way to a Chinese message
// (lblLoadFailed), never the engine's own English error page. The view comes
// from the web engine's plugin, loaded with the first page (WebEngineLoader);
// until it is ready the screen is empty.
class WebViewController : public ViewController
{
    Q_OBJECT
public:
    explicit WebViewController(QWidget *parent = nullptr);

    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }

    // The page's view (a QWebEngineView), once the view has loaded and the
    // web engine is ready (the first page of a run waits for its libraries);
    // nullptr before.
    QWidget *webView() const { return m_webView; }

    // The address the page of urlString loads from: an http or https URL
    // with a host; empty for anything else.
    static QUrl pageUrlForString(const QString &urlString);
    // Whether a title the engine gives is only the address of the page shown
    // (what it offers until the page names itself), not a name of its own.
    static bool isPageAddress(const QString &title, const QUrl &page);

    QLabel *lblLoadFailed() const { return m_lblLoadFailed; }

    // Back from a page the user went on to (a goods page's order page)
    // returns to the page before it; from the first page, or from a page
    // that the pages before forwarded to by themselves, the screen goes.
    bool goBackWithin() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private slots:
    void webViewDidFinishLoad(bool ok);
    void webViewTitleChanged(const QString &title);

private:
    // The page's view from the engine (nullptr: the engine could not load).
    void showPage(WebViewFactory *engine);

    QString m_urlString;
    QVBoxLayout *m_layout;
    QWidget *m_webView = nullptr;
    // What made m_webView; nullptr while loading or without the engine.
    WebViewFactory *m_engine = nullptr;
    QLabel *m_lblLoadFailed;
};
