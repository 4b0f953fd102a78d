#include "UI/Foundation/NavigationBar.h"

#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/UIDefaultStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {

// Both sides as wide, so that the title stays in the middle.
constexpr int kSideWidth = 72;
// Marks a bar button the bar itself hid because another item is shown.
constexpr char kHiddenByBar[] = "hiddenByNavigationBar";

QWidget *makeSlot(QWidget *parent, Qt::Alignment alignment)
{
    auto *slot = new QWidget(parent);
    slot->setFixedWidth(kSideWidth);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setAlignment(alignment | Qt::AlignVCenter);
    return slot;
}

// White reads at 4.5:1 on a colour up to a relative luminance of 0.18,
// the bar's dark title from 0.32 on; the middle goes to the nearer.
bool isLightColour(const QColor &colour)
{
    const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const qreal luminance = 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
                            + 0.0722 * channel(colour.blueF());
    return luminance > 0.25;
}

// A bar button's picture in one colour, its shape kept: the white pictures
// made for the dark bars turn the colour of the light bar's title.
QIcon tinted(const QIcon &icon, const QColor &colour)
{
    QIcon result;
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
        for (const QSize &size : icon.availableSizes(QIcon::Normal, state)) {
            QPixmap pixmap = icon.pixmap(size, 1.0, QIcon::Normal, state);
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), colour);
            painter.end();
            result.addPixmap(pixmap, QIcon::Normal, state);
        }
    }
    return result;
}

// The picture a bar button was given, kept while the bar shows it tinted.
constexpr char kOwnIcon[] = "barOwnIcon";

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
    tintButtons();
}

void NavigationBar::place(QWidget *slot, QWidget *widget)
{
    // What items shown before put there stays, hidden, until their item goes.
    for (QWidget *shown : slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (shown != widget && !shown->isHidden()) {
            shown->hide();
            shown->setProperty(kHiddenByBar, true);
        }
    }
    if (!widget)
        return;
    // A button its screen hid (a torch on a machine without one) stays
    // hidden; the bar's own back button, and a button the bar hid for
    // another item, come back.
    const bool hiddenByScreen = widget != m_back && widget->isHidden()
                                && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)
                                && !widget->property(kHiddenByBar).toBool();
    if (widget->parentWidget() != slot) {
        widget->setParent(slot);
        slot->layout()->addWidget(widget);
    }
    widget->setProperty(kHiddenByBar, false);
    if (!hiddenByScreen)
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
    // The picture's mean colour, its see-through parts counting as nothing
    // drawn: a translucent bar lies over a screen's own (dark) picture.
    const QImage mean = image.isNull() ? QImage()
                                       : image.toImage()
                                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColor colour = mean.isNull() ? QColor() : QColor::fromRgba(mean.pixel(0, 0));
    setLight(colour.isValid() && colour.alphaF() >= 0.5 && isLightColour(colour));
    update();
}

void NavigationBar::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    m_backgroundImage = QPixmap();
    setLight(color.isValid() && color.alphaF() >= 0.5 && isLightColour(color));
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

void NavigationBar::setLight(bool light)
{
    if (isLight() == light)
        return;
    setProperty("light", light);
    // The bar's own texts and those of the buttons it holds take the rule.
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.prepend(this);
    for (QWidget *widget : std::as_const(widgets)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
    tintButtons();
}

void NavigationBar::tintButtons()
{
    // The pictures turn dark with the texts (the light bar's title colour),
    // and back to their own on a dark bar.
    const QColor dark = UIDefaultStyle::designColours().value(QStringLiteral("textStrong"));
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        QVariant own = button->property(kOwnIcon);
        if (!own.isValid()) {
            if (button->icon().isNull() || !isLight())
                continue;
            own = QVariant::fromValue(button->icon());
            button->setProperty(kOwnIcon, own);
        }
        button->setIcon(isLight() ? tinted(own.value<QIcon>(), dark) : own.value<QIcon>());
    }
}
