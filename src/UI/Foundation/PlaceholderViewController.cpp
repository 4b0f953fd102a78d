/*
 * A screen showing its title with a notice beneath, centred between two stretches; the same title
 * goes to its navigation item for the bar.
 */
#include "UI/Foundation/PlaceholderViewController.h"

#include "UI/Foundation/NavigationItem.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString &title, QWidget *parent)
    : ViewController(parent), m_notice(new QLabel(this))
{
    // Every placeholder has this object name, so the navigation controller counts two of them as
    // one scene while one slides in, whatever their titles.
    setObjectName(QStringLiteral("placeholder"));
    navigationItem()->setTitle(title);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    m_notice->setObjectName(QStringLiteral("placeholderNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setText(tr("此页面即将推出"));
    auto *layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the heading and notice centred vertically.
    layout->addStretch();
    layout->addWidget(heading);
    layout->addWidget(m_notice);
    layout->addStretch();
}
