#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// Sharing where the platform's own client is missing (no messenger runs on
// this desktop): the user is told so and offered the clipboard instead.
class ShareFallback
{
    Q_DECLARE_TR_FUNCTIONS(ShareFallback)
public:
    // Shows "您没有安装客户端，无法使用分享功能" with the offer to copy text;
    // confirming copies it and says so over screen.
    static void offerCopy(QWidget *screen, const QString &text);
    // Puts text on the clipboard and shows notice over screen for 3 seconds.
    static void copyWithNotice(QWidget *screen, const QString &text, const QString &notice);
};
