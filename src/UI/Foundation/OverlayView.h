#pragma once

#include <QPointer>
#include <QWidget>

// A layer laid over the whole of its parent (a window or a screen), following
// its size: the base of alerts, bottom sheets and the progress overlay. It
// takes every touch meant for what lies below; with dimming it darkens it.
//
// It owns the keyboard while it is shown: it takes the focus from what lies
// below (initialFocus), keeps Tab within itself, takes it back when anything
// below would get it (a form that puts the focus in a field after asking for
// an alert), lets no key through to its host, and when it goes hands the
// focus back to where it was. Focus within another overlay (an alert over a
// sheet) is left alone, so that two overlays never fight over it.
class OverlayView : public QWidget
{
    Q_OBJECT
public:
    // host: what to cover (none: the overlay is a window of its own).
    explicit OverlayView(QWidget *host, bool dimmed);
    ~OverlayView() override;

signals:
    // A press on the overlay outside its children.
    void backgroundTapped();

protected:
    // What gets the focus when the overlay shows: the overlay itself, which
    // takes the keys (a sheet moves it on to its first action once it is in
    // place; an alert gives it to its default button at once).
    virtual QWidget *initialFocus();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool holdsWidget(const QWidget *widget) const;
    // Takes the focus when it lies on the host below (or nowhere, when the
    // overlay shows).
    void keepFocus(QWidget *focused, bool showing);
    // Hands the focus back to where it was, when it still can take it.
    void returnFocus();

    bool m_dimmed;
    bool m_holdsFocus = false;
    QPointer<QWidget> m_focusBefore;
    // Taken from another overlay: where that one took it from, for when it
    // closes first (the progress overlay under an alert).
    QPointer<QWidget> m_focusBeforeThatOverlay;
    // Ended before the children go: deleting a focused child moves the focus,
    // and this object is no longer an overlay by then.
    QMetaObject::Connection m_focusWatch;
};
