#pragma once

#include "UI/Foundation/ViewController.h"

class GroupedTableView;
class SocialClient;

// Recommends the application on QQ, a WeChat chat, the WeChat timeline or
// Sina Weibo. A platform whose client is missing says so and offers to copy
// the recommendation instead.
class ShareViewController : public ViewController
{
    Q_OBJECT
public:
    // social: the messengers it shares through.
    explicit ShareViewController(SocialClient &social, QWidget *parent = nullptr);

    GroupedTableView *tableView() const { return m_tableView; }

protected:
    void viewWillAppear(bool animated) override;

private:
    void didSelectRow(int row);

    SocialClient &m_social;
    GroupedTableView *m_tableView;
};
