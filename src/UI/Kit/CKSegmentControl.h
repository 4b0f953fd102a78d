#pragma once

#include "UI/Kit/CKSegmentHelper.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

// A row of segments of which one is selected, kept as a radio group of
// CKSegmentHelper. Titles in titleFont (14 points unless set) and in the
// colour set for the normal or the selected state.
class CKSegmentControl : public QWidget
{
    Q_OBJECT
public:
    enum class State { Normal, Selected };

    explicit CKSegmentControl(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    // Replaces the segments; none is selected.
    void setItems(const QStringList &items);

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    void setTitleColorForState(const QColor &color, State state);

    // -1 while none is selected.
    int selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int index);

signals:
    // A segment chosen by the user.
    void valueChanged(int index);

private:
    void restyle(QPushButton *button) const;

    QStringList m_items;
    QFont m_titleFont;
    QColor m_normalColor{0x66, 0x66, 0x66};
    QColor m_selectedColor{Qt::white};
    QList<QPushButton *> m_buttons;
    CKSegmentHelper m_helper;
};
