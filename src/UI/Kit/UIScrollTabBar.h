#pragma once

#include "UI/Foundation/WeakDelegate.h"

#include <QList>
#include <QRectF>
#include <QScrollArea>
#include <QStringList>

class UIScrollTabBarDelegate;
class QAbstractButton;
class QLabel;
class QPushButton;
class QPropertyAnimation;

// One row of text tabs sharing the bar's width equally, with a small marker
// under the chosen tab. The delegate (a QObject implementing
// UIScrollTabBarDelegate) hears each choice by index. A tab is never
// narrower than its widest title: so many tabs that they would be make the
// row wider than the bar, and it scrolls (mouse wheel, or sideways).
class UIScrollTabBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit UIScrollTabBar(QWidget *parent = nullptr);

    template<DelegateFor<UIScrollTabBarDelegate> T>
    void setTabBarDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }
    UIScrollTabBarDelegate *tabBarDelegate() const { return m_delegate.get(); }

    // Appends one tab per text (a bar is filled once).
    void addItems(const QStringList &texts);
    // Tab n, in the order of the texts given; its tag property is n.
    QPushButton *itemAt(int index) const { return m_buttons.value(index); }
    qsizetype count() const { return m_buttons.size(); }

    unsigned selectItemIndex() const { return m_selectItemIndex; }
    // As a tap on tab index: the delegate hears of it. No such tab: nothing.
    void setSelectItemIndex(unsigned index);
    // The choice of a tab: the row scrolls forward to a tab boundary, the
    // marker moves under the tab, the delegate hears its index.
    void btnClick(QAbstractButton *tab);

    // How many tabs a user of the bar means to be seen at once; the bar
    // keeps it for them and lays out by its own width alone.
    unsigned visualItemNum() const { return m_visualItemNum; }
    void setVisualItemNum(unsigned visualItemNum) { m_visualItemNum = visualItemNum; }

    // The marker; none before the first choice.
    QLabel *marker() const { return m_marker; }
    qreal btnWidth() const { return m_btnWidth; }

    // Geometry, in points.
    // The bar's width shared by count tabs, but at least minimum.
    static qreal buttonWidthFor(qreal width, qsizetype count, qreal minimum = 0);
    static QRectF tabFrame(int index, qreal btnWidth, qreal height);
    // The marker's frame within its tab: 9 by 6, centred at the bottom.
    static QRectF markerFrame(qreal btnWidth, qreal height);
    // The scroll offset a choice moves to: the offset itself on a tab
    // boundary, else the next boundary.
    static int nextTabBoundary(int offset, qreal btnWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void layoutTabs();

    WeakDelegate<UIScrollTabBarDelegate> m_delegate;
    QWidget *m_content;
    QList<QPushButton *> m_buttons;
    QLabel *m_marker = nullptr;
    QPropertyAnimation *m_scroll;
    unsigned m_selectItemIndex = 0;
    unsigned m_visualItemNum = 0;
    qreal m_btnWidth = 0;
};
