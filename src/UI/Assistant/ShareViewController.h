#pragma once

#include "UI/Foundation/ViewController.h"

#include <QList>
#include <QPair>
#include <QString>

class GroupedTableView;

// Recommends the application on QQ, a WeChat chat, the WeChat timeline or
// Sina Weibo. A platform whose client is missing says so and offers to copy
// the recommendation instead.
class ShareViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ShareViewController(QWidget *parent = nullptr);

    GroupedTableView *tableView() const { return m_tableView; }
    // The rows: (image name, text).
    QList<QPair<QString, QString>> datasource() const { return m_datasource; }

    void didSelectRow(int row);

protected:
    void viewWillAppear(bool animated) override;

private:
    GroupedTableView *m_tableView;
    QList<QPair<QString, QString>> m_datasource;
};
