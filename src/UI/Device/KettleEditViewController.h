#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"

class DeviceScenes;
class GroupedTableView;
class QLabel;
class UserManager;
class WorkModeManager;

// One kettle's facts and settings: its number, name (renamed here),
// preferred mode, panel keep-warm temperature, the light and sound screen,
// firmware and owner. The owner of a real kettle also sees the users who
// control it, withdraws their control and opens the sharing screen. The
// title is the kettle's name and follows its renames. The
// controllers and the device information are read once per opening; value
// labels change in place after each accepted change.
class KettleEditViewController : public ViewController
{
    Q_OBJECT
public:
    // The keep-warm temperatures the panel accepts.
    static constexpr int kMinKeepWarmTemp = 35;
    static constexpr int kMaxKeepWarmTemp = 95;

    KettleEditViewController(UserManager &users, WorkModeManager &modes, DeviceScenes &scenes, QWidget *parent = nullptr);
    ~KettleEditViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }

    GroupedTableView *tableView() const { return m_tableView; }
    // The value label (tag 20) of a row of the first section.
    QLabel *valueLabel(int row) const;

    // Fills the rows again from the kettle.
    void reloadData();
    int numberOfSections() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum Row { NumberRow, NameRow, ModeRow, KeepWarmRow, ParamRow, FirmwareRow, OwnerRow, RowCount };

    void didSelectRow(int section, int row);
    void commitDeleteRow(int section, int row);

    bool isOwnerOfRealKettle() const;
    QString valueForRow(int row) const;
    QWidget *infoCell(int row);
    void readControllers();
    // The confirmed withdrawal of userId's control.
    void unshareFrom(qint64 userId);
    // Row 1: a new name in the single-input screen.
    void rename();
    // Row 2: the mode selection screen, picking.
    void choosePreferredMode();
    // Row 3: the temperature wheel in the bottom sheet.
    void chooseKeepWarmTemp();
    // Back from screen (the one that took the new value) when it is still
    // on top; null when it has gone.
    void popIfOnTop(const ViewController *screen);
    QString keepWarmPreset() const;

    UserManager &m_users;
    WorkModeManager &m_modes;
    DeviceScenes &m_scenes;
    KettlePtr m_kettle;
    GroupedTableView *m_tableView;
    ScopedDisposable m_controllers;
    ScopedDisposable m_deviceInfo;
};
