#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class PickerViewDataSource;
class QVariantAnimation;

// A wheel of one or more columns side by side, centred in the view; each
// column rests on one row, shown in the band across the middle. The user
// turns a column by dragging it (it snaps to the nearest row), with the mouse
// wheel over it, by clicking a row above or below the band, or with the
// arrow keys (up and down turn the column with the keyboard focus, left and
// right move the focus to the next column that has rows to choose from).
// Every row the user brings into the band is reported once through
// didSelectRowInComponent; moves made by the program are not. Keys the wheel
// does not use (Enter, Esc) go on to its parent.
class PickerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;

    explicit PickerView(QWidget *parent = nullptr);
    ~PickerView() override;

    // Not owned; reloads.
    void setDataSource(PickerViewDataSource *dataSource);
    // Reads the columns and rows again; a column keeps its row as far as the
    // new row count allows.
    void reloadAllComponents();
    void reloadComponent(int component);

    int numberOfComponents() const { return static_cast<int>(m_components.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 for a column without rows (or no such column).
    int selectedRowInComponent(int component) const;
    // Brought within the column's rows; not reported.
    void selectRowInComponentAnimated(int row, int component, bool animated);
    QString titleForRowForComponent(int row, int component) const;
    // Where a column lies in the view.
    QRect componentRect(int component) const;
    int focusedComponent() const { return m_focused; }

    QSize sizeHint() const override;

signals:
    void didSelectRowInComponent(int row, int component);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Component
    {
        int rows = 0;
        int selected = -1;
        // Where the rows are drawn, in points below their resting place:
        // what is left of a move still in motion, or the drag under way.
        qreal offset = 0;
        QPointer<QVariantAnimation> motion;
    };

    int componentAt(const QPoint &point) const;
    // A user's move of the column to row (brought within its rows), drawn
    // from where the rows are now; reported when the row changes.
    void userSelectRowInComponent(int row, int component);
    // Lets the column's rows glide from offset to their resting place.
    void settle(int component, qreal offset);
    bool isMovable(int component) const;
    void moveFocus(int step);
    void describe();

    PickerViewDataSource *m_dataSource = nullptr;
    QList<Component> m_components;
    int m_focused = 0;
    int m_wheelRemainder = 0;
    int m_dragComponent = -1;
    qreal m_dragStartY = 0;
    bool m_dragMoved = false;
};
