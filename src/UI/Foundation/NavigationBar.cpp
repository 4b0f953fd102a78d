#include "UI/Foundation/NavigationBar.h"

#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// Both sides as wide, so that the title stays in the middle.
constexpr int kSideWidth = 72;

QWidget *makeSlot(QWidget *parent, Qt::Alignment alignment)
{
    auto *slot = new QWidget(parent);
    slot->setFixedWidth(kSideWidth);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setAlignment(alignment | Qt::AlignVCenter);
    return slot;
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_leftSlot(makeSlot(this, Qt::AlignLeft))
    , m_rightSlot(makeSlot(this, Qt::AlignRight))
    , m_title(new QLabel(this))
    , m_titleSlot(new QWidget(this))
    , m_back(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(kHeight);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_back->setObjectName(QStringLiteral("navigationBack"));
    m_back->setIcon(BundleImage::imageNamed(QStringLiteral("nav_back")));
    m_back->setIconSize(QSize(22, 22));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAccessibleName(tr("返回"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backClicked);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftSlot);
    layout->addWidget(m_title, 1);
    auto *titleLayout = new QHBoxLayout(m_titleSlot);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setAlignment(Qt::AlignCenter);
    m_titleSlot->hide();
    layout->addWidget(m_titleSlot, 1);
    layout->addWidget(m_rightSlot);
    setBackgroundImage(BundleImage::imageNamed(QStringLiteral("nav_bg")));
}

QAbstractButton *NavigationBar::backButton() const
{
    return m_back;
}

void NavigationBar::showItem(NavigationItem *item, bool backShown)
{
    disconnect(m_itemConnection);
    m_item = item;
    m_backShown = backShown;
    if (item)
        m_itemConnection = connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::refresh()
{
    m_title->setText(m_item ? m_item->title() : QString());
    QWidget *titleView = m_item ? m_item->titleView() : nullptr;
    m_title->setVisible(!titleView);
    m_titleSlot->setVisible(titleView);
    place(m_titleSlot, titleView);
    QAbstractButton *left = m_item ? m_item->leftBarButtonItem() : nullptr;
    place(m_leftSlot, left ? left : (m_backShown ? m_back : nullptr));
    place(m_rightSlot, m_item ? m_item->rightBarButtonItem() : nullptr);
}

void NavigationBar::place(QWidget *slot, QWidget *widget)
{
    // What items shown before put there stays, hidden, until their item goes.
    for (QWidget *shown : slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (shown != widget)
            shown->hide();
    }
    if (!widget)
        return;
    if (widget->parentWidget() != slot) {
        widget->setParent(slot);
        slot->layout()->addWidget(widget);
    }
    widget->show();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    emit translucencyChanged();
    update();
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    m_backgroundImage = image;
    m_backgroundColor = QColor();
    update();
}

void NavigationBar::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    m_backgroundImage = QPixmap();
    update();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backgroundImage.isNull())
        painter.drawPixmap(rect(), m_backgroundImage);
    else if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
}
