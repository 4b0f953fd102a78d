/*
 * Shows four share platforms as one section of a grouped table, one row each with an icon and a
 * label. The row order matches rowTargets, so a selected row's index picks its platform. Every
 * platform receives the same recommendation: a text, the bundled icon, a title and the product web
 * site read from the settings. When the platform's client is not installed, the screen offers to
 * copy the text and link instead. Otherwise the recommendation goes to the social client, with a
 * result handler for QQ and Sina Weibo only.
 */
#include "UI/Assistant/ShareViewController.h"

#include "Platform/AppSettings.h"
#include "Platform/SocialClient.h"
#include "UI/Common/ShareFallback.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Kit/GroupedTableView.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

// Share results are logged under this category, which can be switched on or off by its name.
Q_LOGGING_CATEGORY(lcShare, "kettle.ui.share")

namespace {

// Entry i is the target of row i: the rows built in the constructor must keep this order and
// count, and didSelectRow bounds the row by this array's size.
const SocialClient::ShareTarget rowTargets[] = {SocialClient::ShareTarget::QQ, SocialClient::ShareTarget::WeChatSession,
                                                SocialClient::ShareTarget::WeChatTimeline,
                                                SocialClient::ShareTarget::SinaWeibo};

} // namespace

ShareViewController::ShareViewController(SocialClient &social, QWidget *parent)
    : ViewController(parent), m_social(social), m_tableView(new GroupedTableView(this))
{
    setObjectName(QStringLiteral("ShareViewController"));
    navigationItem()->setTitle(tr("分享"));
    m_tableView->setAccessibleName(tr("分享平台"));
    // The rows: (image name, text), in the order of rowTargets.
    const QList<QPair<QString, QString>> datasource{{QStringLiteral("qq"), tr("QQ分享")},
                                                    {QStringLiteral("weixin_session"), tr("微信好友")},
                                                    {QStringLiteral("weixin_timeline"), tr("朋友圈")},
                                                    {QStringLiteral("sina_weibo"), tr("新浪微博")}};
    m_tableView->addSection();
    for (const auto &[image, text] : datasource) {
        auto *cell = new QWidget;
        cell->setObjectName(QStringLiteral("ShareCell"));
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->setSpacing(12);
        auto *icon = new QLabel(cell);
        icon->setPixmap(BundleImage::imageNamed(image));
        icon->setFixedSize(32, 32);
        icon->setScaledContents(true);
        GroupedTableView::setTag(icon, 10);
        auto *label = new QLabel(text, cell);
        label->setTextFormat(Qt::PlainText);
        GroupedTableView::setTag(label, 20);
        layout->addWidget(icon);
        layout->addWidget(label, 1);
        m_tableView->addRow(cell, true, false);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    // The section index is ignored because there is only one section.
    connect(m_tableView, &GroupedTableView::didSelectRow, this, [this](int, int row) { didSelectRow(row); });
}

void ShareViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void ShareViewController::didSelectRow(int row)
{
    // A row outside the four, such as -1 or 4, does nothing.
    if (row < 0 || row >= int(std::size(rowTargets)))
        return;
    const SocialClient::ShareTarget target = rowTargets[row];
    SocialClient::ShareContent content;
    content.text = tr("Tirro水壶真好用,赶快告诉小伙伴");
    content.imagePath = QStringLiteral(":/images/default_icon.png");
    content.title = tr("Tirro电水壶");
    content.url = AppSettings::value(QStringLiteral("PRODUCT_WEB_SITE"));
    content.contentType = target == SocialClient::ShareTarget::QQ ? 2 : 5;
    // Without the client, nothing is sent: the text and the link, joined by a space, are offered
    // for copying.
    if (!m_social.isClientInstalled(target)) {
        ShareFallback::offerCopy(this, content.text + QLatin1Char(' ') + content.url);
        return;
    }
    SocialClient::ShareHandler handler;
    // The other targets get a default-constructed handler, so their results are not logged.
    if (target == SocialClient::ShareTarget::QQ || target == SocialClient::ShareTarget::SinaWeibo) {
        handler = [](bool succeeded, const Error &error) {
            if (succeeded)
                qCInfo(lcShare) << "分享成功";
            else
                qCWarning(lcShare) << "分享失败,错误码:" << error.code << ",错误描述:" << error.description;
        };
    }
    m_social.showShareView(target, content, handler);
}
