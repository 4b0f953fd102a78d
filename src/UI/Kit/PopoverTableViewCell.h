#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

// A row of the popover list: the title centred in white, a 13 × 13 check
// mark ("kettle_check") at the right, hidden at first, and a faint line
// along the bottom, 10 points in from each side. No highlight on selection;
// where the keyboard is, a faint one inside a white ring. A click on the row is clicked().
class PopoverTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCheckmarkSize = 13;

    explicit PopoverTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *checkmarkView() const { return m_checkmarkView; }
    // Whether the bottom line is drawn (every row but the last).
    void setBottomLineShown(bool shown);
    bool isBottomLineShown() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Where the check mark (of size check) and the title lie in a row of
    // size content: the mark 5 points in from the right, centred in height;
    // the title between margins as wide as the mark and its gap, so that it
    // is centred in the row.
    static QRect checkmarkFrame(const QSize &content, const QSize &check);
    static QRect titleFrame(const QSize &content, const QSize &check);

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLabel *m_checkmarkView;
    bool m_highlighted = false;
};
