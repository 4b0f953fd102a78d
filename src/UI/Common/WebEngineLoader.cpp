#include "UI/Common/WebEngineLoader.h"

#include "Platform/LoadPlugin.h"
#include "Platform/PluginFile.h"
#include "UI/Common/WebViewFactory.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <utility>
#include <vector>

// Qt's own (QtGui, exported): the context the windows' drawing contexts
// share with, which Qt::AA_ShareOpenGLContexts makes at start-up.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The engine draws pages with OpenGL in contexts shared with the windows'.
// Qt would make the shared context at start-up (Qt::AA_ShareOpenGLContexts),
// which loads the system's OpenGL driver (Mesa's software one: LLVM and some
// twenty more libraries) before the first frame; it is made here, before the
// engine's libraries load (they check for it as they load), by the same
// steps. Where OpenGL cannot be had (the offscreen platform without a
// display) the context stays invalid, as Qt's own would: the engine then
// draws in software, and it needs the context set all the same.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

struct EngineLoad
{
    enum class State { NotStarted, Loading, Loaded };
    State state = State::NotStarted;
    WebViewFactory *factory = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void(WebViewFactory *)>>> waiting;
};

// Main thread only, as every screen: no lock.
EngineLoad &engineLoad()
{
    static EngineLoad load;
    return load;
}

// Looked up with the first page, not at start-up.
const QString &webEnginePlugin()
{
    static const QString file = PluginFile::locate(QStringLiteral("webengineplugin"));
    return file;
}

// The main thread's part comes in steps, each on an event loop turn of its
// own, so that the window draws between them: the plugin's object and the
// engine's start once the libraries are in, then the first view (whoever
// waits).
void engineStarted()
{
    EngineLoad &load = engineLoad();
    load.state = EngineLoad::State::Loaded;
    for (auto &[context, ready] : std::exchange(load.waiting, {})) {
        if (context)
            ready(load.factory);
    }
}

void engineLibrariesLoaded()
{
    EngineLoad &load = engineLoad();
    load.factory = loadPlugin<WebViewFactory>(webEnginePlugin(), "web pages cannot be shown");
    if (load.factory)
        load.factory->startEngine();
    // A timer, not a posted event: posted events that come while posted
    // events are handled are handled in the same turn.
    QTimer::singleShot(0, QCoreApplication::instance(), &engineStarted);
}

} // namespace

void WebEngineLoader::whenReady(QObject *context, std::function<void(WebViewFactory *)> ready)
{
    EngineLoad &load = engineLoad();
    if (load.state == EngineLoad::State::Loaded) {
        ready(load.factory);
        return;
    }
    load.waiting.emplace_back(context, std::move(ready));
    if (load.state == EngineLoad::State::Loading)
        return;
    load.state = EngineLoad::State::Loading;
    shareOpenGLContexts();
    // Mapped and relocated, every symbol bound now rather than at its first
    // call on the main thread; the library stays when this handle goes (Qt
    // unloads only when asked). A library that cannot load says why when
    // the main thread asks for the plugin.
    QThread *libraries = QThread::create([] {
        QLibrary library(webEnginePlugin());
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
        library.load();
    });
    libraries->setObjectName(QStringLiteral("WebEngineLoad"));
    QObject::connect(libraries, &QThread::finished, QCoreApplication::instance(), [libraries] {
        libraries->deleteLater();
        engineLibrariesLoaded();
    });
    libraries->start();
}
