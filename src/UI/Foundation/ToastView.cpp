#include "UI/Foundation/ToastView.h"

#include "UI/Foundation/AppWindow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>

namespace {

constexpr int kBottomMargin = 60;
constexpr int kButtonGap = 12;

QWidget *toastHostOf(QWidget *widget)
{
    if (AppWindow *window = AppWindow::of(widget))
        return window;
    return widget;
}

// Where the buttons of screen on screen lie in over.
QList<QRect> buttonAreas(const QWidget *screen, const QWidget *over)
{
    QList<QRect> areas;
    if (!screen)
        return areas;
    for (const QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            areas.append(QRect(button->mapTo(over, QPoint(0, 0)), button->size()));
    }
    return areas;
}

} // namespace

ToastView::ToastView(QWidget *over, QWidget *screen) : QLabel(over), m_screen(screen)
{
    setObjectName(QStringLiteral("toastView"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    over->installEventFilter(this);
}

ToastView *ToastView::showInView(QWidget *host, const QString &text)
{
    QWidget *over = toastHostOf(host);
    if (!over)
        return nullptr;
    dismissInView(over);
    auto *toast = new ToastView(over, host);
    toast->setText(text);
    toast->setAccessibleName(text);
    toast->place();
    toast->show();
    toast->raise();
    QTimer::singleShot(kShownMs, toast, &QObject::deleteLater);
    return toast;
}

ToastView *ToastView::visibleToast(const QWidget *host)
{
    const QWidget *over = toastHostOf(const_cast<QWidget *>(host));
    if (!over)
        return nullptr;
    for (ToastView *toast : over->findChildren<ToastView *>(Qt::FindDirectChildrenOnly)) {
        if (toast->isVisible())
            return toast;
    }
    return nullptr;
}

void ToastView::dismissInView(const QWidget *host)
{
    if (ToastView *shown = visibleToast(host)) {
        shown->hide();
        shown->deleteLater();
    }
}

void ToastView::place()
{
    QWidget *host = parentWidget();
    // As wide as the text on one line where the window leaves room: a
    // wrapping label offers a narrower width, which broke short messages
    // in the middle of a word ("文件" / "夹").
    setWordWrap(false);
    const int oneLine = sizeHint().width();
    setWordWrap(true);
    const int width = qMin(host->width() - 40, qMax(120, oneLine));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int bottomTop = host->height() - height - kBottomMargin;
    QRect area((host->width() - width) / 2, bottomTop, width, height);
    // Lifted above each button it would cover, as far as the window's middle:
    // where buttons go further up it stays at the bottom.
    const QList<QRect> buttons = buttonAreas(m_screen, host);
    for (auto covered = buttons.cbegin(); covered != buttons.cend();) {
        if (!covered->intersects(area)) {
            ++covered;
            continue;
        }
        area.moveTop(covered->top() - kButtonGap - height);
        if (area.top() < host->height() / 2) {
            area.moveTop(bottomTop);
            break;
        }
        covered = buttons.cbegin();
    }
    setGeometry(area);
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}
