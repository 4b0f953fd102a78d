#pragma once

#include "UI/Foundation/OverlayView.h"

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

    QString status() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit ProgressHUD(QWidget *screen);

    QLabel *m_status;
    QVariantAnimation *m_spin;
};
