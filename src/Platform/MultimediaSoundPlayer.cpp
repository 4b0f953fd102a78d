#include "Platform/MultimediaSoundPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

MultimediaSoundPlayer::MultimediaSoundPlayer()
    : m_playing(std::make_shared<std::atomic<int>>(0))
{
}

void MultimediaSoundPlayer::play(const QString &resourcePath)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const QUrl source(QStringLiteral("qrc") + resourcePath);
    ++*m_playing; // counted at once: from the call on, the sound is playing
    QMetaObject::invokeMethod(app, [app, source, playing = m_playing] {
        auto *player = new QMediaPlayer(app);
        player->setAudioOutput(new QAudioOutput(player));
        // Deleted from an event of the application, not of the player (whose
        // signal is on its way out), and not by deleteLater, which a nested
        // event loop would hold back. An error and the invalid media it
        // leads to both end the sound; the player's own destroyed() never
        // comes out (it disconnects everything first).
        const auto ended = [app, playing, player = QPointer<QMediaPlayer>(player)] {
            QMetaObject::invokeMethod(
                app,
                [playing, player] {
                    if (!player)
                        return;
                    delete player.data();
                    --*playing;
                },
                Qt::QueuedConnection);
        };
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [ended](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                                 ended();
                         });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, ended);
        player->setSource(source);
        player->play();
    });
}
