/*
 * Builds the about screen: the version label, the logo and a three-row list whose rows are plain
 * widgets set into list items, and answers a click by the clicked row's index. viewDidLoad fills
 * the list in the order of the Row enum, and tableViewDidSelectRow switches on that same index, so
 * adding or reordering a row means changing both. The web site and hotline are read from the
 * application settings each time they are asked for, so what a row shows and what a click uses
 * come from the same keys.
 */
#include "UI/Assistant/AboutViewController.h"

#include "Platform/AppSettings.h"
#include "UI/Assistant/AssistantScenes.h"
#include "UI/Assistant/ShareViewController.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Common/WebPage.h"
#include "ui_AboutViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QUrl>

namespace {

// A row: its title, and a value on the right when it has one.
QWidget *rowWidget(const QString &title, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 15, 0);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setProperty("tag", 10);
    layout->addWidget(titleLabel);
    layout->addStretch();
    // A null value (QString()) gives a title-only row, as the share row has; an empty but non-null
    // string would still add an empty value label.
    if (!value.isNull()) {
        auto *valueLabel = new QLabel(value, row);
        // Plain text, so a settings value is never read as rich text.
        valueLabel->setTextFormat(Qt::PlainText);
        valueLabel->setProperty("tag", 20);
        layout->addWidget(valueLabel);
    }
    return row;
}

} // namespace

AboutViewController::AboutViewController(AssistantScenes &scenes, QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::AboutViewController>()), m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutViewController"));
    // itemClicked passes the item; row(item) turns it into the index matched against the Row enum.
    connect(ui->tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { tableViewDidSelectRow(ui->tableView->row(item)); });
}

AboutViewController::~AboutViewController() = default;

QLabel *AboutViewController::lblVersion() const
{
    return ui->lblVersion;
}

QListWidget *AboutViewController::tableView() const
{
    return ui->tableView;
}

QString AboutViewController::webSite()
{
    return AppSettings::value(QStringLiteral("PRODUCT_WEB_SITE"));
}

QString AboutViewController::hotline()
{
    return AppSettings::value(QStringLiteral("SERVICE_HOTLINE"));
}

QString AboutViewController::hotlineDigits()
{
    QString digits = hotline();
    // Keeps digits only: "400-123 4567" becomes "4001234567", and a hotline with no digits gives
    // an empty string.
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    return digits;
}

void AboutViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("关于"));
    // An application version of "1.2.0" shows as "V1.2.0".
    ui->lblVersion->setText(QStringLiteral("V%1").arg(QCoreApplication::applicationVersion()));
    ui->ivLogo->setPixmap(BundleImage::imageNamed(QStringLiteral("app_icon")));
    setAttribute(Qt::WA_StyledBackground);
    // The order here must match ShareRow, WebSiteRow and HotlineRow, because clicks are dispatched
    // by row index. The web site row shows only the host part of the address; a value with no host
    // shows nothing.
    const struct {
        QString title;
        QString value;
    } rows[] = {
        {tr("分享给朋友"), QString()},
        {tr("产品网站"), QUrl(webSite()).host()},
        {tr("售后服务"), hotline()},
    };
    // Clicks still emit itemClicked, but no row stays highlighted or takes the keyboard focus.
    ui->tableView->setSelectionMode(QAbstractItemView::NoSelection);
    ui->tableView->setFocusPolicy(Qt::NoFocus);
    for (const auto &row : rows) {
        auto *item = new QListWidgetItem(ui->tableView);
        // Only the height of 44 matters; the list gives the row its width.
        item->setSizeHint(QSize(0, 44));
        // The item has no text of its own, since the widget carries the visible text, so the title
        // is given as its accessible text.
        item->setData(Qt::AccessibleTextRole, row.title);
        ui->tableView->setItemWidget(item, rowWidget(row.title, row.value));
    }
}

void AboutViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void AboutViewController::tableViewDidSelectRow(int row)
{
    switch (row) {
    case ShareRow:
        push(m_scenes.share());
        break;
    case WebSiteRow:
        WebPage::open(this, [this] { return m_scenes.common().webPage(); }, tr("产品网站"), webSite());
        break;
    // The dialog shows the hotline as stored, while the clipboard gets hotlineDigits(), read again
    // only when the user accepts.
    case HotlineRow:
        // No telephone here: the number, and the offer to copy it.
        confirm(tr("售后服务"), tr("请拨打售后服务电话 %1\n要复制这个号码吗？").arg(hotline()),
                [] { QApplication::clipboard()->setText(hotlineDigits()); });
        break;
    default:
        break;
    }
}
