/*
 * Builds the Wi-Fi form in one section of a grouped table: two label-and-field rows for the
 * network's name and password, then a row whose switch flips the password field between hidden and
 * plain echo. The builder keeps pointers to both fields and the switch, and screens also reach
 * them by object name and tag.
 */
#include "UI/Device/WifiSettingsTable.h"

#include "UI/Kit/GroupedTableView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Adds one row and returns its field; the label and field are children of the cell, so they live
// and die with it.
QLineEdit *addWifiCell(GroupedTableView *table, const QString &title, const QString &placeholder, const char *name)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("WifiCell"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(16, 6, 16, 6);
    auto *label = new QLabel(title, cell);
    label->setTextFormat(Qt::PlainText);
    // The fixed label width lines both fields up at the same left edge.
    label->setFixedWidth(72);
    GroupedTableView::setTag(label, 10);
    auto *field = new QLineEdit(cell);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(title);
    field->setPlaceholderText(placeholder);
    GroupedTableView::setTag(field, 20);
    layout->addWidget(label);
    // Stretch 1 gives the field all the width left after the 72-pixel label.
    layout->addWidget(field, 1);
    table->addRow(cell, false, false);
    return field;
}

} // namespace

WifiSettingsTable::WifiSettingsTable(GroupedTableView *tableView) : QObject(tableView)
{
    // Starts from a cleared table with one new section that holds all three rows.
    tableView->clearTable();
    tableView->addSection();
    m_ssid = addWifiCell(tableView, tr("Wifi网络"), tr("请输入Wifi Ssid"), "txtSsid");
    m_password = addWifiCell(tableView, tr("Wifi密码"), tr("请输入Wifi密码"), "txtPassword");
    // Hidden until the switch below is turned on.
    m_password->setEchoMode(QLineEdit::Password);

    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("PasswordCell"));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(16, 6, 16, 6);
    auto *label = new QLabel(tr("显示密码"), cell);
    label->setTextFormat(Qt::PlainText);
    m_switch = new QCheckBox(cell);
    m_switch->setObjectName(QStringLiteral("switchPassword"));
    m_switch->setAccessibleName(tr("显示密码"));
    // A dynamic property that style sheets can select on, so this check box can be drawn as a
    // switch.
    m_switch->setProperty("look", "switch");
    GroupedTableView::setTag(m_switch, 10);
    layout->addWidget(label);
    // The stretch pushes the switch to the row's right edge.
    layout->addStretch();
    layout->addWidget(m_switch);
    tableView->addRow(cell, false, false);

    // Only the echo mode changes, so the typed text is kept across toggles; the connection ends
    // with this object, the lambda's context.
    connect(m_switch, &QCheckBox::toggled, this, [this](bool shown) {
        m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
}

// Plain text keeps a hint from being read as markup, and word wrap keeps a long one from widening
// the screen.
QLabel *WifiSettingsTable::hintLabel(const QString &text, QWidget *parent)
{
    auto *hint = new QLabel(text, parent);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    return hint;
}
