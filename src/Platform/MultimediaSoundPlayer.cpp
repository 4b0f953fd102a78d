#include "Platform/MultimediaSoundPlayer.h"

#include "Platform/Multimedia.h"
#include "Platform/MultimediaLoader.h"

#include <QCoreApplication>
#include <QThread>

MultimediaSoundPlayer::MultimediaSoundPlayer()
    : m_playing(std::make_shared<std::atomic<int>>(0))
{
}

QObject *MultimediaSoundPlayer::playersParent()
{
    // Never destroyed: a sound asked for at exit still finds it.
    static QObject *const parent = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("Sounds"));
        auto *made = new QObject;
        made->moveToThread(thread);
        thread->start();
        return made;
    }();
    return parent;
}

void MultimediaSoundPlayer::play(const QString &resourcePath)
{
    if (!QCoreApplication::instance())
        return;
    ++*m_playing; // counted at once: from the call on, the sound is playing
    QObject *parent = playersParent();
    QMetaObject::invokeMethod(parent, [parent, resourcePath, playing = m_playing] {
        Multimedia *multimedia = MultimediaLoader::instance();
        if (!multimedia) {
            --*playing;
            return;
        }
        multimedia->playSound(resourcePath, parent, [playing] { --*playing; });
    });
}
