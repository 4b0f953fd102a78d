#pragma once

#include "UI/Foundation/WeakDelegate.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

class UIGridTabBarDelegate;
class QAbstractButton;
class QPushButton;

// A grid of text items, itemNumInRow to a row of itemHeight points, with
// thin separators and a short thick bar under the chosen item. The bar is as
// high as its rows. The delegate (a QObject implementing
// UIGridTabBarDelegate) hears each choice by index.
class UIGridTabBar : public QWidget
{
    Q_OBJECT
public:
    static const QColor kLineColor;      // rgb(221, 220, 219)
    static const QColor kSelectionColor; // rgb(113, 158, 6)

    explicit UIGridTabBar(QWidget *parent = nullptr);

    template<DelegateFor<UIGridTabBarDelegate> T>
    void setTabBarDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }
    UIGridTabBarDelegate *tabBarDelegate() const { return m_delegate.get(); }

    qreal itemHeight() const { return m_itemHeight; }
    void setItemHeight(qreal height);
    unsigned itemNumInRow() const { return m_itemNumInRow; }
    // At least 1.
    void setItemNumInRow(unsigned count);

    // Appends one item per text and grows the bar to the rows they need.
    void addItems(const QStringList &texts);
    // Removes every item; the chosen index stays.
    void removeAllItems();
    // Item n, in the order of the texts given; its tag property is n.
    QPushButton *itemAt(int index) const { return m_buttons.value(index); }
    qsizetype count() const { return m_buttons.size(); }

    unsigned selectItemIndex() const { return m_selectItemIndex; }
    // As a tap on item index: the delegate hears of it. No such item: nothing.
    void setSelectItemIndex(unsigned index);
    // The choice of an item: it alone is marked selected, the bar moves under
    // it, the delegate hears its index.
    void btnClick(QAbstractButton *item);

    // Geometry, in points, for count items, perRow to a row of height h, on a
    // bar of the given width.
    static int rowsFor(qsizetype count, unsigned perRow);
    static qreal heightFor(qsizetype count, unsigned perRow, qreal h);
    static QRectF itemFrame(int index, unsigned perRow, qreal btnWidth, qreal h);
    // A line under each row across the bar, and one right of each item but
    // the last column's.
    static QList<QLineF> separatorLines(qsizetype count, unsigned perRow, qreal btnWidth, qreal h, qreal width);
    // The 32-point bar 10 points above the chosen item's bottom line; none
    // when index names no item.
    static std::optional<QLineF> selectionBar(unsigned index, qsizetype count, unsigned perRow, qreal btnWidth,
                                              qreal h);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal btnWidth() const;
    void layoutItems();

    WeakDelegate<UIGridTabBarDelegate> m_delegate;
    QList<QPushButton *> m_buttons;
    qreal m_itemHeight = 40;
    unsigned m_itemNumInRow = 4;
    unsigned m_selectItemIndex = 0;
};
