/*
 * Returns the picture already set; only when it is null does it fall back to loading imageUrl.
 */
#include "Service/BannerImage.h"

#include "Utils/Categories/ImageMabrel.h"

Signal<QImage> BannerImage::rac_image() const
{
    return m_image.isNull() ? ImageMabrel::rac_imageFromUrl(m_imageUrl) : Signal<QImage>::value(m_image);
}
