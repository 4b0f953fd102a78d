#include "UI/Common/CameraQuestion.h"

#include "Platform/EventLoopThread.h"
#include "Platform/Multimedia.h"

namespace {

// The media back end keeps what it set up on the thread that first asked:
// the thread stays for the run, with its event loop.
EventLoopThread &camerasThread()
{
    static EventLoopThread *const thread = EventLoopThread::start(QStringLiteral("Cameras"));
    return *thread;
}

} // namespace

Signal<CameraQuestion::Answer> CameraQuestion::rac_cameras(CameraSource source)
{
    return Signal<Answer>([source = std::move(source)](const Subscriber<Answer> &subscriber) {
        camerasThread().run([source, subscriber] {
            Answer answer;
            answer.multimedia = source ? source() : nullptr;
            if (answer.multimedia)
                answer.cameras = answer.multimedia->cameras();
            subscriber.sendNext(answer);
            subscriber.sendCompleted();
        });
    });
}
