#include "UI/Main/HasKettlesViewController.h"

#include "Service/SaleManager.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/FormSheetController.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Main/AdvertiseView.h"
#include "UI/Main/IdleStatusView.h"
#include "UI/Main/MainScenes.h"
#include "UI/Common/WebPage.h"
#include "UI/Common/WorkAnswerText.h"
#include "UI/Main/WorkStatusView.h"
#include "UI/Main/ModeCollectionView.h"
#include "Utils/Utility.h"
#include "ui_HasKettlesViewController.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The running mode code a kettle reports once it has been stopped.
constexpr qint64 kIdleModeCode = 10;

const QString kDegreeSuffix = QStringLiteral("°C");

} // namespace

HasKettlesViewController::HasKettlesViewController(WorkModeManager &modes, SaleManager &sales, ImageLoader loadImage,
                                                   MainScenes &scenes, QWidget *parent)
    : ViewController(parent)
    , m_modes(modes)
    , m_sales(sales)
    , m_scenes(scenes)
    , ui(std::make_unique<Ui::HasKettlesViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("HasKettlesViewController"));
    ui->workStatusView->setModeCatalogue(m_modes);
    ui->modeCollectionView->setImageLoader(loadImage);
    ui->advertiseView->setImageLoader(std::move(loadImage));
    // The model's colour behind the panels is painted, and the panels take
    // the area's bounds (eventFilter). A palette set under the application's
    // style sheet would be replaced by the one the sheet saved as soon as
    // the screen joins the window; a layout would make the area as high as
    // its word-wrapped texts want, whatever its share of the screen.
    ui->notWorkStatusView->installEventFilter(this);
    ui->scrollView->viewport()->installEventFilter(this);
}

HasKettlesViewController::~HasKettlesViewController() = default;

// --- the rules ---

bool HasKettlesViewController::isKettleWorking(const Kettle *kettle)
{
    if (!kettle || !kettle->isConnected())
        return false;
    const QVariant code = kettle->runningModeCode();
    if (!code.isValid() || code.isNull())
        return false;
    const qint64 value = code.toLongLong();
    return value != 0 && value != kIdleModeCode;
}

QList<WorkModePtr> HasKettlesViewController::commonModesOf(const WorkModePtr &preferred,
                                                           const QList<WorkModePtr> &commonModes)
{
    QList<WorkModePtr> modes;
    if (preferred)
        modes.append(preferred);
    for (const WorkModePtr &mode : commonModes) {
        if (!mode || (preferred && mode->code() == preferred->code()))
            continue;
        if (modes.size() >= kMaxCommonModes)
            break;
        modes.append(mode);
    }
    return modes;
}

WorkModePtr HasKettlesViewController::preferredModeOf(const Kettle &kettle, const WorkModeManager &catalogue)
{
    const KettleTypePtr type = kettle.type();
    if (!type)
        return nullptr;
    const QVariant own = kettle.defaultModeCode();
    if (own.isValid() && !own.isNull()) {
        if (WorkModePtr mode = catalogue.modeByCodeOfKettleType(own.toLongLong(), type->name()))
            return mode;
    }
    if (const std::optional<int> code = type->defaultModeCode())
        return catalogue.modeByCodeOfKettleType(*code, type->name());
    return nullptr;
}

QStringList HasKettlesViewController::keepWarmRows()
{
    QStringList rows;
    for (int temp = kLowestKeepWarmTemp; temp <= kHighestKeepWarmTemp; ++temp)
        rows.append(QString::number(temp) + kDegreeSuffix);
    return rows;
}

QString HasKettlesViewController::keepWarmPresetText(WorkMode::Number targetTemp)
{
    const int temp = int(targetTemp.value_or(kLowestKeepWarmTemp));
    return QString::number(std::clamp(temp, kLowestKeepWarmTemp, kHighestKeepWarmTemp)) + kDegreeSuffix;
}

std::optional<int> HasKettlesViewController::keepWarmTempOfText(const QString &text)
{
    if (!text.endsWith(kDegreeSuffix))
        return std::nullopt;
    bool ok = false;
    const int temp = text.chopped(kDegreeSuffix.size()).toInt(&ok);
    return ok ? std::optional<int>(temp) : std::nullopt;
}

// --- the screen ---

