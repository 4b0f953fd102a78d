#include "Service/BannerImage.h"

#include "Utils/Categories/ImageMabrel.h"

QImage BannerImage::image() const
{
    return m_image.isNull() ? ImageMabrel::mabrel_imageFromUrl(m_imageUrl) : m_image;
}
