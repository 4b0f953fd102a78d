/*
 * Simulates a kettle: device commands become local signals whose effects change the kettle's own
 * properties, and a started work mode becomes a Run that a recurring one-second scheduler task
 * advances. rac_startWork builds the Run from the mode, stores it in m_run, schedules tick and
 * enters the first step. enter walks forward through stepsOf, calling begin until a step has work;
 * tick adds a second and asks stepDone whether to enter the next step. The End step calls endRun,
 * which cancels the task and clears m_run; every deferred task holds only a weak pointer, so a
 * released kettle is skipped.
 */
#include "Service/VirtualKettle.h"

#include "Service/WorkMode.h"

namespace {

constexpr std::chrono::milliseconds StepPeriod{1000};
// Cooling goes one degree per three steps.
constexpr qint64 CoolingSeconds = 3;
// A run with an appointment starts this long before it.
constexpr qint64 AppointmentLead = 300;
// The running mode code reported while nothing runs, set by rac_stopWork's signal and by endRun.
constexpr qint64 IdleModeCode = 10;

enum State {
    IdleState = 10,
    Heating = 11,
    Dechlorinating = 12,
    Cooling = 13,
    KeepingWarm = 14,
    Appointment = 15,
    Soaking = 17,
    Stewing = 18,
};
enum Event { Started = 13, Boiled = 10 };

qint64 secondsOfMinutes(const std::optional<double> &value)
{
    // Minutes to whole seconds, truncating: 2.5 gives 150, 0.01 gives 0, and an absent value gives
    // 0.
    return value ? qint64(*value * 60) : 0;
}

int whole(const std::optional<double> &value)
{
    // Truncates toward zero: 92.7 gives 92, and an absent value gives 0.
    return value ? int(*value) : 0;
}

} // namespace

QStringList VirtualKettle::demoGuids()
{
    return {QStringLiteral("drev3461H201400000000"), QStringLiteral("drev3448H201400000000"),
            QStringLiteral("drev3433H201400000000")};
}

VirtualKettle::VirtualKettle()
{
    setCurrentTemp(20);
    // Idle from the start, as a real kettle reports itself: the dial then
    // says so ("空闲中...") instead of showing no state at all.
    setRunningState(IdleState);
}

VirtualKettle::~VirtualKettle()
{
    m_work.dispose();
}

template<class T>
Signal<T> VirtualKettle::local(T value, std::function<void(VirtualKettle &)> effect)
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // The effect runs each time the signal is subscribed, not when it is built; if the kettle is
    // gone by then, the effect is skipped but the value and completion are still sent, so callers
    // never see a failure.
    return Signal<T>([weak, value, effect](const Subscriber<T> &subscriber) {
        if (const auto kettle = std::static_pointer_cast<VirtualKettle>(weak.lock()))
            effect(*kettle);
        subscriber.sendNext(value);
        subscriber.sendCompleted();
    });
}

Signal<bool> VirtualKettle::rac_getControllers()
{
    return local<bool>(true, [](VirtualKettle &) {});
}

Signal<bool> VirtualKettle::rac_modifyKettleName(const QString &name)
{
    return local<bool>(true, [name](VirtualKettle &kettle) { kettle.setName(name); });
}

void VirtualKettle::startPoll()
{
    const std::weak_ptr<Kettle> weak = weak_from_this();
    // A weak pointer, so the poll never keeps a released kettle alive.
    startTicks([weak] {
        if (const std::shared_ptr<Kettle> kettle = weak.lock())
            kettle->readCurrentStatus();
    });
}

Signal<bool> VirtualKettle::rac_setLightOnoff(bool on)
{
    return local<bool>(true, [on](VirtualKettle &kettle) { kettle.setIsLightOnoff(on); });
}

Signal<bool> VirtualKettle::rac_setKeySoundType(int type)
{
    return local<bool>(true, [type](VirtualKettle &kettle) { kettle.setKeySoundType(type); });
}

Signal<bool> VirtualKettle::rac_setPromptSoundType(int type)
{
    return local<bool>(true, [type](VirtualKettle &kettle) { kettle.setPromptSoundType(type); });
}

Signal<bool> VirtualKettle::rac_setDefaultMode(const std::shared_ptr<WorkMode> &mode)
{
    // A mode without a code, or no mode at all, clears the default with an empty QVariant.
    const QVariant code = mode && mode->code() ? QVariant(*mode->code()) : QVariant();
    return local<bool>(true, [code](VirtualKettle &kettle) { kettle.setDefaultModeCode(code); });
}

Signal<bool> VirtualKettle::rac_setKeepWarmTemp(const QVariant &temp)
{
    return local<bool>(true, [temp](VirtualKettle &kettle) { kettle.setKeepWarmTemp(temp); });
}

