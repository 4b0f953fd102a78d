#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"

#include <QPointer>

class HasKettlesViewController;
class ImageView;
class MainScenes;
class NoKettlesViewController;
class QLabel;
class QPushButton;

// The root of the main navigation stack: the current kettle's home screen,
// or the no-kettle screen while there is no current kettle, over the
// kettle model's background. The title is the kettle's name with a
// drop-down arrow; tapping it lists the user's kettles in a popover to
// switch to another. The bar's left button opens the side menu, the right
// one the tips (the side menu being the one this screen's navigation stack
// lies in). The kettles' event messages show here as short messages.
class MainViewController : public ViewController
{
    Q_OBJECT
public:
    // The widest the title gets: the bar less its two button areas.
    static constexpr int kTitleMaxWidth = 176;

    // scenes: the two children and the tips.
    MainViewController(KettleManager &kettles, MainScenes &scenes, QWidget *parent = nullptr);
    ~MainViewController() override;

    KettlePtr kettle() const { return m_kettle; }

    QWidget *titleView() const;
    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *arrowImageView() const { return m_arrowImageView; }
    ImageView *bgImageView() const { return m_bgImageView; }
    HasKettlesViewController *hasKettlesVC() const;
    NoKettlesViewController *noKettlesVC() const;
    ViewController *currentVC() const { return m_currentVC; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QList<ViewController *> childViewControllersForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKettle(const KettlePtr &kettle);
    // Shows the child for kettle(): the home screen with a kettle, the
    // no-kettle screen without.
    void kettleChanged();
    void showBarOverPicture();
    // Lists the kettles not deleted in a popover under the title; the one
    // chosen becomes the current kettle.
    void actionSelectKettle();
    void actionShowMenu();
    void actionShowTips();
    void layoutChild();
    // Where the child screen starts.
    int bodyTop() const;
    void setTitleTapEnabled(bool enabled);
    void setTitleText(const QString &text);
    void fitTitle();

    KettleManager &m_kettles;
    MainScenes &m_scenes;
    ImageView *m_bgImageView;
    QPushButton *m_titleView;
    QLabel *m_lblTitle;
    QLabel *m_arrowImageView;
    QPointer<HasKettlesViewController> m_hasKettlesVC;
    QPointer<NoKettlesViewController> m_noKettlesVC;
    QPointer<ViewController> m_currentVC;
    KettlePtr m_kettle;
    ScopedDisposable m_kettleNameSubscription;
    QMetaObject::Connection m_titleViewTap;
};
