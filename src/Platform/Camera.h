#pragma once

// A camera of the machine, as the multimedia plugin opens it
// (Multimedia::openScanCamera, Multimedia::openPhotoCamera). It is off until
// started; deleting it stops it.
class Camera
{
public:
    enum class Position { Unspecified, Back, Front };

    virtual ~Camera() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isTorchSupported() const = 0;
    virtual void setTorch(bool on) = 0;
    // Takes a photo; only a camera opened for photos takes one.
    virtual void takePhoto() = 0;
};
