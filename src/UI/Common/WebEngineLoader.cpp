#include "UI/Common/WebEngineLoader.h"

#include "UI/Common/WebViewFactory.h"

#include <QDebug>
#include <QPluginLoader>

WebViewFactory *WebEngineLoader::factory()
{
    // Main thread only, as every screen: no lock.
    static WebViewFactory *const loaded = [] {
        QPluginLoader loader(QStringLiteral(KETTLE_WEB_ENGINE_PLUGIN));
        auto *factory = qobject_cast<WebViewFactory *>(loader.instance());
        if (!factory)
            qWarning() << "web pages cannot be shown:" << loader.errorString();
        return factory;
    }();
    return loaded;
}
