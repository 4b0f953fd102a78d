/*
 * Allows one capture at a time: the constructor installs handle as Qt's message handler and keeps
 * the one it replaced, and the destructor puts that one back. The shared state lives in file-level
 * statics under one mutex.
 */
#include "support/LogCapture.h"

#include <QMutex>

#include <algorithm>

namespace {

QMutex mutex;
QString capturedCategory;
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;

} // namespace

LogCapture::LogCapture(const QString &category)
{
    QMutexLocker lock(&mutex);
    capturedCategory = category;
    capturedLines.clear();
    previousHandler = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&mutex);
    capturedCategory.clear();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex);
    return capturedLines;
}

bool LogCapture::contains(const QString &text) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString &line) { return line.contains(text); });
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous;
    {
        QMutexLocker lock(&mutex);
        // everyCategory matches every line, including lines with no category; otherwise the
        // category name must be equal.
        if (capturedCategory == LogCapture::everyCategory
            || (context.category && capturedCategory == QLatin1String(context.category)))
            capturedLines.append(message);
        previous = previousHandler;
    }
    // The previous handler is called after the lock is released, so a handler that logs again
    // cannot deadlock on the mutex.
    if (previous)
        previous(type, context, message);
}
