#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Kit/ImageLoader.h"

#include <QWidget>

class ImageView;

// The base of a list's rows: a click on the row, or Enter or Space while it
// has the keyboard's focus (where a row takes it), is reported (tapped), and
// the row's picture loads through the image loader it is given into one
// image view,
// a new load ending the one before, so a row shown again for something else
// never gets the earlier picture.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit TableViewCell(ImageLoader loadImage, QWidget *parent = nullptr);

signals:
    void tapped();

protected:
    // Empties view and shows the picture at url when it comes.
    void loadImage(ImageView *view, const QString &url);
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ImageLoader m_loadImage;
    ScopedDisposable m_picture;
};
