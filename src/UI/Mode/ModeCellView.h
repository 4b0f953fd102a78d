#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/WorkMode.h"
#include "UI/Kit/ImageLoader.h"

#include <QWidget>

class QLabel;

// What a mode row of the mode lists shows: the mode's small icon (tag 10,
// rounded corners), its name (tag 20) and its short comment (tag 30). The
// icon loads through the image loader it is given; giving the view another mode drops
// a load still under way, so an icon never lands in the wrong row.
class ModeCellView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;

    explicit ModeCellView(ImageLoader images, QWidget *parent = nullptr);

    WorkModePtr mode() const { return m_mode; }
    void setMode(const WorkModePtr &mode);

private:
    ImageLoader m_images;
    WorkModePtr m_mode;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_comments;
    ScopedDisposable m_iconLoad;
};
