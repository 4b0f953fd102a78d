#include "UI/Mode/ModeDescriptionView.h"

#include "UI/Foundation/Lifetime.h"
#include "UI/Kit/FocusRing.h"

#include <QTextDocument>

ModeDescriptionView::ModeDescriptionView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // The keys scroll the text and walk its links.
    new FocusRing(this);
}

ModeDescriptionView::~ModeDescriptionView()
{
    m_loads.dispose();
}

QVariant ModeDescriptionView::loadResource(int type, const QUrl &name)
{
    const bool web = name.scheme() == QLatin1String("http") || name.scheme() == QLatin1String("https");
    if (type != QTextDocument::ImageResource || !web || name.host().isEmpty() || !m_images) {
        m_refused.append(name);
        return QVariant();
    }
    // Asked for again while it loads (or after it failed to): nothing, and
    // no second request.
    if (m_requested.contains(name))
        return QVariant();
    if (m_requested.size() >= kMaxPictures) {
        m_refused.append(name);
        return QVariant();
    }
    m_requested.insert(name);
    m_loads.add(subscribeWhileAlive(this, m_images(name.toString()),
                                    [this, name](const QImage &image) { pictureArrived(name, image); }));
    return QVariant();
}

void ModeDescriptionView::pictureArrived(const QUrl &url, const QImage &image)
{
    if (image.isNull())
        return;
    const int width = qMin(kMaxPictureWidth, qMax(1, viewport()->width()));
    const QImage shown = image.width() > width ? image.scaledToWidth(width, Qt::SmoothTransformation) : image;
    document()->addResource(QTextDocument::ImageResource, url, shown);
    // Lay the text out again around the picture.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}
