#include "Platform/MultimediaSoundPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

void MultimediaSoundPlayer::play(const QString &resourcePath)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const QUrl source(QStringLiteral("qrc") + resourcePath);
    QMetaObject::invokeMethod(app, [app, source] {
        static QPointer<QMediaPlayer> player; // touched on the main thread only
        if (!player) {
            player = new QMediaPlayer(app);
            player->setAudioOutput(new QAudioOutput(player));
        }
        player->stop();
        player->setSource(source);
        player->play();
    });
}
