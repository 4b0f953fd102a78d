#pragma once

#include <QColor>
#include <QWidget>

// A ring over the edge of a widget while it holds the keyboard's focus, for
// what its content fills edge to edge (a scroll area, a row): a border of
// its own would move that content. The style sheet gives the colours: a
// 2-pixel line at the edge and, over pictures, a second one inside it in
// another colour, so that one of the two stands out whatever lies beneath;
// and the corners' radius, where what it rings is rounded.
class FocusRing : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color MEMBER m_color)
    Q_PROPERTY(QColor innerColor MEMBER m_innerColor)
    Q_PROPERTY(int radius MEMBER m_radius)
public:
    // Shown over `over` (the owner itself when null) while owner has the
    // focus, above whatever is laid into `over` meanwhile.
    explicit FocusRing(QWidget *owner, QWidget *over = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_owner;
    QColor m_color;
    QColor m_innerColor;
    int m_radius = 0;
};
