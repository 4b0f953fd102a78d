#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/Tips.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <QDateTime>
#include <QList>

#include <memory>

class ImageView;
class KettleManager;
class MainScenes;
class QScrollArea;
class RefreshControl;
class TipsCell;
class TipsManager;
namespace Ui {
class TipsViewController;
}

// The tips feed: article cards over the current kettle model's background,
// the oldest shown first; "load earlier" at the top reads the three tips
// published before the earliest date shown (never a tip twice), and a card opens its article in
// the web page screen (http and https addresses only).
class TipsViewController : public ViewController
{
    Q_OBJECT
public:
    // kettles: the current kettle, whose model's background shows; tips: the
    // feed; loadImage: the cards' pictures; scenes: the articles' page.
    TipsViewController(KettleManager &kettles, TipsManager &tips, ImageLoader loadImage, MainScenes &scenes,
                       QWidget *parent = nullptr);
    ~TipsViewController() override;

    ImageView *bgImageView() const;
    QScrollArea *tableView() const;
    RefreshControl *refreshControl() const { return m_refreshControl; }
    const QList<Tips> &tipses() const { return m_tipses; }
    QList<TipsCell *> cells() const { return m_cells; }

    // "M-d HH:mm" in the device's zone.
    static QString getDateFormatString(const QDateTime &date);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The page before the oldest tip shown (before the opening when none is).
    void refresh();
    // Opens the tip of the row.
    void tableViewDidSelectRow(int row);
    void reloadData();
    // Whether a tip of that id is in the list.
    bool isShown(const Tips &tip) const;

    KettleManager &m_kettles;
    TipsManager &m_tips;
    MainScenes &m_scenes;
    ImageLoader m_loadImage;
    std::unique_ptr<Ui::TipsViewController> ui;
    RefreshControl *m_refreshControl = nullptr;
    QList<Tips> m_tipses;
    QList<TipsCell *> m_cells;
    QDateTime m_openedAt;
    ScopedDisposable m_read;
};
