#pragma once

class AdvertiseView;
class BannerImage;

// Told which banner the user tapped.
class AdvertiseViewDelegate
{
public:
    virtual ~AdvertiseViewDelegate() = default;
    virtual void advertiseViewSelectBannerImage(AdvertiseView *advertiseView, const BannerImage &bannerImage) = 0;
};
