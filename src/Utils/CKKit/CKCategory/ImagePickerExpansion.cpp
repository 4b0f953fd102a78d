#include "Utils/CKKit/CKCategory/ImagePickerExpansion.h"

#include "Platform/AppSettings.h"

#include <QCameraDevice>
#include <QDir>
#include <QMediaDevices>
#include <QStandardPaths>

namespace {

bool hasCamera(QCameraDevice::Position position)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    return std::any_of(cameras.begin(), cameras.end(),
                       [position](const QCameraDevice &camera) { return camera.position() == position; });
}

} // namespace

bool ImagePickerExpansion::isCameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

bool ImagePickerExpansion::isRearCameraAvailable()
{
    return hasCamera(QCameraDevice::BackFace);
}

bool ImagePickerExpansion::isFrontCameraAvailable()
{
    return hasCamera(QCameraDevice::FrontFace);
}

bool ImagePickerExpansion::doesCameraSupportTakingPhotos()
{
    return cameraSupportsMediaSourceType(QStringLiteral("public.image"), SourceType::Camera);
}

bool ImagePickerExpansion::isPhotoLibraryAvailable()
{
    return QDir(photoLibraryFolder()).exists();
}

QString ImagePickerExpansion::photoLibraryFolder()
{
    const QString configured = AppSettings::value(QStringLiteral("PHOTO_ALBUM_DIR"));
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : configured;
}

bool ImagePickerExpansion::canUserPickVideosFromPhotoLibrary()
{
    return cameraSupportsMediaSourceType(QStringLiteral("public.movie"), SourceType::PhotoLibrary);
}

bool ImagePickerExpansion::canUserPickPhotosFromPhotoLibrary()
{
    return cameraSupportsMediaSourceType(QStringLiteral("public.image"), SourceType::PhotoLibrary);
}

bool ImagePickerExpansion::cameraSupportsMediaSourceType(const QString &mediaType, SourceType source)
{
    return !mediaType.isEmpty() && availableMediaTypes(source).contains(mediaType);
}

QStringList ImagePickerExpansion::availableMediaTypes(SourceType source)
{
    const bool available = source == SourceType::Camera ? isCameraAvailable() : isPhotoLibraryAvailable();
    if (!available)
        return {};
    return {QStringLiteral("public.image"), QStringLiteral("public.movie")};
}
