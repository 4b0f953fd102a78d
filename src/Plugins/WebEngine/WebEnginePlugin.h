#pragma once

#include "UI/Common/WebViewFactory.h"

#include <QObject>

// The only code that links Qt WebEngine: a shared module that the
// application loads when it first shows a web page.
//
// Chromium keeps two "zygote" processes for the life of the engine, ready to
// start page renderers inside its sandbox. Where the sandbox is off (it is
// when running as root, QTWEBENGINE_DISABLE_SANDBOX), the engine is told to
// start each renderer directly instead, so that no engine process outlives
// the last page. With the sandbox on, the zygotes are what keeps pages
// confined, and they stay.
class WebEnginePlugin : public QObject, public WebViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebViewFactory_iid)
    Q_INTERFACES(WebViewFactory)
public:
    WebEnginePlugin();

    void startEngine() override;
    QWidget *createWebView(const QUrl &url, QWidget *parent) override;
    bool goBack(QWidget *view) override;
};
