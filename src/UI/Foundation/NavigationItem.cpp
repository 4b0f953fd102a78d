/*
 * Holds one screen's title, title view and two bar buttons, owning each widget it is handed, and
 * emits changed after each real change so that a bar showing it can refresh.
 */
#include "UI/Foundation/NavigationItem.h"

#include "UI/Foundation/BundleImage.h"

#include <QToolButton>

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // The buttons may sit in a bar, which would not delete them.
    delete m_left.data();
    delete m_right.data();
    delete m_titleView.data();
}

void NavigationItem::setTitleView(QWidget *view)
{
    // The same view given again is kept; a new one deletes the old one, even while a bar shows it.
    if (m_titleView == view)
        return;
    delete m_titleView.data();
    m_titleView = view;
    emit changed();
}

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(QAbstractButton *button)
{
    replace(m_left, button);
}

void NavigationItem::setRightBarButtonItem(QAbstractButton *button)
{
    replace(m_right, button);
}

void NavigationItem::replace(QPointer<QAbstractButton> &slot, QAbstractButton *button)
{
    // The same button given again is kept and no signal goes out; a new one deletes the old.
    if (slot == button)
        return;
    delete slot.data();
    slot = button;
    emit changed();
}

QAbstractButton *NavigationItem::barButtonWithImage(const QString &imageName, const QString &accessibleName)
{
    // Made without a parent: nothing owns it until it is given to an item.
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("barButton"));
    button->setIcon(BundleImage::imageNamed(imageName));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
