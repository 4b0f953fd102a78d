#pragma once

#include <QCoreApplication>
#include <QThread>

// The thread that draws the windows: the main thread of a GUI application.
// A call that blocks there freezes every window until it returns, so the
// blocking forms of slow operations assert in debug builds that they are not
// called on it (their asynchronous forms are for that thread).
class WindowThread
{
public:
    static bool isCurrent()
    {
        const QCoreApplication *application = QCoreApplication::instance();
        // By class name: the platform's core part does not link QtGui.
        return application && application->inherits("QGuiApplication")
               && QThread::currentThread() == application->thread();
    }
};
