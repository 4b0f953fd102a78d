#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;

// "Load earlier" at the top of a list, the desktop's pull-to-refresh: a
// button that starts a refresh (valueChanged), a spinner while one runs,
// and the reason when the last one failed. Whoever started it must end it:
// endRefreshing() on success, endRefreshingWithError() on failure,
// endRefreshingWithNotice() when it brought nothing.
class RefreshControl : public QWidget
{
    Q_OBJECT
public:
    explicit RefreshControl(const QString &title, QWidget *parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    // Shows the spinner (for a refresh the screen starts itself).
    void beginRefreshing();
    void endRefreshing();
    // Stops the spinner and shows why; the button tries again.
    void endRefreshingWithError(const QString &description);
    // Stops the spinner and shows notice, an outcome that is no failure
    // (nothing earlier to show, say).
    void endRefreshingWithNotice(const QString &notice);

    // Over a dark picture the button's title and the reason are white (the
    // style sheet's RefreshControl[onDark="true"]).
    void setOnDarkBackground(bool onDark);

    QPushButton *button() const { return m_button; }
    QLabel *statusLabel() const { return m_status; }

    QSize sizeHint() const override;

signals:
    // The user asked for a refresh; the control is refreshing.
    void valueChanged();
    // Refreshing began or ended (the size the control wants may change).
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void show(bool refreshing, const QString &status);

    QString m_title;
    bool m_refreshing = false;
    QPushButton *m_button;
    QLabel *m_status;
    QVariantAnimation *m_spin;
};
