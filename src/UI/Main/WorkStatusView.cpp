/*
 * Shows a kettle's run in a status panel: a progress bar, a round view with temperature and state,
 * a mode line and a time line, plus a stop button handed to the delegate. updateData reads
 * everything from the kettle on each call. The mode comes from the mode catalogue by the kettle's
 * running mode code and type name, and modeLine turns it into text.
 */
#include "UI/Main/WorkStatusView.h"

#include "Service/Kettle.h"
#include "Service/VirtualKettle.h"
#include "Service/WorkMode.h"
#include "Service/WorkModeManager.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Main/KettleStatus.h"
#include "UI/Kit/ProgressView.h"
#include "UI/Kit/StatusRoundView.h"
#include "UI/Main/WorkStatusViewDelegate.h"
#include "ui_WorkStatusView.h"

namespace {

// The code as an integer, or empty when the variant does not convert.
std::optional<qint64> codeOf(const QVariant &code)
{
    bool ok = false;
    const qint64 value = code.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

WorkStatusView::WorkStatusView(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::WorkStatusView>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("workStatusView"));
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnStop, 8);
    // A hidden bar keeps its place, so the stop button does not jump.
    QSizePolicy policy = ui->progressView->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->progressView->setSizePolicy(policy);
    connect(ui->btnStop, &QPushButton::clicked, this, &WorkStatusView::btnStopClicked);
}

WorkStatusView::~WorkStatusView() = default;

ProgressView *WorkStatusView::progressView() const
{
    return ui->progressView;
}

StatusRoundView *WorkStatusView::roundView() const
{
    return ui->roundView;
}

QLabel *WorkStatusView::lblMode() const
{
    return ui->lblMode;
}

QLabel *WorkStatusView::lblTime() const
{
    return ui->lblTime;
}

QPushButton *WorkStatusView::btnStop() const
{
    return ui->btnStop;
}

QColor WorkStatusView::barColorForKettleType(const QString &typeName)
{
    // The track stands out (3:1) from the progress view's dark band on the
    // panel, over a white picture too: the grey and the brown keep their
    // hues, lighter (they were about as dark as their panels).
    if (typeName == QLatin1String("3448H"))
        return QColor(87, 197, 212);
    if (typeName == QLatin1String("3433H"))
        return QColor(201, 175, 138);
    // Any other type name, an empty one included, gets the grey.
    return QColor(177, 179, 181);
}

QString WorkStatusView::modeLine(const WorkMode *mode)
{
    if (!mode || !mode->name())
        return tr("工作模式");
    const QString name = *mode->name();
    // Compared with tr's text in the running language.
    const bool dechlorinate = name == tr("除氯");
    // An own soak-and-stew mode keeps its keep-warm temperature as target,
    // 0 without keeping warm: the water works at the soak temperature.
    const bool soaks = mode->soakTime().value_or(0) > 0 && mode->soakTemp().value_or(0) > 0;
    // Dechlorination shows its time in minutes, a soaking mode its soak temperature and any other
    // mode its target temperature; e.g. a soak time of 30 and a soak temperature of 60 give the
    // name followed by 60°C.
    const WorkMode::Number value = dechlorinate ? mode->dechlTime() : soaks ? mode->soakTemp() : mode->targetTemp();
    // A missing or non-positive value leaves just the name.
    if (!value || *value <= 0)
        return name;
    return (dechlorinate ? tr("%1 %2分钟") : tr("%1 %2°C")).arg(name, QString::number(*value));
}

void WorkStatusView::updateData(const std::shared_ptr<Kettle> &kettle)
{
    // When that call returns true, this call goes no further; a null kettle changes nothing.
    if (KettleStatus::carryToMainThread(this, kettle, &WorkStatusView::updateData) || !kettle)
        return;
    const QString typeName = kettle->type() ? kettle->type()->name() : QString();
    const bool demo = dynamic_cast<const VirtualKettle *>(kettle.get()) != nullptr;
    // A finished run or a demo kettle hides the bar, which keeps its place.
    if (kettle->isRunningFinish() || demo) {
        ui->progressView->hide();
    } else {
        ui->progressView->show();
        ui->progressView->setColorTotalTimeAndPastTime(barColorForKettleType(typeName),
                                                       quint64(std::max<qint64>(0, kettle->runningTotalTime())),
                                                       quint64(std::max<qint64>(0, kettle->runningPastTime())));
    }
    ui->roundView->setTemperatureAndStatus(KettleStatus::temperatureOf(*kettle), kettle->runningStateDescription());
    const WorkModePtr mode =
        m_catalogue ? m_catalogue->modeByCodeOfKettleType(codeOf(kettle->runningModeCode()), typeName) : nullptr;
    ui->lblMode->setText(modeLine(mode.get()));
    ui->lblTime->setText(kettle->runningDescription(*m_calendar));
}

void WorkStatusView::btnStopClicked()
{
    // With no delegate the click does nothing.
    if (WorkStatusViewDelegate *delegate = m_delegate.get())
        delegate->stopWorkMode();
}
