#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

class GroupedTableView;
class QLineEdit;
class QPushButton;

// Adding a kettle somebody else owns by its share code: scan the code (the
// scanning screen) or type it here and look it up; a known code opens the
// add screen with the kettle found.
class ConfigExistKettleViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ConfigExistKettleViewController(QWidget *parent = nullptr);

    QPushButton *btnScan() const { return m_btnScan; }
    QPushButton *btnInputStr() const { return m_btnInputStr; }
    GroupedTableView *tableView() const { return m_tableView; }
    QLineEdit *txtSn() const { return m_txtSn; }

    void btnScanClick();
    void btnInputStrClick();
    // The typed look-up.
    void lookUpTypedCode();

protected:
    void viewWillAppear(bool animated) override;

private:
    QPushButton *m_btnScan;
    QPushButton *m_btnInputStr;
    GroupedTableView *m_tableView;
    QLineEdit *m_txtSn = nullptr;
    QPushButton *m_btnLookUp = nullptr;
    ScopedDisposable m_lookUp;
};
