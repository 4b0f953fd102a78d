#pragma once

#include "Platform/Multimedia.h"

#include <QObject>

// The only code that links Qt Multimedia: a shared module that the
// application loads with the first sound or the first screen that asks for a
// camera (Platform/MultimediaLoader).
class MultimediaPlugin : public QObject, public Multimedia
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID Multimedia_iid)
    Q_INTERFACES(Multimedia)
public:
    void playSound(const QString &resourcePath, QObject *owner, std::function<void()> ended) override;
    QList<Camera::Position> cameras() override;
    std::unique_ptr<Camera> openScanCamera(std::function<void(const QImage &)> frameArrived) override;
    QWidget *createPreview(QWidget *parent) override;
    std::unique_ptr<Camera> openPhotoCamera(QWidget *preview, std::function<void(bool)> readyChanged,
                                            std::function<void(const QImage &)> taken) override;
};
