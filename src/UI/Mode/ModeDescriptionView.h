#pragma once

#include "Platform/Disposable.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

// Shows a mode's description, HTML written by the service, as a closed
// document: nothing runs (no scripts) and nothing is fetched but pictures
// at http(s) addresses, which the image loader it is given brings without
// blocking (the text shows at once, each picture once it has come, scaled
// down to the view's width). Nothing else is fetched, neither from the
// network nor from files, and nothing at all without a loader: such a
// picture shows as missing. A link does not open by
// itself; linkActivated tells what was chosen.
class ModeDescriptionView : public QTextBrowser
{
    Q_OBJECT
public:
    // The widest a picture is shown, and how many one description may load.
    static constexpr int kMaxPictureWidth = 640;
    static constexpr int kMaxPictures = 16;

    explicit ModeDescriptionView(QWidget *parent = nullptr);
    ~ModeDescriptionView() override;

    // Where the pictures come from; set before the description.
    void setImageLoader(ImageLoader images) { m_images = std::move(images); }

    // Every resource the document asked for that is not loaded.
    QList<QUrl> refusedResources() const { return m_refused; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void pictureArrived(const QUrl &url, const QImage &image);

    ImageLoader m_images;
    QList<QUrl> m_refused;
    // The pictures asked for; each arrives in the document's resources.
    QSet<QUrl> m_requested;
    Disposable m_loads;
};