void HasKettlesViewController::viewDidLoad()
{
    ui->advertiseView->setDelegate(this);
    ui->idleStatusView->setDelegate(this);
    ui->workStatusView->setDelegate(this);
    updateStatusView();
    connect(ui->modeCollectionView, &ModeCollectionView::pressed, this,
            &HasKettlesViewController::modeCollectionViewPressed);
    connect(ui->modeCollectionView, &ModeCollectionView::longPressed, this,
            &HasKettlesViewController::modeCollectionViewLongPressed);
}

void HasKettlesViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The mode screens may have changed the common modes.
    reloadCommonModes();
    // Back from another screen the dial and the panel's buttons come first.
    scrollToTop();
}

void HasKettlesViewController::setKettle(const KettlePtr &kettle)
{
    m_kettle = kettle;
    reloadData();
}

void HasKettlesViewController::reloadData()
{
    // Nothing of the kettle shown before reaches the screen any more.
    m_kettleStatusSubscription = ScopedDisposable();
    m_modeLoadedSubscription = ScopedDisposable();
    m_bannerSubscription = ScopedDisposable();
    if (!m_kettle)
        return;
    const KettlePtr kettle = m_kettle;
    const KettleTypePtr type = kettle->type();
    const QString typeName = type ? type->name() : QString();
    m_backColor = type ? type->backColor() : QColor(Qt::transparent);
    ui->notWorkStatusView->update();
    update();
    navigationItem()->setTitle(kettle->name().value_or(QString()));
    offerPanelButtons(type ? int(type->panelModeCodes().size()) : 0);
    updateStatusView();
    scrollToTop();
    reloadCommonModes();

    // The banners shown are the kettle shown before's: they go at once
    // rather than stay until this kettle's model's arrive (or for good,
    // when none come). A model read before answers at once.
    ui->advertiseView->setImages({});
    subscribe(m_bannerSubscription, m_sales.rac_readBannerImagesWithKettleType(typeName),
              [this, kettle](const std::optional<QList<BannerImage>> &banners) {
                  if (m_kettle == kettle)
                      ui->advertiseView->setImages(banners.value_or(QList<BannerImage>()));
              });
    subscribe(m_kettleStatusSubscription, kettle->sigStatus().signal(), [this, kettle](bool) {
        if (m_kettle == kettle)
            updateStatusView();
    });
    subscribe(m_modeLoadedSubscription, m_modes.sigModeLibraryLoaded().signal(),
              [this, kettle](const QString &loadedType) {
                  // Another model's catalogue is none of this screen's business.
                  if (m_kettle == kettle && kettle->type() && loadedType == kettle->type()->name())
                      reloadCommonModes();
              });
}

bool HasKettlesViewController::isOnScreen() const
{
    return isVisible() && !window()->isMinimized();
}

void HasKettlesViewController::showEvent(QShowEvent *event)
{
    ViewController::showEvent(event);
    layoutUnderBar();
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    if (m_statusBehind)
        updateStatusView();
}

void HasKettlesViewController::updateStatusView()
{
    // Nothing is drawn for nobody: the kettle keeps its status, and the
    // panel reads it when the screen is seen again.
    if (!isOnScreen()) {
        m_statusBehind = true;
        return;
    }
    m_statusBehind = false;
    const bool working = isKettleWorking(m_kettle.get());
    layoutStatusView(working);
    if (!m_kettle)
        return;
    if (working)
        ui->workStatusView->updateData(m_kettle);
    else
        ui->idleStatusView->updateData(m_kettle);
}

HasKettlesViewController::HeightShares HasKettlesViewController::heightSharesFor(bool working, bool tall)
{
    if (tall)
        return {working ? 1.425 : 0.7625, 0.73125, 0.28125};
    return {working ? 1.5 : 0.65625, 0.625, 0.21875};
}

void HasKettlesViewController::layoutStatusView(bool working)
{
    const bool changed = working != m_working;
    ui->idleStatusView->setVisible(!working);
    ui->workStatusView->setVisible(working);
    m_working = working;
    layoutHeights();
    // A job that starts or ends shows its panel from the top, not the grid
    // the user had scrolled to.
    if (changed)
        scrollToTop();
}

void HasKettlesViewController::scrollToTop()
{
    ui->scrollView->verticalScrollBar()->setValue(0);
}

int HasKettlesViewController::barInset() const
{
    return baseTopY();
}

