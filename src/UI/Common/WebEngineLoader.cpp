#include "UI/Common/WebEngineLoader.h"

#include "Platform/LoadPlugin.h"
#include "UI/Common/WebViewFactory.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt's own (QtGui, exported): the context the windows' drawing contexts
// share with, which Qt::AA_ShareOpenGLContexts makes at start-up.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The engine draws pages with OpenGL in contexts shared with the windows'.
// Qt would make the shared context at start-up (Qt::AA_ShareOpenGLContexts),
// which loads the system's OpenGL driver (Mesa's software one: LLVM and some
// twenty more libraries) before the first frame; it is made here, before the
// engine's libraries load, by the same steps. Where OpenGL cannot be had (the
// offscreen platform without a display) the context stays invalid, as Qt's
// own would: the engine then draws in software, and it needs the context
// set all the same.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

WebViewFactory *WebEngineLoader::factory()
{
    // Main thread only, as every screen: no lock.
    static WebViewFactory *const loaded = [] {
        shareOpenGLContexts();
        return loadPlugin<WebViewFactory>(QStringLiteral(KETTLE_WEB_ENGINE_PLUGIN), "web pages cannot be shown");
    }();
    return loaded;
}
