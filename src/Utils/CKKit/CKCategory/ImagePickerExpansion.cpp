/*
 * Answers which picture sources are usable by asking the multimedia loader for camera positions
 * and by checking that the photo folder exists. Each query works its answer out again; nothing is
 * kept here between calls.
 */
#include "Utils/CKKit/CKCategory/ImagePickerExpansion.h"

#include "Platform/AppSettings.h"
#include "Platform/Multimedia.h"
#include "Platform/MultimediaLoader.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QList<Camera::Position> cameras()
{
    Multimedia *multimedia = MultimediaLoader::instance();
    // Without a multimedia instance there are no cameras, so every camera query answers false.
    return multimedia ? multimedia->cameras() : QList<Camera::Position>();
}

} // namespace

bool ImagePickerExpansion::isCameraAvailable()
{
    return !cameras().isEmpty();
}

bool ImagePickerExpansion::isRearCameraAvailable()
{
    return cameras().contains(Camera::Position::Back);
}

bool ImagePickerExpansion::isFrontCameraAvailable()
{
    return cameras().contains(Camera::Position::Front);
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
    // An empty setting falls back to the pictures location.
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
    // Any source but Camera, SavedPhotosAlbum included, depends on the photo folder existing.
    const bool available = source == SourceType::Camera ? isCameraAvailable() : isPhotoLibraryAvailable();
    if (!available)
        return {};
    // An available source offers both the image and the movie type.
    return {QStringLiteral("public.image"), QStringLiteral("public.movie")};
}
