/*
 * Lays out one row of the popover list. The title label and the check-mark label are placed by the
 * two static frame helpers on every resize. The bottom border line is kept by ViewLayer, and a
 * fill with a ring is painted only while the row is highlighted. A left-button press is accepted
 * so that the matching release comes back here, and clicked() fires only when that release lands
 * inside the row.
 */
#include "UI/Kit/PopoverTableViewCell.h"

#include "UI/Foundation/BundleImage.h"
#include "UI/Kit/ViewLayer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kGap = 5;
constexpr int kLineInset = 10;
const QColor kLineColor(255, 255, 255, 38); // white at alpha 0.15
const QColor kHighlightColor(255, 255, 255, 20);
// The keyboard's ring: white at alpha 0.7 is 7:1 on the popover's body.
const QColor kRowRingColor(255, 255, 255, 178);
constexpr int kRowRingWidth = 2;
} // namespace

PopoverTableViewCell::PopoverTableViewCell(QWidget *parent)
    : QWidget(parent), m_titleLabel(new QLabel(this)), m_checkmarkView(new QLabel(this))
{
    setObjectName(QStringLiteral("PopoverTableViewCell"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_checkmarkView->setObjectName(QStringLiteral("checkmarkView"));
    m_checkmarkView->setPixmap(BundleImage::imageNamed(QStringLiteral("kettle_check")));
    m_checkmarkView->setScaledContents(true);
    m_checkmarkView->resize(kCheckmarkSize, kCheckmarkSize);
    m_checkmarkView->hide();
    ViewLayer::setBorderLineInsets(this, QMargins(kLineInset, 0, kLineInset, 0));
    ViewLayer::setBorderLineColorForDirectionMask(this, kLineColor, ViewLayer::Bottom);
    setBottomLineShown(true);
}

void PopoverTableViewCell::setBottomLineShown(bool shown)
{
    ViewLayer::showBorderLineWithDirectionMask(this, shown ? ViewLayer::Bottom : 0);
}

bool PopoverTableViewCell::isBottomLineShown() const
{
    // True exactly when a direct child named CKBorderLine_ followed by the Bottom mask's number
    // exists, so this depends on the name ViewLayer gives its line widget, not on whether that
    // widget is visible.
    return findChild<QWidget *>(QStringLiteral("CKBorderLine_%1").arg(ViewLayer::Bottom),
                                Qt::FindDirectChildrenOnly)
           != nullptr;
}

QRect PopoverTableViewCell::checkmarkFrame(const QSize &content, const QSize &check)
{
    // Example: a 200 × 44 row and a 13 × 13 mark give x = 200 − 13 − 5 = 182 and y = floor(31 / 2)
    // = 15, so the mark occupies 182..195 across and 15..28 down.
    return {content.width() - check.width() - kGap, static_cast<int>(std::floor((content.height() - check.height()) / 2.0)), check.width(),
            check.height()};
}

QRect PopoverTableViewCell::titleFrame(const QSize &content, const QSize &check)
{
    // For the same 200 × 44 row: x = 13 + 5 = 18, width = 200 − 26 − 10 = 164, so the title spans
    // 18..182 and its margins mirror the mark's on both sides.
    return {check.width() + kGap, 0, content.width() - 2 * check.width() - 2 * kGap, content.height()};
}

void PopoverTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mark keeps the 13 × 13 size set in the constructor, so both frames are computed from
    // that fixed size.
    m_checkmarkView->setGeometry(checkmarkFrame(size(), m_checkmarkView->size()));
    m_titleLabel->setGeometry(titleFrame(size(), m_checkmarkView->size()));
    ViewLayer::layoutBorderLineIfNeeded(this);
}

void PopoverTableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void PopoverTableViewCell::paintEvent(QPaintEvent *)
{
    // An unhighlighted row paints nothing, and its translucent background lets the popover's body
    // show through.
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kHighlightColor);
    // The 2-point pen is centred on the path, so an inset of 2 puts the stroke 1 to 3 points in
    // from each edge, fully inside the row.
    const qreal inset = kRowRingWidth / 2.0 + 1;
    painter.setPen(QPen(kRowRingColor, kRowRingWidth));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void PopoverTableViewCell::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PopoverTableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and released outside emits nothing, which lets the user
    // back out of a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
