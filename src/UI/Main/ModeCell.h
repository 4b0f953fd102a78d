#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/WorkMode.h"
#include "UI/Kit/ImageLoader.h"

#include <QWidget>

class ImageView;
class QLabel;

// One item of the home screen's mode grid, with rounded corners. As a mode
// cell ("ModeCell"): the mode's picture (tag 10, through the image loader), the preferred-mode mark
// (20), its name (30) and the removal mark (40). As the more cell
// ("MoreCell"): one label (tag 20). Cells are reused: a picture still
// loading for the mode shown before is dropped.
class ModeCell : public QWidget
{
    Q_OBJECT
public:
    explicit ModeCell(ImageLoader loadImage, QWidget *parent = nullptr);

    void setMode(const WorkModePtr &mode, bool preferred, bool removable);
    void setMoreText(const QString &text);

    WorkModePtr mode() const { return m_mode; }
    bool isMoreCell() const { return !m_mode; }
    ImageView *pictureView() const { return m_picture; }
    QLabel *preferredMark() const { return m_preferredMark; }
    QLabel *lblName() const { return m_name; }
    QLabel *removalMark() const { return m_removalMark; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeMarks();
    // "ModeCell" or "MoreCell".
    void setIdentifier(const QString &identifier);

    ImageLoader m_loadImage;
    WorkModePtr m_mode;
    ImageView *m_picture;
    QLabel *m_preferredMark;
    QLabel *m_name;
    QLabel *m_removalMark;
    ScopedDisposable m_pictureLoad;
};
