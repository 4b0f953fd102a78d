#pragma once

#include <QObject>

class GroupedTableView;
class QCheckBox;
class QLabel;
class QLineEdit;

// The three rows both Wi-Fi setup screens ask the home network with: the
// network's name ("WifiCell": label tag 10, field tag 20), its password (the
// same kind of row) and the switch that shows the password ("PasswordCell":
// switch tag 10). The switch changes only how the password shows, never
// what was typed.
class WifiSettingsTable : public QObject
{
    Q_OBJECT
public:
    // Fills the table, which it does not own.
    explicit WifiSettingsTable(GroupedTableView *tableView);

    QLineEdit *ssidField() const { return m_ssid; }
    QLineEdit *passwordField() const { return m_password; }
    QCheckBox *passwordSwitch() const { return m_switch; }

    // The screens' hint under the rows.
    static QLabel *hintLabel(const QString &text, QWidget *parent);

private:
    QLineEdit *m_ssid;
    QLineEdit *m_password;
    QCheckBox *m_switch;
};
