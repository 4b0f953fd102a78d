/*
 * Shows one mode-grid cell in either of two looks on the same widget: setMode fills in a mode's
 * picture, name and corner marks, and setMoreText hides everything but the name label. The object
 * name, set through setIdentifier, picks the style rules, and the name label's tag moves between
 * 30 and 20 with the look. The marks lie outside the layout, so placeMarks pins them after each
 * setMode and resize, and a picture arrives later from the image loader.
 */
#include "UI/Main/ModeCell.h"

#include "UI/Foundation/BundleImage.h"
#include "UI/Foundation/ImageView.h"
#include "UI/Foundation/Lifetime.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kMarkSize = 18;
}

ModeCell::ModeCell(ImageLoader loadImage, QWidget *parent)
    : QWidget(parent)
    , m_loadImage(std::move(loadImage))
    , m_picture(new ImageView(this))
    , m_preferredMark(new QLabel(this))
    , m_name(new QLabel(this))
    , m_removalMark(new QLabel(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    m_picture->setProperty("tag", 10);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A cell is lower than wide once its name is under the picture; the
    // picture is shown whole rather than cut at its top and bottom.
    m_picture->setShowsWhole(true);
    m_preferredMark->setProperty("tag", 20);
    m_name->setProperty("tag", 30);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    m_removalMark->setProperty("tag", 40);
    // Both marks are fixed 18-point squares that stretch their pixmap to fit and let clicks pass
    // through.
    for (QLabel *mark : {m_preferredMark, m_removalMark}) {
        mark->setFixedSize(kMarkSize, kMarkSize);
        mark->setScaledContents(true);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_preferredMark->setPixmap(BundleImage::imageNamed(QStringLiteral("mode_preferred")));
    m_removalMark->setPixmap(BundleImage::imageNamed(QStringLiteral("mode_remove")));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_name);
}

void ModeCell::setIdentifier(const QString &identifier)
{
    // Skipping an unchanged name avoids re-polishing each time a reused cell is filled again.
    if (objectName() == identifier)
        return;
    setObjectName(identifier);
    // The look follows the identifier.
    style()->unpolish(this);
    style()->polish(this);
}

void ModeCell::setMode(const WorkModePtr &mode, bool preferred, bool removable)
{
    setIdentifier(QStringLiteral("ModeCell"));
    // Restores the tag 30 that setMoreText replaces with 20.
    m_name->setProperty("tag", 30);
    const bool same = m_mode == mode;
    m_mode = mode;
    m_picture->show();
    m_name->setText(mode->name().value_or(QString()));
    setAccessibleName(mode->name().value_or(QString()));
    m_preferredMark->setVisible(preferred);
    m_removalMark->setVisible(removable);
    placeMarks();
    // For the same mode only the text and marks change; the picture already shown or loading is
    // kept.
    if (same)
        return;
    // Cleared first, so the previous mode's picture does not stay up while the new one loads, or
    // at all when there is no address or loader.
    m_picture->setImage(QImage());
    const std::optional<QString> url = mode->medialIconUrl();
    if (!url || !m_loadImage) {
        m_pictureLoad = ScopedDisposable();
        return;
    }
    // The picture of a mode shown before never lands here.
    const std::weak_ptr<WorkMode> shown = mode;
    m_pictureLoad = subscribeWhileAlive(this, m_loadImage(*url), [this, shown](const QImage &image) {
        if (m_mode && m_mode == shown.lock())
            m_picture->setImage(image);
    });
}

void ModeCell::setMoreText(const QString &text)
{
    setIdentifier(QStringLiteral("MoreCell"));
    m_mode.reset();
    m_pictureLoad = ScopedDisposable();
    m_picture->setImage(QImage());
    m_picture->hide();
    m_preferredMark->hide();
    m_removalMark->hide();
    // The more cell's one label.
    m_name->setProperty("tag", 20);
    m_name->setText(text);
    setAccessibleName(text);
}

void ModeCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMarks();
}

void ModeCell::placeMarks()
{
    // The preferred mark sits 2 points from the top-right corner and the removal mark at the top
    // left; for a width of 100 the preferred mark's x is 100 − 18 − 2 = 80. Raising keeps both
    // above the picture and the name.
    m_preferredMark->move(width() - kMarkSize - 2, 2);
    m_removalMark->move(2, 2);
    m_preferredMark->raise();
    m_removalMark->raise();
}
