#pragma once

#include "Platform/Signal.h"
#include "UI/Foundation/OverlayView.h"

#include <QPointer>

class QLabel;
class QVariantAnimation;

// The progress overlay: a spinner, with an optional status text, in a dark
// box over a screen. It takes the screen's touches while it is shown, but
// covers only that screen: the navigation bar stays usable, so the user can
// leave. The screen's keys stop with its touches: while the overlay is up it
// keeps the screen's keyboard focus (Enter in a field or Space on a button
// below does nothing) and hands it back when it goes. One per screen.
class ProgressHUD : public OverlayView
{
    Q_OBJECT
public:
    static void show(QWidget *screen);
    static void showWithStatus(QWidget *screen, const QString &status);
    static void dismiss(QWidget *screen);
    // The overlay shown over screen, if any.
    static ProgressHUD *of(const QWidget *screen);

    // request with the overlay over screen, and submit (if any) disabled,
    // for as long as a subscription runs: every ending lets them go (a
    // value and completion, an error, a completion without a value, and the
    // subscription's disposal). The overlay follows the flow, not one
    // request: a request started while it is up (the sign-in that a
    // registration's answer starts) holds it too, and it goes, submit coming
    // back as it was, when the last of them has ended. The overlay is down
    // before the subscriber hears the last ending. Subscribe on the main
    // thread and deliver there.
    template<class T>
    static Signal<T> showWhileRunning(QWidget *screen, const Signal<T> &request, QWidget *submit = nullptr)
    {
        const QPointer<QWidget> screenRef(screen);
        const QPointer<QWidget> submitRef(submit);
        return Signal<T>([request, screenRef, submitRef](const Subscriber<T> &subscriber) {
            subscriber.add(hold(screenRef, submitRef));
            subscriber.add(request.subscribe([subscriber](const T &value) { subscriber.sendNext(value); },
                                             [subscriber](const Error &error) { subscriber.sendError(error); },
                                             [subscriber] { subscriber.sendCompleted(); }));
        });
    }

    // One claim of running work on screen's overlay and on submit, until the
    // answer is disposed of: the overlay is shown while any claim on screen
    // lasts, and submit is disabled while any claim on it lasts, then back
    // to what it was before the first.
    static Disposable hold(QWidget *screen, QWidget *submit = nullptr);

    QString status() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ProgressHUD(QWidget *screen);

    QLabel *m_status;
    QVariantAnimation *m_spin;
};
