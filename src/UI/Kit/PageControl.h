#pragma once

#include <QWidget>

// A row of dots, one per page, the current one highlighted, on a dark
// backing so that they show on any picture. A click on a dot makes its page
// the current one and announces it (currentPageClicked).
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    QSize sizeHint() const override;

    // The page whose dot lies under x in a control of that width (the dots
    // centred, each with half the gap on either side); -1 when none does.
    static int pageAtPosition(int x, int width, int pages);
    // Where a page's dot is drawn in a control of that size.
    static QRect dotRect(int page, const QSize &size, int pages);

signals:
    void currentPageClicked(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void describe();

    int m_pages = 0;
    int m_current = 0;
};
