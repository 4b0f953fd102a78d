/*
 * Builds the idle panel from its form, gives each button a picture with its own faded disabled
 * state, and forwards each button's click to the matching delegate call, which is skipped once the
 * delegate is gone. updateData puts the kettle's temperature and running-state text on the dial,
 * first moving itself to the main thread when it is called from another one.
 */
#include "UI/Main/IdleStatusView.h"

#include "Service/Kettle.h"
#include "UI/Foundation/BundleImage.h"
#include "UI/Main/IdleStatusViewDelegate.h"
#include "UI/Main/KettleStatus.h"
#include "UI/Kit/StatusRoundView.h"
#include "Utils/Utility.h"
#include "ui_IdleStatusView.h"

#include <QIcon>
#include <QPainter>

namespace {

// A panel button's picture, faded where the button is unavailable (the
// style's own disabled picture of a white icon is white again).
QIcon idlePanelIcon(const QString &name)
{
    const QPixmap live = BundleImage::imageNamed(name);
    // The faded copy takes the live picture's size and pixel ratio so both states draw alike on
    // high-density screens; it starts transparent because a new pixmap's contents are undefined.
    QPixmap faded(live.size());
    faded.setDevicePixelRatio(live.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    // Drawing at 0.45 opacity keeps the icon's shape but makes it fainter, whatever colour the
    // icon is.
    painter.setOpacity(0.45);
    painter.drawPixmap(0, 0, live);
    painter.end();
    QIcon icon(live);
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

} // namespace

IdleStatusView::IdleStatusView(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::IdleStatusView>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("idleStatusView"));
    ui->btnBoil->setIcon(idlePanelIcon(QStringLiteral("status_boil")));
    ui->btnKeepWarm->setIcon(idlePanelIcon(QStringLiteral("status_keepwarm")));
    ui->btnDechl->setIcon(idlePanelIcon(QStringLiteral("status_dechl")));
    // On taller screens the outer buttons keep their pictures away from the
    // panel's edges.
    setProperty("tall", Utility::iPhone5Above());
    connect(ui->btnBoil, &QToolButton::clicked, this, &IdleStatusView::btnBoilClick);
    connect(ui->btnKeepWarm, &QToolButton::clicked, this, &IdleStatusView::btnKeepWarmClick);
    connect(ui->btnDechl, &QToolButton::clicked, this, &IdleStatusView::btnDechlClick);
}

IdleStatusView::~IdleStatusView() = default;

StatusRoundView *IdleStatusView::roundView() const
{
    return ui->roundView;
}

QToolButton *IdleStatusView::btnBoil() const
{
    return ui->btnBoil;
}

QToolButton *IdleStatusView::btnKeepWarm() const
{
    return ui->btnKeepWarm;
}

QToolButton *IdleStatusView::btnDechl() const
{
    return ui->btnDechl;
}

void IdleStatusView::updateData(const std::shared_ptr<Kettle> &kettle)
{
    // Off the main thread the call is carried over there, and this one returns without reading the
    // kettle.
    if (KettleStatus::carryToMainThread(this, kettle, &IdleStatusView::updateData))
        return;
    if (!kettle) {
        // With no kettle the dial is cleared, showing no temperature and no state text.
        ui->roundView->setTemperatureAndStatus(std::nullopt, QString());
        return;
    }
    ui->roundView->setTemperatureAndStatus(KettleStatus::temperatureOf(*kettle), kettle->runningStateDescription());
}

void IdleStatusView::btnBoilClick()
{
    if (IdleStatusViewDelegate *delegate = m_delegate.get())
        delegate->startBoil();
}

void IdleStatusView::btnKeepWarmClick()
{
    if (IdleStatusViewDelegate *delegate = m_delegate.get())
        delegate->startKeepWarm();
}

void IdleStatusView::btnDechlClick()
{
    if (IdleStatusViewDelegate *delegate = m_delegate.get())
        delegate->startDechl();
}
