#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/BannerImage.h"
#include "Service/KettleManager.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"
#include "UI/Main/AdvertiseViewDelegate.h"
#include "UI/Main/IdleStatusViewDelegate.h"
#include "UI/Main/WorkStatusViewDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class AdvertiseView;
class MainScenes;
class SaleManager;
class WorkModeManager;
namespace Ui {
class HasKettlesViewController;
}

// The home screen of the current kettle: its live state in the idle panel
// (boil, keep warm, dechlorinate) or the working panel (stop), the grid of
// its preferred and common modes with "更多" into the catalogue, and the
// advert banners of its model. It carries a command's whole road: the
// user's confirmation, the start or stop, and the text of what the kettle
// answered. Only the shown kettle's status and its model's catalogue drive
// it.
class HasKettlesViewController : public ViewController,
                                 public IdleStatusViewDelegate,
                                 public WorkStatusViewDelegate,
                                 public AdvertiseViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaxCommonModes = 5;
    static constexpr int kLowestKeepWarmTemp = 35;
    static constexpr int kHighestKeepWarmTemp = 95;
    // The heights of the panel area, the mode grid and the banner, as
    // multiples of the screen's width.
    struct HeightShares
    {
        qreal panel;
        qreal grid;
        qreal banner;
    };

    // modes: the catalogue the grid, the panels and the banners' modes come
    // from; sales: the banners; loadImage: the modes' and banners' pictures;
    // scenes: the catalogue, a mode's details, the keep-warm wheel and the
    // banners' pages.
    HasKettlesViewController(WorkModeManager &modes, SaleManager &sales, ImageLoader loadImage, MainScenes &scenes,
                             QWidget *parent = nullptr);
    ~HasKettlesViewController() override;

    // --- the rules, without a screen ---
    // The kettle works: connected, with a running mode that is neither 0
    // nor 10 (idle after a stop).
    static bool isKettleWorking(const Kettle *kettle);
    // The grid's modes: preferred first (when there is one), then the
    // common modes in order without the preferred one, at most five in all.
    static QList<WorkModePtr> commonModesOf(const WorkModePtr &preferred, const QList<WorkModePtr> &commonModes);
    // The kettle's preferred mode: its own preferred code, else its model's;
    // null when the catalogue has neither.
    static WorkModePtr preferredModeOf(const Kettle &kettle, const WorkModeManager &catalogue);
    // The heights of a working or idle kettle's screen, on a tall screen or
    // a short one.
    static HeightShares heightSharesFor(bool working, bool tall);
    // The keep-warm wheel's rows, "35°C" to "95°C".
    static QStringList keepWarmRows();
    // The row the wheel opens on for a target temperature: the nearest row
    // of the wheel, so that what it shows is what OK sends.
    static QString keepWarmPresetText(WorkMode::Number targetTemp);
    // The temperature of a wheel row ("60°C" -> 60); none for anything else.
    static std::optional<int> keepWarmTempOfText(const QString &text);

    KettlePtr kettle() const { return m_kettle; }
    // Shows kettle: everything is read again.
    void setKettle(const KettlePtr &kettle);

    QList<WorkModePtr> commonModes() const { return m_commonModes; }
    bool isDeleteMode() const { return m_isDeleteMode; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData();
    void reloadCommonModes();
    // Fills the shown panel from the kettle; while the screen cannot be seen
    // (hidden, covered by another screen, or its window minimised) it only
    // notes that the panel is behind, and catches up as soon as it shows.
    void updateStatusView();
    void layoutStatusView(bool working);
    void layoutHeights();
    // Under a see-through bar: the height of the bar over the screen's top,
    // where the panel's colour shows and nothing scrolls (0 under an opaque
    // bar, which the screen lies below).
    int barInset() const;
    void layoutUnderBar();
    // Shows the panel and the dial from their top.
    void scrollToTop();
    // The panel buttons the model has modes for (boil, keep warm,
    // dechlorinate, in that order) are available; the others are not.
    void offerPanelButtons(int offered);
    // Starts a copy of mode on kettle under the progress overlay and shows
    // what the kettle answers.
    void startWorkmode(const KettlePtr &kettle, const WorkModePtr &mode);

    // IdleStatusViewDelegate, WorkStatusViewDelegate
    void startBoil() override;
    void startKeepWarm() override;
    void startDechl() override;
    void stopWorkMode() override;
    // The grid's tap and long press on an item.
    void modeCollectionViewPressed(int item);
    void modeCollectionViewLongPressed(int item);

    // AdvertiseViewDelegate
    void advertiseViewSelectBannerImage(AdvertiseView *view, const BannerImage &banner) override;

    // The panel mode at position (0 boil, 1 keep warm, 2 dechlorinate), or
    // null after saying why there is none.
    WorkModePtr panelMode(int position);
    void confirmStart(const WorkModePtr &mode);
    void openMode(const WorkModePtr &mode);
    bool isOnScreen() const;

    WorkModeManager &m_modes;
    SaleManager &m_sales;
    MainScenes &m_scenes;
    std::unique_ptr<Ui::HasKettlesViewController> ui;
    KettlePtr m_kettle;
    ScopedDisposable m_kettleStatusSubscription;
    ScopedDisposable m_modeLoadedSubscription;
    ScopedDisposable m_bannerSubscription;
    QList<WorkModePtr> m_commonModes;
    bool m_isDeleteMode = false;
    QColor m_backColor = Qt::transparent;
    // A status came while the screen could not be seen.
    bool m_statusBehind = false;
    // The working panel is the one shown (its area is taller).
    bool m_working = false;
    // The window whose minimising and restoring the screen follows.
    QPointer<QWidget> m_watchedWindow;
};
