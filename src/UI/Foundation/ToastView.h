#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

// A short message near the bottom of the window that goes by itself after
// three seconds and takes no touches: the kettles' event messages (a finished
// boil). A new message replaces the one shown, and an alert takes it away.
// It lies clear of the buttons of the screen that shows it: above those near
// the bottom when the window leaves room there. Plain text.
class ToastView : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kShownMs = 3000;

    // Shows text over host's window (or host when it is in none), clear of
    // host's buttons.
    static ToastView *showInView(QWidget *host, const QString &text);
    // The message shown over host's window, if any.
    static ToastView *visibleToast(const QWidget *host);
    // Takes the message shown over host's window away, if any.
    static void dismissInView(const QWidget *host);

private:
    ToastView(QWidget *over, QWidget *screen);
    void place();

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whose buttons it leaves clear (not those of a screen that slides away
    // beneath it).
    QPointer<QWidget> m_screen;
};
