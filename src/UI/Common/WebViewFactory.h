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

    // Starts the engine's browser side (Chromium's threads, resources and
    // network service), which the first view would otherwise start as it
    // loads its page. Main thread only; later calls do nothing.
    virtual void startEngine() = 0;
    // A view, child of parent, that loads url.
    virtual QWidget *createWebView(const QUrl &url, QWidget *parent) = 0;
    // Takes view (made by createWebView) one page back in what it showed;
    // false when that does not move it: at its first page, or where every
    // page before moved itself on without the user (the engine skips those).
    virtual bool goBack(QWidget *view) = 0;
};

#define WebViewFactory_iid "org.kettle.WebViewFactory/1.1"
Q_DECLARE_INTERFACE(WebViewFactory, WebViewFactory_iid)
