#pragma once

#include "UI/Foundation/ViewController.h"

#include <QImage>
#include <QList>

#include <memory>

class GuideScenes;
class PageControl;
class QPushButton;
class QScrollArea;
namespace Ui {
class GuideViewController;
}

// Shown instead of the login on the first launch of each version: three
// full-screen pages swiped sideways, a page indicator, and the buttons to log
// in and to register, which push those screens onto the guide's own
// navigation stack. The bar is hidden while the guide is on screen.
class GuideViewController : public ViewController
{
    Q_OBJECT
public:
    explicit GuideViewController(GuideScenes &scenes, QWidget *parent = nullptr);
    ~GuideViewController() override;

    QScrollArea *scrollView() const;
    PageControl *pageControl() const;
    QPushButton *btnLogin() const;
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void btnLoginClick();
    void btnRegisterClick();
    // The swipe has come to rest: the page under the left edge (truncated)
    // becomes the current one and the pages move to it.
    void scrollViewDidEndDecelerating();
    // Makes page the current one and moves the pages to it.
    void scrollToPage(int page);
    void layoutPages();

    std::unique_ptr<Ui::GuideViewController> ui;
    GuideScenes &m_scenes;
    QList<QImage> m_images;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};
