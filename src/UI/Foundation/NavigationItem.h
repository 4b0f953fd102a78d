#pragma once

#include <QObject>
#include <QPointer>
#include <QAbstractButton>
#include <QString>
#include <QWidget>


// What a navigation bar shows for one screen: a title and the left and right
// bar buttons. The item owns the buttons it is given; the bar shows them
// while the screen is on top.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // A view shown in place of the title text (none: the title); owned.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    // Replaces the left button (none: the bar's back button on a pushed screen).
    QAbstractButton *leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(QAbstractButton *button);
    QAbstractButton *rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(QAbstractButton *button);

    // A plain bar button showing a bundle picture; accessibleName names it.
    static QAbstractButton *barButtonWithImage(const QString &imageName, const QString &accessibleName);

signals:
    void changed();

private:
    void replace(QPointer<QAbstractButton> &slot, QAbstractButton *button);

    QString m_title;
    QPointer<QAbstractButton> m_left;
    QPointer<QAbstractButton> m_right;
    QPointer<QWidget> m_titleView;
};
