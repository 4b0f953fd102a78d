#include "Plugins/WebEngine/WebEnginePlugin.h"

#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

WebEnginePlugin::WebEnginePlugin()
{
    // Read by the engine when it starts, with the first page, after this.
    const char *const flagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
    const QByteArray flags = qgetenv(flagsVariable);
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || flags.contains("--no-sandbox");
    if (sandboxOff && !flags.contains("--no-zygote"))
        qputenv(flagsVariable, flags.isEmpty() ? QByteArray("--no-zygote") : flags + " --no-zygote");
}

void WebEnginePlugin::startEngine()
{
    // The default profile is made with the engine's browser side.
    QWebEngineProfile::defaultProfile();
}

QWidget *WebEnginePlugin::createWebView(const QUrl &url, QWidget *parent)
{
    auto *view = new QWebEngineView(parent);
    view->load(url);
    return view;
}

bool WebEnginePlugin::goBack(QWidget *view)
{
    auto *page = qobject_cast<QWebEngineView *>(view);
    if (!page || !page->history()->canGoBack())
        return false;
    // The engine's back skips the pages that moved themselves on without
    // the user (a page that forwards by script once loaded); with only such
    // pages before, canGoBack() still says yes but back() goes nowhere. A
    // move shows at once: the history's index is the pending page's.
    const int index = page->history()->currentItemIndex();
    const QUrl url = page->url();
    page->back();
    return page->history()->currentItemIndex() != index || page->url() != url;
}