Signal<qint64> VirtualKettle::rac_startWork(const std::shared_ptr<WorkMode> &mode)
{
    // With no mode, a fresh default mode runs (code 0, boil off, target 0); everything up to the
    // returned signal happens at the call, before any subscription.
    const std::shared_ptr<WorkMode> started = mode ? mode : WorkMode::create();
    setRunningModeCode(started->code() ? QVariant(*started->code()) : QVariant());
    setRunningPastTime(0);
    setRunningTotalTime(300);
    setAbsOrderTime(started->absOrderTime());
    setRelaOrderTime(started->relaOrderTime() ? QVariant(*started->relaOrderTime()) : QVariant());
    sigEvent().sendNext(int(Started));

    // The soak-and-stew programme runs the 3433H's modes beyond its three
    // quick buttons; every other mode runs the plain one. The programme is
    // the one handed over, as a kettle runs what its start request says.
    Run run;
    // Example: on a 3433H with panel codes [1, 2, 3, 8], code 8 runs soak-and-stew and code 2 the
    // plain programme; any other model always runs the plain one.
    const QList<int> panel = type() ? type()->panelModeCodes() : QList<int>();
    const qint64 code = started->code().value_or(0);
    run.soakAndStew = type() && type()->name() == QLatin1String("3433H")
                      && !panel.mid(0, 3).contains(int(code));
    run.boil = started->isBoil();
    run.targetTemp = whole(started->targetTemp());
    // A demo compresses dechlorinating: the mode's minutes run as seconds.
    run.dechlSeconds = whole(started->dechlTime());
    run.keepWarm = started->isKeepWarm();
    run.keepWarmSeconds = secondsOfMinutes(started->keepWarmTime());
    run.soakSeconds = secondsOfMinutes(started->soakTime());
    run.soakTemp = whole(started->soakTemp());
    run.stewSeconds = secondsOfMinutes(started->stewTime());
    // A relaOrderTime of 30 puts the appointment 1800 s from now; the Appointment step then waits
    // until 300 s remain, which is 1500 ticks.
    if (isOrder())
        run.appointment = scheduler().now() + std::chrono::milliseconds(secondsOfMinutes(started->relaOrderTime()) * 1000);

    // A new start ends the run before it.
    m_work.dispose();
    // m_run and m_work are set before enter, because enter dereferences m_run; also, when every
    // step is skipped, End's endRun must dispose this new task, or the task would outlive the run.
    m_run = run;
    const std::weak_ptr<Kettle> weak = weak_from_this();
    m_work = scheduler().scheduleRecurring(StepPeriod, [weak] {
        if (const auto kettle = std::static_pointer_cast<VirtualKettle>(weak.lock()))
            kettle->tick();
    });
    enter(stepsOf(*m_run).first());

    // Runs at subscription, after the run has already started.
    return local<qint64>(0, [](VirtualKettle &kettle) {
        kettle.setRunningNeedTime(300);
        kettle.sigEvent().sendNext(QVariant());
    });
}

Signal<qint64> VirtualKettle::rac_stopWork()
{
    m_work.dispose();
    m_run.reset();
    return local<qint64>(0, [](VirtualKettle &kettle) { kettle.setRunningModeCode(IdleModeCode); });
}

Signal<Unit> VirtualKettle::rac_readDeviceInfo()
{
    return Signal<Unit>::empty();
}

Signal<Unit> VirtualKettle::rac_readDeviceParam()
{
    return Signal<Unit>::empty();
}

Signal<Unit> VirtualKettle::rac_readCurrentStatus()
{
    return local<Unit>(Unit(), [](VirtualKettle &kettle) {
        kettle.setIsConnected(true);
        kettle.sigStatus().sendNext(true);
    });
}

void VirtualKettle::readCurrentStatus()
{
    // Answered within the call: nothing is left to hold.
    (void)rac_readCurrentStatus().subscribe();
}

QList<VirtualKettle::Step> VirtualKettle::stepsOf(const Run &run)
{
    if (run.soakAndStew)
        return {Step::Appointment, Step::Soak, Step::Stew, Step::Boiled, Step::Cool, Step::KeepWarm, Step::End};
    return {Step::Appointment, Step::Boil,   Step::Dechlorinate, Step::Heat,
            Step::Cool,        Step::Boiled, Step::KeepWarm,     Step::End};
}

qint64 VirtualKettle::secondsToAppointment() const
{
    if (!m_run || !m_run->appointment)
        return 0;
    // Negative once the appointment has passed, which also ends the Appointment step.
    return std::chrono::duration_cast<std::chrono::seconds>(*m_run->appointment - scheduler().now()).count();
}

