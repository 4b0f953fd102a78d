#pragma once

#include "UI/Foundation/ViewController.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <functional>

class ImageView;
class QVariantAnimation;

// The side-menu container of the main shell: a content screen (the main
// navigation stack) over a left menu screen and a background picture.
// Opening the menu shrinks the content to contentViewScaleValue and slides
// it right until its centre lies contentViewInPortraitOffsetCenterX points
// beyond the right edge, so a strip of it stays in view on the right, over
// the menu, which is there at once (no fading). A click on that strip or Esc closes the menu again; Esc with
// the menu closed goes back on the content's navigation stack. Both moves
// take 250 ms.
//
// While the menu is open the strip is a picture of the content taken as the
// menu opened: widgets cannot be drawn scaled, and nobody works in the
// content while the menu covers it.
class SideMenuViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 250;

    // Owns both screens.
    SideMenuViewController(ViewController *contentViewController, ViewController *leftMenuViewController,
                           QWidget *parent = nullptr);
    ~SideMenuViewController() override;

    ViewController *contentViewController() const { return m_content; }
    ViewController *leftMenuViewController() const { return m_menu; }

    // The picture behind the menu, made when the menu first opens: until
    // then the content covers it and it need not be held.
    void setBackgroundImage(std::function<QImage()> picture);
    void setContentViewScaleValue(qreal scale) { m_scale = scale; }
    void setContentViewInPortraitOffsetCenterX(qreal offset) { m_offsetCenterX = offset; }

    void presentLeftMenuViewController();
    void hideMenuViewController();
    // Open, or opening.
    bool isLeftMenuVisible() const { return m_menuVisible; }
    // Brings a running move to its end at once.
    void finishTransition();

    // Where the content is drawn while the menu is open.
    QRect contentFrameWhenOpen() const;

signals:
    void menuVisibilityChanged(bool visible);

protected:
    QList<ViewController *> childViewControllersForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class ContentPicture;

    // Runs the move from the current position to open (1) or closed (0).
    void animateTo(qreal target);
    void setProgress(qreal progress);
    void layoutViews();

    ImageView *m_background;
    std::function<QImage()> m_backgroundPicture;
    QPointer<ViewController> m_menu;
    QPointer<ViewController> m_content;
    ContentPicture *m_picture;
    QPointer<QVariantAnimation> m_animation;
    bool m_menuVisible = false;
    qreal m_scale = 0.7;
    qreal m_offsetCenterX = 30;
    qreal m_progress = 0;
};
