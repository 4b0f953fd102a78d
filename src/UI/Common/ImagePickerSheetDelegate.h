#pragma once

#include <QImage>

// Receives the picture the user took or chose, cropped square.
class ImagePickerSheetDelegate
{
public:
    virtual ~ImagePickerSheetDelegate() = default;
    virtual void didPickingImage(const QImage &image) = 0;
};
