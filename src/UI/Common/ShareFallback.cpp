#include "UI/Common/ShareFallback.h"

#include "UI/Foundation/ToastView.h"
#include "UI/Foundation/UIAlertViewEx.h"

#include <QClipboard>
#include <QGuiApplication>

ShareFallback::ShareFallback(QWidget *screen, const QString &text) : QObject(screen), m_screen(screen), m_text(text) {}

void ShareFallback::offerCopy(QWidget *screen, const QString &text)
{
    // Lives with the screen until the alert is answered.
    auto *fallback = new ShareFallback(screen, text);
    UIAlertViewEx::showWithTitleMessageDelegateButtonsAlertViewTag(
        std::nullopt, tr("您没有安装客户端，无法使用分享功能") + QLatin1Char('\n') + tr("要把分享内容拷贝到剪切板吗？"),
        fallback, 1, 0);
}

void ShareFallback::copyWithNotice(QWidget *screen, const QString &text, const QString &notice)
{
    QGuiApplication::clipboard()->setText(text);
    if (!screen)
        return;
    // Done at once: a message that goes by itself, no spinner.
    ToastView::showInView(screen, notice);
}

void ShareFallback::alertViewClickedButtonAtIndex(UIAlertView *, int buttonIndex)
{
    if (buttonIndex == 1)
        copyWithNotice(m_screen, m_text, tr("分享内容已拷贝到剪切板"));
    deleteLater();
}
