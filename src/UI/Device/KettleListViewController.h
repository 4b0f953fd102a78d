#pragma once

#include "Service/KettleManager.h"
#include "UI/Foundation/UIActionSheet.h"
#include "UI/Foundation/ViewController.h"

#include <QList>
#include <QPointer>

class DeviceScenes;
class GroupedTableView;

// The user's kettles, opened from the side menu: one row per kettle of the
// registry, read again each time the screen is shown. A kettle the owner
// deleted shows its name, number and a button that adds it again; the
// others show whether they are connected, their name and guid. A row opens
// the kettle's edit screen; kettles not deleted can be deleted, once the
// user has confirmed it. The bar's add button offers configuring a new
// kettle or adding an existing one.
class KettleListViewController : public ViewController
{
    Q_OBJECT
public:
    KettleListViewController(KettleManager &kettles, DeviceScenes &scenes, QWidget *parent = nullptr);
    ~KettleListViewController() override;

    GroupedTableView *tableView() const { return m_tableView; }
    QList<KettlePtr> kettles() const { return m_kettles; }

    // Reads the registry's kettles into the rows again.
    void reloadData();

    // The action sheet while it is shown.
    UIActionSheet *actionSheet() const { return m_actionSheet; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setupUI();
    void actionAddKettle();
    QWidget *cellForKettle(const KettlePtr &kettle);
    void actionSheetClickedButtonAtIndex(int buttonIndex);
    // Asks whether to delete the kettle of the row.
    void deleteKettleAtRow(int row);
    // The confirmed delete of the kettle that had guid, if still listed.
    void deleteKettle(const QString &guid);

    KettleManager &m_kettleManager;
    DeviceScenes &m_scenes;
    GroupedTableView *m_tableView;
    QList<KettlePtr> m_kettles;
    QPointer<UIActionSheet> m_actionSheet;
};
