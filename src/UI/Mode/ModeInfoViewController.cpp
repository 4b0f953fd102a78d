#include "UI/Mode/ModeInfoViewController.h"

#include "Service/Kettle.h"
#include "Service/KettleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Common/WebViewController.h"
#include "UI/Common/WorkAnswerText.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Mode/ModeDescriptionView.h"
#include "UI/Mode/ModeScenes.h"
#include "ui_ModeInfoViewController.h"

#include <QStyle>

namespace {
// The width of the marks' panel, with and without the favourite button.
constexpr int kPanelWithFavorite = 145;
constexpr int kPanelWithoutFavorite = 72;

// The pictures of a mark button, unselected and selected.
void setMarkImages(QAbstractButton *button, const QString &normal, const QString &selected)
{
    button->setProperty("normalImage", normal);
    button->setProperty("selectedImage", selected);
}
} // namespace

ModeInfoViewController::ModeInfoViewController(const KettleManager &kettles, const WorkModeManager &catalogue,
                                               ImageLoader images, ModeScenes &scenes, QWidget *parent)
    : ViewController(parent), m_kettles(kettles), m_catalogue(catalogue), m_images(std::move(images)),
      m_scenes(scenes), ui(std::make_unique<Ui::ModeInfoViewController>())
{
    ui->setupUi(this);
    ui->webView->setImageLoader(m_images);
    setObjectName(QStringLiteral("ModeInfoViewController"));
}

ModeInfoViewController::~ModeInfoViewController() = default;

QToolButton *ModeInfoViewController::btnFavorite() const
{
    return ui->btnFavorite;
}

QPushButton *ModeInfoViewController::btnStart() const
{
    return ui->btnStart;
}

QPushButton *ModeInfoViewController::btnOrder() const
{
    return ui->btnOrder;
}

bool ModeInfoViewController::isSelected(const QAbstractButton *button)
{
    return button->property("selected").toBool();
}

void ModeInfoViewController::setSelected(QAbstractButton *button, bool selected)
{
    // Not a checkable button: a click must not flip the mark before the
    // service has accepted it.
    button->setProperty("selected", selected);
    button->setIcon(BundleImage::imageNamed(button->property(selected ? "selectedImage" : "normalImage").toString()));
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

qsizetype ModeInfoViewController::commonModeCountBesidesDefault(const WorkModeManager &catalogue, const Kettle *kettle,
                                                                const WorkMode &mode)
{
    const KettleTypePtr type = kettle ? kettle->type()
                                      : KettleType::kettleTypeByName(mode.belongKettleType().value_or(QString()));
    if (!type)
        return 0;
    WorkModePtr defaultMode;
    if (kettle && kettle->defaultModeCode().isValid())
        defaultMode = catalogue.modeByCodeOfKettleType(kettle->defaultModeCode().toLongLong(), type->name());
    if (!defaultMode && type->defaultModeCode())
        defaultMode = catalogue.modeByCodeOfKettleType(*type->defaultModeCode(), type->name());
    qsizetype count = 0;
    for (const WorkModePtr &common : catalogue.commonModesOfKettleType(type->name())) {
        if (!defaultMode || common->code() != defaultMode->code())
            ++count;
    }
    return count;
}

bool ModeInfoViewController::isOpenableBuyUrl(const QString &url)
{
    return !WebViewController::pageUrlForString(url).isEmpty();
}

void ModeInfoViewController::viewDidLoad()
{
    if (!m_workMode)
        return;
    navigationItem()->setTitle(m_workMode->name().value_or(QString()));
    // Only a page the web screen would load gets a button.
    if (isOpenableBuyUrl(m_workMode->buyUrl().value_or(QString()))) {
        QAbstractButton *buy = NavigationItem::barButtonWithImage(QStringLiteral("mode_buy"), tr("购买食材"));
        buy->setObjectName(QStringLiteral("btnBuy"));
        connect(buy, &QAbstractButton::clicked, this, &ModeInfoViewController::actionBuy);
        navigationItem()->setRightBarButtonItem(buy);
    }

    setMarkImages(ui->btnFavorite, QStringLiteral("not_favorite"), QStringLiteral("favorite"));
    setMarkImages(ui->btnCommon, QStringLiteral("not_common"), QStringLiteral("common"));
    setSelected(ui->btnFavorite, m_workMode->isFavorite());
    setSelected(ui->btnCommon, m_workMode->isCommon());
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnStart, 4);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnOrder, 4);

    subscribe(m_images(m_workMode->largeIconUrl().value_or(QString())), [this](const QImage &image) {
        if (!image.isNull())
            ui->imageView->setImage(image);
    });

    ui->webView->setHtml(m_workMode->detailComments().value_or(QString()));

    const KettlePtr kettle = m_kettles.currentKettle();
    const bool hasFavorite = kettle && kettle->type() && kettle->type()->hasFavorite();
    const int panelWidth = hasFavorite ? kPanelWithFavorite : kPanelWithoutFavorite;
    ui->markPanel->setFixedWidth(panelWidth);
    ui->btnFavorite->setVisible(hasFavorite);

    connect(ui->btnFavorite, &QToolButton::clicked, this, &ModeInfoViewController::btnFavoriteClick);
    connect(ui->btnCommon, &QToolButton::clicked, this, &ModeInfoViewController::btnCommonClick);
    connect(ui->btnStart, &QPushButton::clicked, this, &ModeInfoViewController::btnStartClick);
    connect(ui->btnOrder, &QPushButton::clicked, this, &ModeInfoViewController::btnOrderClick);
}

void ModeInfoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar is this screen's while it shows; the screen shown after it
    // styles the bar again in its own viewWillAppear. Nothing is undone on
    // leaving: a leaving screen's hooks run after the revealed one's.
    if (NavigationController *navigation = navigationController()) {
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), true);
        // Dark enough for the white title over the lightest picture (at
        // half black it read at 4.0:1 over white).
        UIDefaultStyle::setNavigationBarBackColor(navigation->navigationBar(), QColor(0, 0, 0, 153));
    }
}

void ModeInfoViewController::actionBuy()
{
    if (!m_workMode)
        return;
    WebViewController *page = m_scenes.common().webPage();
    page->setUrlString(m_workMode->buyUrl().value_or(QString()));
    page->navigationItem()->setTitle(m_workMode->name().value_or(QString()));
    push(page);
}

void ModeInfoViewController::btnFavoriteClick()
{
    if (m_workMode)
        requestMark(ui->btnFavorite, &WorkMode::rac_setFavorite, tr("收藏模式失败"), tr("取消收藏失败"));
}

void ModeInfoViewController::btnCommonClick()
{
    if (!m_workMode)
        return;
    const KettlePtr kettle = m_kettles.currentKettle();
    if (!m_workMode->isCommon() && commonModeCountBesidesDefault(m_catalogue, kettle.get(), *m_workMode) >= kMaxCommonModes) {
        UIAlertViewEx::show(tr("已有足够数目常用模式，不允许添加"));
        return;
    }
    requestMark(ui->btnCommon, &WorkMode::rac_setCommon, tr("设为常用模式失败"), tr("取消常用模式失败"));
}

void ModeInfoViewController::requestMark(QAbstractButton *button, Signal<bool> (WorkMode::*setMark)(bool),
                                         const QString &notSet, const QString &notCleared)
{
    // The button takes the value asked for once the service has accepted
    // it, never the opposite of what it shows by then: a second click made
    // before the first answer came asks for the same value again, and both
    // answers leave the button as the service keeps the mark.
    const bool wanted = !isSelected(button);
    // The button is this screen's: it lasts as long as the subscription.
    // A refusal or a failure leaves the button as it is and says so: the
    // click must not seem lost.
    subscribe(
        ((*m_workMode).*setMark)(wanted),
        [button, wanted, refused = wanted ? notSet : notCleared](bool accepted) {
            if (accepted)
                setSelected(button, wanted);
            else
                UIAlertViewEx::show(refused);
        },
        [](const Error &error) { UIAlertViewEx::show(error.description); });
}

void ModeInfoViewController::btnStartClick()
{
    if (m_workMode)
        startWorkMode(m_workMode->partialCopy());
}

void ModeInfoViewController::btnOrderClick()
{
    if (!m_workMode)
        return;
    // It counts "today" by this screen's calendar.
    TimePickerViewController *picker = m_scenes.finishTimePicker(*m_calendar);
    // The kettle takes the time as the moment its work is done (it answers
    // "将在…左右完成", or that the time left is too short): so says the title.
    picker->navigationItem()->setTitle(tr("完成时间"));
    picker->setSelectDate(m_calendar->now());
    // OK is the picker's own button: the picker is there when it answers.
    picker->presentInBottomSheet(this, guarded([this, picker] {
        if (!m_workMode)
            return;
        const WorkModePtr copy = m_workMode->partialCopy();
        copy->setOrderTime(picker->selectDate(), *m_calendar);
        startWorkMode(copy);
    }));
}

void ModeInfoViewController::startWorkMode(const WorkModePtr &mode)
{
    // Without a current kettle there is nothing to start on.
    const KettlePtr kettle = m_kettles.currentKettle();
    if (!kettle || !mode)
        return;
    setStarting(true);
    const std::weak_ptr<Kettle> weakKettle = kettle;
    subscribe(
        kettle->rac_startWork(mode),
        [this, weakKettle](qint64 code) {
            setStarting(false);
            const KettlePtr kettle = weakKettle.lock();
            if (const std::optional<QString> text =
                    WorkAnswerText::startResultText(code, kettle ? kettle->runningNeedTime() : 0)) {
                UIAlertViewEx::show(*text);
            } else if (NavigationController *navigation = navigationController()) {
                navigation->popToRootViewControllerAnimated(true);
            }
        },
        [this](const Error &error) {
            setStarting(false);
            UIAlertViewEx::show(error.description);
        },
        [this] { setStarting(false); });
}

void ModeInfoViewController::setStarting(bool starting)
{
    ui->btnStart->setEnabled(!starting);
    ui->btnOrder->setEnabled(!starting);
    if (starting)
        ProgressHUD::show(this);
    else
        ProgressHUD::dismiss(this);
}