void HasKettlesViewController::layoutUnderBar()
{
    // The panel's colour begins at the window's top, behind the see-through
    // bar, as the heights assume; what scrolls begins below the bar, so the
    // bar's title always lies on that colour and nothing slides under it.
    const int inset = barInset();
    if (ui->outerLayout->contentsMargins().top() == inset)
        return;
    ui->outerLayout->setContentsMargins(0, inset, 0, 0);
    // At once: the panel is clicked where it is drawn.
    ui->outerLayout->activate();
    layoutHeights();
    update();
}

void HasKettlesViewController::offerPanelButtons(int offered)
{
    // A model without the panel's modes offers none of its buttons: they
    // look and are unavailable, and their tip says why.
    const QList<QToolButton *> buttons{ui->idleStatusView->btnBoil(), ui->idleStatusView->btnKeepWarm(),
                                       ui->idleStatusView->btnDechl()};
    for (int position = 0; position < buttons.size(); ++position) {
        const bool shown = position < offered;
        buttons.at(position)->setEnabled(shown);
        buttons.at(position)->setToolTip(shown ? QString() : tr("该型号的水壶没有此功能"));
    }
}

void HasKettlesViewController::layoutHeights()
{
    // The three parts take their heights from the width; where they are
    // together taller than the window, the screen scrolls rather than
    // squeezing the grid's pictures and the banner.
    const HeightShares shares = heightSharesFor(m_working, Utility::iPhone5Above());
    const int width = ui->scrollView->viewport()->width();
    // The panel's share counts the part of its colour behind the bar.
    const int panel = std::max(0, qRound(shares.panel * width) - barInset());
    const int grid = qRound(shares.grid * width);
    const int banner = qRound(shares.banner * width);
    ui->notWorkStatusView->setFixedHeight(panel);
    ui->modeCollectionView->setFixedHeight(grid);
    ui->advertiseView->setFixedHeight(banner);
    // At once, not at the next turn of the event loop: the panel that was
    // just shown is clicked where it is drawn.
    ui->contentView->setFixedHeight(panel + grid + banner);
    ui->contentView->resize(width, panel + grid + banner);
}

void HasKettlesViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutUnderBar();
}

void HasKettlesViewController::paintEvent(QPaintEvent *event)
{
    ViewController::paintEvent(event);
    // The panel's colour behind the bar, above what scrolls.
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), barInset()), m_backColor);
}

bool HasKettlesViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange && m_statusBehind)
        updateStatusView();
    if (watched == ui->scrollView->viewport() && event->type() == QEvent::Resize)
        layoutHeights();
    if (watched == ui->notWorkStatusView && event->type() == QEvent::Paint) {
        QPainter painter(ui->notWorkStatusView);
        painter.fillRect(ui->notWorkStatusView->rect(), m_backColor);
    } else if (watched == ui->notWorkStatusView && event->type() == QEvent::Resize) {
        ui->idleStatusView->setGeometry(ui->notWorkStatusView->rect());
        ui->workStatusView->setGeometry(ui->notWorkStatusView->rect());
    }
    return ViewController::eventFilter(watched, event);
}

void HasKettlesViewController::reloadCommonModes()
{
    m_commonModes.clear();
    if (m_kettle && m_kettle->type()) {
        m_commonModes = commonModesOf(preferredModeOf(*m_kettle, m_modes),
                                      m_modes.commonModesOfKettleType(m_kettle->type()->name()));
    }
    ui->modeCollectionView->reloadData(m_commonModes, m_isDeleteMode);
}

void HasKettlesViewController::modeCollectionViewPressed(int item)
{
    if (item < 0 || item > m_commonModes.size())
        return;
    if (item < m_commonModes.size()) {
        const WorkModePtr mode = m_commonModes.at(item);
        if (m_isDeleteMode && item != 0) {
            // Whatever the service answers, the grid shows the catalogue; a
            // mode that stays says why.
            subscribe(
                mode->rac_setCommon(false),
                [this](bool removed) {
                    if (!removed)
                        UIAlertViewEx::show(tr("删除常用模式失败"));
                    reloadCommonModes();
                },
                [this](const Error &error) {
                    UIAlertViewEx::show(error.description);
                    reloadCommonModes();
                });
            return;
        }
        openMode(mode);
        return;
    }
    if (m_isDeleteMode) {
        m_isDeleteMode = false;
        ui->modeCollectionView->reloadData(m_commonModes, m_isDeleteMode);
        return;
    }
    push(m_scenes.browseModes(m_kettle));
}

