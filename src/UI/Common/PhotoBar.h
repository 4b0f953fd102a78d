#pragma once

#include <QWidget>

class QPushButton;

// The bar along the bottom of the camera and crop screens: a text button on
// the left (the way back) and one on the right (the way on), white on the
// screens' black.
class PhotoBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    PhotoBar(const QString &leftTitle, const QString &rightTitle, QWidget *parent = nullptr);

    QPushButton *leftButton() const { return m_left; }
    QPushButton *rightButton() const { return m_right; }

private:
    QPushButton *m_left;
    QPushButton *m_right;
};
