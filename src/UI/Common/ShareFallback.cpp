/*
 * Offers the clipboard when sharing cannot happen: offerCopy asks through a confirm alert, and
 * confirming runs copyWithNotice, which copies the text and shows a toast.
 */
#include "UI/Common/ShareFallback.h"

#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertViewEx.h"

#include <QClipboard>
#include <QGuiApplication>

void ShareFallback::offerCopy(QWidget *screen, const QString &text)
{
    // The two messages are joined by a newline into the alert's body; the alert has no title.
    UIAlertViewEx::confirm(
        std::nullopt, tr("您没有安装客户端，无法使用分享功能") + QLatin1Char('\n') + tr("要把分享内容拷贝到剪切板吗？"),
        screen, [screen, text] { copyWithNotice(screen, text, tr("分享内容已拷贝到剪切板")); });
}

void ShareFallback::copyWithNotice(QWidget *screen, const QString &text, const QString &notice)
{
    // The text is copied even when screen is null; only the toast is skipped.
    QGuiApplication::clipboard()->setText(text);
    if (!screen)
        return;
    // Done at once: a message that goes by itself, no spinner.
    ToastView::showInView(screen, notice);
}
