#pragma once

#include "UI/Kit/CKSegmentHelper.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class PopoverTableViewCell;
class QScrollArea;
class QPushButton;

// A compact single-choice list of titles that hangs from an anchor point in
// a dark popover with an arrow on its top edge, a check mark on the chosen
// row. Rows are 44 points high; the list is as high as its rows up to the
// greatest height given, and scrolls beyond it. A tap on a row chooses it
// and closes the popover; a tap anywhere else (on the transparent cancel
// layer over the host view) or Esc closes it and chooses nothing. It takes
// the keyboard when it opens: a ring marks the chosen row (the first when
// none is), up and down (and Tab) move it over the rows, and Enter chooses
// the row it marks.
//
// Rows are told apart by their position alone: two rows of one title (two
// kettles of one name) each carry their own check mark.
//
// Made unshown and without a parent: whoever makes one either shows it,
// which hands it to the host view until it is closed (it is destroyed
// then), or deletes it. Main thread only.
class PopoverView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kArrowHeight = 8;
    static constexpr int kArrowWidth = 16;
    static constexpr int kCornerRadius = 6;
    static constexpr int kHostMargin = 5;
    using DidSelectedBlock = std::function<void(int index)>;

    // size: the list's width and greatest height.
    static PopoverView *popoverViewMaxWithContentSizeTitles(const QSize &size, const QStringList &titles);
    PopoverView(const QSize &size, const QStringList &titles);
    ~PopoverView() override;

    QStringList titles() const { return m_titles; }
    int selectedIndex() const { return m_selectedIndex; }
    // Chooses a row, moves the check mark to it (none for a position outside
    // the list) and tells didSelectedBlock; the chosen row again does nothing.
    void setSelectedIndex(int selectedIndex);
    void setDidSelectedBlock(DidSelectedBlock block) { m_didSelectedBlock = std::move(block); }

    QScrollArea *tableView() const { return m_tableView; }
    QWidget *contentView() const { return m_contentView; }
    QSize contentSize() const { return m_contentSize; }
    QPushButton *cancelView() const;
    PopoverTableViewCell *cellForRow(int row) const;
    bool isShown() const { return m_shown; }
    // The row the keyboard marks (-1: none, in a list without rows).
    int highlightedRow() const { return m_highlightedRow; }

    // Shows the popover in view, its arrow's tip at anchor (view's
    // coordinates) and its body below, within the view's sides.
    void showAtAnchorPointInViewAnimated(const QPoint &anchor, QWidget *view, bool animated);
    // Closes the popover (animated); it is destroyed afterwards.
    void acionDismiss();
    void dismissAnimated(bool animated);

    // min(greatest height, 44 × rows).
    static int contentHeightForRowCount(int rows, int maxHeight);
    // Where the popover (body of size content and the arrow above it) lies
    // in a host of size host, the arrow's tip at anchor; and where the tip
    // lies along the popover's top edge.
    static QRect frameForAnchor(const QPoint &anchor, const QSize &content, const QSize &host);
    static int arrowTipX(const QPoint &anchor, const QRect &frame);

signals:
    // After each closing, before the popover is destroyed.
    void dismissed(PopoverView *popover);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void segementHelperAddItem(int row);
    void tableViewDidSelectRow(int row);
    void highlightRow(int row);
    // The mark moved by step rows, stopping at the ends.
    void moveHighlight(int step);
    void finishDismissal();

    QStringList m_titles;
    int m_selectedIndex = 0;
    DidSelectedBlock m_didSelectedBlock;
    QSize m_contentSize;
    QWidget *m_contentView;
    QScrollArea *m_tableView;
    QList<PopoverTableViewCell *> m_cells;
    int m_highlightedRow = -1;
    CKSegmentHelper m_segHelper;
    QList<QObject *> m_segmentItems;
    QPointer<QPushButton> m_cancelView;
    QPointer<QWidget> m_host;
    int m_arrowTipX = 0;
    bool m_shown = false;
    bool m_dismissing = false;
};
