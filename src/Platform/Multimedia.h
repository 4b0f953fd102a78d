#pragma once

#include "Platform/Camera.h"

#include <QList>
#include <QtPlugin>

#include <functional>
#include <memory>

class QImage;
class QObject;
class QString;
class QWidget;

// What the multimedia plugin offers: sounds and cameras. Qt Multimedia and
// the libraries below it (the media back end, PulseAudio, FFmpeg) come with
// the plugin, which MultimediaLoader loads when the first sound plays or a
// screen first asks for a camera, so that start-up maps none of them.
// The cameras' list on any thread (the screens ask on a thread of their
// own, since the first question loads the back end), the cameras on the main
// thread; a sound on its owner's thread.
class Multimedia
{
public:
    virtual ~Multimedia() = default;

    // Plays the sound at the resource path with a player of its own, a child
    // of owner; called on owner's thread, which runs an event loop. The
    // player goes away once the sound has ended or cannot be played; ended
    // is called then, from an event of owner's.
    virtual void playSound(const QString &resourcePath, QObject *owner, std::function<void()> ended) = 0;

    // Where the machine's cameras face; empty without a camera.
    virtual QList<Camera::Position> cameras() = 0;

    // The camera that faces away where there is one, else the default one;
    // each frame comes to frameArrived as a picture while it runs. Nullptr
    // without a camera.
    virtual std::unique_ptr<Camera> openScanCamera(std::function<void(const QImage &)> frameArrived) = 0;

    // A widget, child of parent, that shows a camera's picture.
    virtual QWidget *createPreview(QWidget *parent) = 0;

    // The default camera, shown in preview (made by createPreview), for
    // photos: readyChanged says whether a photo can be taken now, taken
    // receives each photo.
    virtual std::unique_ptr<Camera> openPhotoCamera(QWidget *preview, std::function<void(bool)> readyChanged,
                                                    std::function<void(const QImage &)> taken) = 0;
};

#define Multimedia_iid "org.kettle.Multimedia/1.0"
Q_DECLARE_INTERFACE(Multimedia, Multimedia_iid)
