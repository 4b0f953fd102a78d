#include "UI/Mode/ModeInfoViewController.h"

#include "Service/ImageManager.h"
#include "Service/Kettle.h"
#include "Service/KettleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/TimePickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Common/WebViewController.h"
#include "UI/Common/WorkAnswerText.h"
#include "UI/Foundation/NavigationBar.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Startup/SceneRegistry.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Mode/ModeDescriptionView.h"
#include "ui_ModeInfoViewController.h"

#include <QPointer>
#include <QStyle>

namespace {
constexpr int kPanelWithFavorite = 145;
constexpr int kPanelWithoutFavorite = 72;

// The pictures of a mark button, unselected and selected.
void setMarkImages(QAbstractButton *button, const QString &normal, const QString &selected)
{
    button->setProperty("normalImage", normal);
    button->setProperty("selectedImage", selected);
}
} // namespace

ModeInfoViewController::ModeInfoViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::ModeInfoViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ModeInfoViewController"));
}

ModeInfoViewController::~ModeInfoViewController() = default;

QToolButton *ModeInfoViewController::btnFavorite() const
{
    return ui->btnFavorite;
}

QToolButton *ModeInfoViewController::btnCommon() const
{
    return ui->btnCommon;
}

QPushButton *ModeInfoViewController::btnStart() const
{
    return ui->btnStart;
}

QPushButton *ModeInfoViewController::btnOrder() const
{
    return ui->btnOrder;
}

ModeDescriptionView *ModeInfoViewController::webView() const
{
    return ui->webView;
}

int ModeInfoViewController::shadowWidth() const
{
    return ui->markPanel->maximumWidth();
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

qsizetype ModeInfoViewController::commonModeCountBesidesDefault(const Kettle *kettle, const WorkMode &mode)
{
    const KettleTypePtr type = kettle ? kettle->type()
                                      : KettleType::kettleTypeByName(mode.belongKettleType().value_or(QString()));
    if (!type)
        return 0;
    const WorkModeManager &catalogue = WorkModeManager::defaultInstance();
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

    QPointer<ModeInfoViewController> self(this);
    holdSubscription(ImageManager::rac_imageForUrl(m_workMode->largeIconUrl().value_or(QString()))
                         .subscribe([self](const QImage &image) {
                             if (self && !image.isNull())
                                 self->ui->imageView->setImage(image);
                         }));

    ui->webView->setHtml(m_workMode->detailComments().value_or(QString()));

    const KettlePtr kettle = KettleManager::defaultInstance().currentKettle();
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
        UIDefaultStyle::setNavigationBarBackColor(navigation->navigationBar(), QColor(0, 0, 0, 128));
    }
}

void ModeInfoViewController::actionBuy()
{
    if (!m_workMode)
        return;
    auto *page = static_cast<WebViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("WebViewController"), QStringLiteral("Common")));
    page->setUrlString(m_workMode->buyUrl().value_or(QString()));
    page->navigationItem()->setTitle(m_workMode->name().value_or(QString()));
    push(page);
}

void ModeInfoViewController::btnFavoriteClick()
{
    if (m_workMode)
        requestMark(ui->btnFavorite, &WorkMode::rac_setFavorite);
}

void ModeInfoViewController::btnCommonClick()
{
    if (!m_workMode)
        return;
    const KettlePtr kettle = KettleManager::defaultInstance().currentKettle();
    if (!m_workMode->isCommon() && commonModeCountBesidesDefault(kettle.get(), *m_workMode) >= kMaxCommonModes) {
        UIAlertViewEx::show(tr("已有足够数目常用模式，不允许添加"));
        return;
    }
    requestMark(ui->btnCommon, &WorkMode::rac_setCommon);
}

void ModeInfoViewController::requestMark(QAbstractButton *button, Signal<bool> (WorkMode::*setMark)(bool))
{
    // The button takes the value asked for once the service has accepted
    // it, never the opposite of what it shows by then: a second click made
    // before the first answer came asks for the same value again, and both
    // answers leave the button as the service keeps the mark.
    const bool wanted = !isSelected(button);
    QPointer<QAbstractButton> guard(button);
    holdSubscription(((*m_workMode).*setMark)(wanted).subscribe([guard, wanted](bool accepted) {
        if (guard && accepted)
            setSelected(guard, wanted);
    }));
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
    // Made here rather than by scene name: it counts "today" by this
    // screen's calendar.
    auto *picker = new TimePickerViewController(*m_calendar);
    picker->setObjectName(QStringLiteral("TimePickerViewController"));
    picker->navigationItem()->setTitle(tr("开始时间"));
    picker->setSelectDate(m_calendar->now());
    QPointer<ModeInfoViewController> self(this);
    QPointer<TimePickerViewController> guard(picker);
    picker->presentInBottomSheet(this, [self, guard] {
        if (!self || !guard || !self->m_workMode)
            return;
        const WorkModePtr copy = self->m_workMode->partialCopy();
        copy->setOrderTime(guard->selectDate(), *self->m_calendar);
        self->startWorkMode(copy);
    });
}

void ModeInfoViewController::startWorkMode(const WorkModePtr &mode)
{
    // Without a current kettle there is nothing to start on.
    const KettlePtr kettle = KettleManager::defaultInstance().currentKettle();
    if (!kettle || !mode)
        return;
    setStarting(true);
    QPointer<ModeInfoViewController> self(this);
    const std::weak_ptr<Kettle> weakKettle = kettle;
    holdSubscription(kettle->rac_startWork(mode).subscribe(
        [self, weakKettle](qint64 code) {
            if (!self)
                return;
            self->setStarting(false);
            const KettlePtr kettle = weakKettle.lock();
            if (const std::optional<QString> text =
                    WorkAnswerText::startResultText(code, kettle ? kettle->runningNeedTime() : 0)) {
                UIAlertViewEx::show(*text);
            } else if (NavigationController *navigation = self->navigationController()) {
                navigation->popToRootViewControllerAnimated(true);
            }
        },
        [self](const Error &error) {
            if (!self)
                return;
            self->setStarting(false);
            UIAlertViewEx::show(error.description);
        },
        [self] {
            if (self)
                self->setStarting(false);
        }));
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