void HasKettlesViewController::modeCollectionViewLongPressed(int item)
{
    if (item < 0 || item > m_commonModes.size())
        return;
    m_isDeleteMode = true;
    ui->modeCollectionView->reloadData(m_commonModes, m_isDeleteMode);
}

void HasKettlesViewController::openMode(const WorkModePtr &mode)
{
    push(m_scenes.modeInfo(mode));
}

WorkModePtr HasKettlesViewController::panelMode(int position)
{
    const KettleTypePtr type = m_kettle ? m_kettle->type() : nullptr;
    if (!type)
        return nullptr;
    // A button the model has no mode for is not offered (offerPanelButtons).
    const QList<int> codes = type->panelModeCodes();
    if (position >= codes.size())
        return nullptr;
    WorkModePtr mode = m_modes.modeByCodeOfKettleType(codes.at(position), type->name());
    if (!mode)
        UIAlertViewEx::show(tr("模式尚未加载，请稍后再试"));
    return mode;
}

void HasKettlesViewController::confirmStart(const WorkModePtr &mode)
{
    // The answer goes to the kettle asked about, even when another one has
    // become current while the question was up.
    const KettlePtr kettle = m_kettle;
    confirm(mode->name(), tr("确定开始烧水?"), [this, kettle, mode] { startWorkmode(kettle, mode); });
}

void HasKettlesViewController::startBoil()
{
    if (const WorkModePtr mode = panelMode(0))
        confirmStart(mode);
}

void HasKettlesViewController::startDechl()
{
    if (const WorkModePtr mode = panelMode(2))
        confirmStart(mode);
}

void HasKettlesViewController::startKeepWarm()
{
    const WorkModePtr mode = panelMode(1);
    if (!mode)
        return;
    TextPickerViewController *picker = m_scenes.common().textPicker();
    picker->navigationItem()->setTitle(tr("保温温度"));
    picker->setDataSource(keepWarmRows());
    picker->setSelectText(keepWarmPresetText(mode->targetTemp()));
    const QPointer<TextPickerViewController> shown(picker);
    const KettlePtr kettle = m_kettle;
    picker->presentInBottomSheet(this, guarded([this, shown, kettle, mode] {
        if (!shown)
            return;
        // What the wheel shows becomes the keep-warm mode's own target: the
        // panel names it while the kettle keeps warm, and the wheel opens on
        // it next time.
        const std::optional<int> temp = keepWarmTempOfText(shown->selectText().value_or(QString()));
        if (!temp)
            return;
        mode->setTargetTemp(*temp);
        startWorkmode(kettle, mode);
    }));
}

void HasKettlesViewController::startWorkmode(const KettlePtr &kettle, const WorkModePtr &mode)
{
    if (!kettle || !mode)
        return;
    // The kettle gets a copy: nothing of the start changes the catalogue.
    // The progress overlay shows while the kettle is asked.
    const WorkModePtr start = mode->partialCopy();
    subscribe(
        ProgressHUD::showWhileRunning(this, kettle->rac_startWork(start)),
        [kettle](qint64 code) {
            if (const std::optional<QString> text = WorkAnswerText::startResultText(code, kettle->runningNeedTime()))
                UIAlertViewEx::show(*text);
        },
        [](const Error &error) { UIAlertViewEx::show(error.description); });
}

void HasKettlesViewController::stopWorkMode()
{
    const KettlePtr kettle = m_kettle;
    confirm(std::nullopt, tr("确定停止烧水?"), [this, kettle] {
        if (!kettle)
            return;
        subscribe(
            ProgressHUD::showWhileRunning(this, kettle->rac_stopWork()),
            [](qint64 code) {
                if (const std::optional<QString> text = WorkAnswerText::stopResultText(code))
                    UIAlertViewEx::show(*text);
            },
            [](const Error &error) { UIAlertViewEx::show(error.description); });
    });
}

void HasKettlesViewController::advertiseViewSelectBannerImage(AdvertiseView *, const BannerImage &banner)
{
    if (banner.type() == BannerImage::WebPage) {
        WebPage::open(this, [this] { return m_scenes.common().webPage(); }, QString(), banner.content());
        return;
    }
    bool isCode = false;
    const qint64 code = banner.content().toLongLong(&isCode);
    const WorkModePtr mode =
        isCode ? m_modes.modeByCodeOfKettleType(code, banner.kettleType()) : nullptr;
    if (!mode) {
        UIAlertViewEx::show(tr("未找到该模式"));
        return;
    }
    openMode(mode);
}
