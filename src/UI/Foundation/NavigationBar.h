#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class NavigationItem;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar on top of a navigation stack: the top screen's title (or its title view) in the middle,
// its bar buttons on the sides, and a back button ("nav_back") on a pushed
// screen that brings no left button of its own. Its background is drawn
// here: opaque ("nav_bg"), translucent (nothing: the screen shows through
// and starts under the bar), one colour, or a picture.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    // Shows item's title and buttons; backShown: a back button when the item
    // has no left button.
    void showItem(NavigationItem *item, bool backShown);

    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // A background picture stretched over the bar (null: none).
    void setBackgroundImage(const QPixmap &image);
    void setBackgroundColor(const QColor &color);
    // Whether what the bar draws behind its texts is light: its texts then
    // turn dark (the "light" property the style sheets read), since white
    // does not read on it; the bar buttons' pictures turn dark with them.
    bool isLight() const { return property("light").toBool(); }

    QLabel *titleLabel() const { return m_title; }
    QAbstractButton *backButton() const;

    QSize sizeHint() const override { return {320, kHeight}; }

signals:
    void backClicked();
    void translucencyChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place(QWidget *slot, QWidget *widget);
    void refresh();
    void setLight(bool light);
    void tintButtons();

    QWidget *m_leftSlot;
    QWidget *m_rightSlot;
    QLabel *m_title;
    QWidget *m_titleSlot;
    QToolButton *m_back;
    QPointer<NavigationItem> m_item;
    QMetaObject::Connection m_itemConnection;
    bool m_backShown = false;
    bool m_translucent = false;
    QPixmap m_backgroundImage;
    QColor m_backgroundColor;
};
