#include "UI/Foundation/ToastView.h"

#include "UI/Foundation/AppWindow.h"

#include <QEvent>
#include <QTimer>

namespace {

QWidget *toastHostOf(QWidget *widget)
{
    if (AppWindow *window = AppWindow::of(widget))
        return window;
    return widget;
}

} // namespace

ToastView::ToastView(QWidget *host) : QLabel(host)
{
    setObjectName(QStringLiteral("toastView"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
}

ToastView *ToastView::showInView(QWidget *host, const QString &text)
{
    QWidget *over = toastHostOf(host);
    if (!over)
        return nullptr;
    if (ToastView *shown = visibleToast(over))
    {
        shown->hide();
        shown->deleteLater();
    }
    auto *toast = new ToastView(over);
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
    setGeometry((host->width() - width) / 2, host->height() - height - 60, width, height);
}

bool ToastView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}
