/*
 * A "load earlier" control that swaps a flat button for a hand-drawn turning ring while a refresh
 * runs, with a status line under it afterwards. Every change of state goes through the private
 * show(). It sets m_refreshing, hides the button while refreshing, shows the label only when it
 * has text, starts or stops the looping animation and emits stateChanged. A click calls
 * beginRefreshing() before emitting valueChanged, so listeners already see isRefreshing() true.
 * The animation only asks for repaints; paintEvent reads its current angle.
 */
#include "UI/Kit/RefreshControl.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

RefreshControl::RefreshControl(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_button(new QPushButton(title, this))
    , m_status(new QLabel(this))
    , m_spin(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("refreshControl"));
    m_button->setObjectName(QStringLiteral("btnRefresh"));
    m_button->setAccessibleName(title);
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_status->setObjectName(QStringLiteral("lblRefreshStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addWidget(m_status);

    // One turn, 0 to 360 degrees, every 900 ms; a loop count of -1 repeats until show() stops it.
    m_spin->setStartValue(0);
    m_spin->setEndValue(360);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_button, &QPushButton::clicked, this, [this] {
        beginRefreshing();
        emit valueChanged();
    });
}

void RefreshControl::setOnDarkBackground(bool onDark)
{
    setProperty("onDark", onDark);
    // A property the sheet reads counts once the widgets are polished again.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_button), static_cast<QWidget *>(m_status)}) {
        style()->unpolish(widget);
        style()->polish(widget);
    }
}

QSize RefreshControl::sizeHint() const
{
    // At least 36 pixels tall, so the 18-pixel ring has room while the button is hidden and the
    // label is empty.
    return QSize(QWidget::sizeHint().width(), std::max(36, QWidget::sizeHint().height()));
}

void RefreshControl::beginRefreshing()
{
    show(true, QString());
}

void RefreshControl::endRefreshing()
{
    show(false, QString());
}

void RefreshControl::endRefreshingWithError(const QString &description)
{
    // The description goes into a translated failure message, which show() puts in the label.
    show(false, tr("加载失败：%1").arg(description));
}

void RefreshControl::endRefreshingWithNotice(const QString &notice)
{
    show(false, notice);
}

void RefreshControl::show(bool refreshing, const QString &status)
{
    m_refreshing = refreshing;
    m_button->setVisible(!refreshing);
    m_status->setText(status);
    // An empty status hides the label, so beginRefreshing() and endRefreshing() clear any earlier
    // reason.
    m_status->setVisible(!status.isEmpty());
    if (refreshing)
        m_spin->start();
    else
        m_spin->stop();
    // Hiding the button or the label changes the size the layout should give the control.
    updateGeometry();
    update();
    emit stateChanged();
}

void RefreshControl::paintEvent(QPaintEvent *)
{
    if (!m_refreshing)
        return;
    // A ring with a gap, turning.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The spinner in the colour the sheet gives the reason.
    painter.setPen(QPen(m_status->palette().color(QPalette::WindowText), 2, Qt::SolidLine, Qt::RoundCap));
    // An 18-pixel square centred in the control.
    const QRectF ring(width() / 2.0 - 9, height() / 2.0 - 9, 18, 18);
    // drawArc counts in sixteenths of a degree, and negating the value turns the start clockwise
    // as the animation advances. At value 90 the start is -1440, the bottom. The 270-degree span
    // leaves a 90-degree gap.
    painter.drawArc(ring, -m_spin->currentValue().toInt() * 16, 270 * 16);
}
