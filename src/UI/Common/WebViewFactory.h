#pragma once

#include <QtPlugin>

class QUrl;
class QWidget;

// What the web engine's plugin offers the screens: a view that shows one
// page. Qt WebEngine (and the helper processes it starts) comes with the
// plugin, which WebEngineLoader loads when the first page opens, so that a
// run that shows no page never loads the engine.
class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;

    // A view, child of parent, that loads url.
    virtual QWidget *createWebView(const QUrl &url, QWidget *parent) = 0;
    // Takes view (made by createWebView) one page back in what it showed;
    // false when it shows its first page.
    virtual bool goBack(QWidget *view) = 0;
};

#define WebViewFactory_iid "org.kettle.WebViewFactory/1.1"
Q_DECLARE_INTERFACE(WebViewFactory, WebViewFactory_iid)