void VirtualKettle::enter(Step step)
{
    const QList<Step> steps = stepsOf(*m_run);
    // Starts at step's index and stops at the first step whose begin has work, or once begin ended
    // the run; each skipped step still gets its seconds reset. Example: a plain mode at 20
    // degrees, with boil off and a target of 60, skips Appointment, Boil and Dechlorinate and
    // stays in Heat.
    for (qsizetype i = steps.indexOf(step); i < steps.size(); ++i) {
        m_run->step = steps.at(i);
        m_run->seconds = 0;
        if (begin(steps.at(i)) || !m_run)
            return;
    }
}

bool VirtualKettle::begin(Step step)
{
    const Run &run = *m_run;
    const int t = temperature();
    switch (step) {
    case Step::Appointment:
        if (!isOrder())
            return false;
        setRunningState(Appointment);
        // Stays in the step only while more than the 300 s lead remains; a closer appointment
        // starts the programme at once.
        return secondsToAppointment() > AppointmentLead;
    case Step::Soak:
        if (run.soakSeconds <= 0)
            return false;
        setRunningState(Soaking);
        // Entering soak or stew already warms the water by one degree, before its first tick.
        if (t < run.soakTemp)
            setTemperature(t + 1);
        return true;
    case Step::Stew:
        if (run.stewSeconds <= 0)
            return false;
        setRunningState(Stewing);
        if (t < 100)
            setTemperature(t + 1);
        return true;
    case Step::Boil:
        if (!run.boil || t >= 100)
            return false;
        setRunningState(Heating);
        return true;
    case Step::Dechlorinate:
        if (!run.boil || run.dechlSeconds <= 0)
            return false;
        setRunningState(Dechlorinating);
        return true;
    case Step::Heat:
        if (t >= run.targetTemp)
            return false;
        setRunningState(Heating);
        return true;
    case Step::Cool:
        if (t <= run.targetTemp || (run.soakAndStew && run.targetTemp <= 0))
            return false;
        setRunningState(Cooling);
        return true;
    case Step::Boiled:
        // Sends Boiled only when there is no appointment, and never holds the run: the next step
        // begins in the same pass.
        if (!isOrder())
            sigEvent().sendNext(int(Boiled));
        return false;
    case Step::KeepWarm:
        // The plain programme keeps warm when the mode says so; the
        // soak-and-stew one whenever it has keep-warm time.
        if (run.soakAndStew ? run.keepWarmSeconds <= 0 : !run.keepWarm)
            return false;
        setRunningState(KeepingWarm);
        // Example: a plain mode with keep-warm on but 0 minutes shows KeepingWarm yet returns
        // false, so End follows at once and the kettle goes idle.
        return run.keepWarmSeconds > 0;
    case Step::End:
        endRun();
        return true;
    }
    return false;
}

void VirtualKettle::tick()
{
    if (!m_run)
        return;
    ++m_run->seconds;
    if (!stepDone())
        return;
    const QList<Step> steps = stepsOf(*m_run);
    // The step after the current one; End is never current here, because its begin clears the run
    // and tick returns early.
    enter(steps.at(steps.indexOf(m_run->step) + 1));
}

bool VirtualKettle::stepDone()
{
    const Run &run = *m_run;
    const int t = temperature();
    switch (run.step) {
    case Step::Appointment:
        return secondsToAppointment() <= AppointmentLead;
    case Step::Soak:
    case Step::Stew: {
        const bool soak = run.step == Step::Soak;
        if (run.seconds >= (soak ? run.soakSeconds : run.stewSeconds))
            return true;
        if (t < (soak ? run.soakTemp : 100))
            setTemperature(t + 1);
        return false;
    }
    case Step::Boil:
        setTemperature(t + 1);
        return t + 1 >= 100;
    case Step::Dechlorinate:
        return run.seconds >= run.dechlSeconds;
    case Step::Heat:
        setTemperature(t + 1);
        // The temperature is written before the test, so the last tick lands exactly on the
        // target: going from 20 to 60 takes 40 ticks.
        return t + 1 >= run.targetTemp;
    case Step::Cool:
        // Only every third second cools: going from 100 down to a target of 85 takes 45 seconds.
        if (run.seconds % CoolingSeconds != 0)
            return false;
        setTemperature(t - 1);
        return t - 1 <= run.targetTemp;
    case Step::KeepWarm:
        return run.seconds >= run.keepWarmSeconds;
    case Step::Boiled:
    case Step::End:
        return true;
    }
    return true;
}

void VirtualKettle::endRun()
{
    m_work.dispose();
    m_run.reset();
    setRunningModeCode(IdleModeCode);
    setRunningState(IdleState);
    // Sent even when an appointment suppressed the event in the Boiled step.
    sigEvent().sendNext(int(Boiled));
}
