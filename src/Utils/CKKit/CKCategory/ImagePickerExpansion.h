#pragma once

#include <QString>
#include <QStringList>

// What the picture picker can offer on this machine: cameras come from the
// multimedia devices, the photo library is the user's pictures folder.
class ImagePickerExpansion
{
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    // NO for an empty media type ("public.image", "public.movie"); otherwise
    // whether the source offers it.
    static bool cameraSupportsMediaSourceType(const QString &mediaType, SourceType source);

private:
    static QStringList availableMediaTypes(SourceType source);
};
