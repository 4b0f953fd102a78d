#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

// A thread of its own running a Qt event loop, for objects that need one
// (media players), and this object on it: their parent, and where jobs run
// one after the other. A job is handed over under a standard lock, which
// ThreadSanitizer sees; a bare event only wakes the thread.
class EventLoopThread : public QObject
{
public:
    // Starts the thread. This object is never destroyed: a job handed in at
    // exit still finds it (and is dropped). When the application object goes,
    // the objects on the thread are deleted there and the thread ends, before
    // the libraries they use are torn down by exit.
    static EventLoopThread *start(const QString &name);

    // From any thread; the job runs on this object's thread.
    void run(std::function<void()> job);

protected:
    void customEvent(QEvent *event) override;

private:
    EventLoopThread() = default;

    // Deletes this object's children on its thread and ends the thread.
    void stop();
    static void stopEvery();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
};
