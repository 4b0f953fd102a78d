#pragma once

#include "Platform/Disposable.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>
#include <QWidget>

#include <memory>

class User;

// The user's avatar: the picture cut to a circle (aspect-filled), with a
// border of 3 points in rgb(105, 105, 105), white while it has the
// keyboard's focus. A click announces tapped(), so the screens offer a new
// picture. Without a picture only the border shows.
class FigureImageView : public QWidget
{
    Q_OBJECT
public:
    explicit FigureImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // Where the users' pictures come from; set by the screen right after
    // its form is built, before showFigureOfUser.
    void setImageLoader(ImageLoader images) { m_images = std::move(images); }

    // Shows "default_figure", then the picture at the user's figureUrl once
    // it has loaded. Answers the load, for the screen to hold.
    [[nodiscard]] Disposable showFigureOfUser(const std::shared_ptr<User> &user);
    // Uploads image as the user's avatar with the progress overlay over
    // screen; shows it once the service took it, else says it failed.
    [[nodiscard]] Disposable uploadFigure(QWidget *screen, const std::shared_ptr<User> &user, const QImage &image);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_image;
    ImageLoader m_images;
};
