#pragma once

#include "Platform/Signal.h"
#include "UI/Foundation/OverlayView.h"

#include <QPointer>

class QLabel;
class QVariantAnimation;

// The progress overlay: a spinner, with an optional status text, in a dark
// box over a screen. It takes the screen's touches while it is shown, but
// covers only that screen: the navigation bar stays usable, so the user can
// leave. One per screen.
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
    // for as long as a subscription runs: every ending takes them back (a
    // value and completion, an error, a completion without a value, and the
    // subscription's disposal). The overlay is down before the subscriber
    // hears the ending. Subscribe on the main thread and deliver there.
    template<class T>
    static Signal<T> showWhileRunning(QWidget *screen, const Signal<T> &request, QWidget *submit = nullptr)
    {
        const QPointer<QWidget> screenRef(screen);
        const QPointer<QWidget> submitRef(submit);
        return Signal<T>([request, screenRef, submitRef](const Subscriber<T> &subscriber) {
            if (screenRef)
                show(screenRef);
            if (submitRef)
                submitRef->setEnabled(false);
            subscriber.add(Disposable([screenRef, submitRef] {
                if (screenRef)
                    dismiss(screenRef);
                if (submitRef)
                    submitRef->setEnabled(true);
            }));
            subscriber.add(request.subscribe([subscriber](const T &value) { subscriber.sendNext(value); },
                                             [subscriber](const Error &error) { subscriber.sendError(error); },
                                             [subscriber] { subscriber.sendCompleted(); }));
        });
    }

    QString status() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ProgressHUD(QWidget *screen);

    QLabel *m_status;
    QVariantAnimation *m_spin;
};
