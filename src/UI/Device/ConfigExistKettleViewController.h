#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

class DeviceScenes;
class GroupedTableView;
class KettleManager;
class QLineEdit;
class QPushButton;

// Adding a kettle somebody else owns by its share code: scan the code (the
// scanning screen) or type it here and look it up; a known code opens the
// add screen with the kettle found.
class ConfigExistKettleViewController : public ViewController
{
    Q_OBJECT
public:
    ConfigExistKettleViewController(KettleManager &kettles, DeviceScenes &scenes, QWidget *parent = nullptr);

    QPushButton *btnScan() const { return m_btnScan; }
    QPushButton *btnInputStr() const { return m_btnInputStr; }
    QLineEdit *txtSn() const { return m_txtSn; }

    // Shows the code field, with the keyboard in it (also when the scanning
    // screen sends the user back to type the code).
    void btnInputStrClick();

protected:
    void viewWillAppear(bool animated) override;

private:
    void btnScanClick();
    // The typed look-up.
    void lookUpTypedCode();

    KettleManager &m_kettles;
    DeviceScenes &m_scenes;
    QPushButton *m_btnScan;
    QPushButton *m_btnInputStr;
    GroupedTableView *m_tableView;
    QLineEdit *m_txtSn = nullptr;
    QPushButton *m_btnLookUp = nullptr;
    ScopedDisposable m_lookUp;
};
