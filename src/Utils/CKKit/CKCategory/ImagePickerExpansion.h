#pragma once

#include <QString>
#include <QStringList>

// What the picture picker can offer on this machine: cameras come from the
// multimedia plugin (loaded by the first question about them), the photo
// library is a folder (photoLibraryFolder).
class ImagePickerExpansion
{
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    // The photo library: the PHOTO_ALBUM_DIR setting, or the user's pictures
    // folder when it is empty. Pictures are saved to it and picked from it.
    static QString photoLibraryFolder();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    // NO for an empty media type ("public.image", "public.movie"); otherwise
    // whether the source offers it.
    static bool cameraSupportsMediaSourceType(const QString &mediaType, SourceType source);

private:
    static QStringList availableMediaTypes(SourceType source);
};
