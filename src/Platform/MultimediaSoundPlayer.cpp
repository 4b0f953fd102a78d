#include "Platform/MultimediaSoundPlayer.h"

#include "Platform/Multimedia.h"
#include "Platform/MultimediaLoader.h"

#include <QCoreApplication>

MultimediaSoundPlayer::MultimediaSoundPlayer()
    : m_playing(std::make_shared<std::atomic<int>>(0))
{
}

void MultimediaSoundPlayer::play(const QString &resourcePath)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    ++*m_playing; // counted at once: from the call on, the sound is playing
    QMetaObject::invokeMethod(app, [app, resourcePath, playing = m_playing] {
        Multimedia *multimedia = MultimediaLoader::instance();
        if (!multimedia) {
            --*playing;
            return;
        }
        multimedia->playSound(resourcePath, app, [playing] { --*playing; });
    });
}
