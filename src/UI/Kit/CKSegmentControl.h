#pragma once

#include "UI/Kit/CKSegmentHelper.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

// A row of segments of which one is selected, kept as a radio group of
// CKSegmentHelper. Titles in titleFont (14 points unless set), coloured by
// the style sheet for the normal and the selected state.
class CKSegmentControl : public QWidget
{
    Q_OBJECT
public:
    explicit CKSegmentControl(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    // Replaces the segments; none is selected.
    void setItems(const QStringList &items);

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);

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
    QList<QPushButton *> m_buttons;
    CKSegmentHelper m_helper;
};
