#pragma once

#include "Service/Kettle.h"

#include <QStringList>

// A demo kettle: a Kettle that answers every device operation itself, so a
// user without hardware can try the application. Settings are kept at once,
// the status read always succeeds, and starting a work mode runs the heating
// programme as a state machine on the main thread, one step per second of
// the link's scheduler (cooling steps take three), writing the temperature and
// the running state that the status poll then shows. Nothing goes to the
// device channel; renaming and the controlling users stay local, sharing
// goes to the service like any kettle's.
//
// A new start ends the run before it; a kettle released while its run goes
// on is never touched again.
class VirtualKettle final : public Kettle
{
public:
    // The demo kettles of models 3461H, 3448H and 3433H.
    static QStringList demoGuids();

    // 20 degrees, idle.
    VirtualKettle();
    ~VirtualKettle() override;

    Signal<bool> rac_getControllers() override;
    Signal<bool> rac_modifyKettleName(const QString &name) override;
    // Ticks once a second (at once first) with a status read only: a demo
    // kettle is never disconnected.
    void startPoll() override;
    Signal<bool> rac_setLightOnoff(bool on) override;
    Signal<bool> rac_setKeySoundType(int type) override;
    Signal<bool> rac_setPromptSoundType(int type) override;
    Signal<bool> rac_setDefaultMode(const std::shared_ptr<WorkMode> &mode) override;
    // The catalogue's keep-warm mode is left as it is.
    Signal<bool> rac_setKeepWarmTemp(const QVariant &temp) override;
    // At the call: takes the mode's code and appointment, sends event 13 and
    // starts the run (ending any run before it); the signal sets the need
    // time to 300 s, sends an empty event and 0.
    Signal<qint64> rac_startWork(const std::shared_ptr<WorkMode> &mode) override;
    // At the call: ends the run, leaving temperature and state as they are;
    // the signal sets the running mode to idle (10) and sends 0.
    Signal<qint64> rac_stopWork() override;
    Signal<Unit> rac_readDeviceInfo() override;
    Signal<Unit> rac_readDeviceParam() override;
    // Connected, and sigStatus sends.
    Signal<Unit> rac_readCurrentStatus() override;
    void readCurrentStatus() override;

    // A run is going on.
    bool isWorking() const { return m_run.has_value(); }

private:
    enum class Step { Appointment, Soak, Boil, Stew, Dechlorinate, Heat, Cool, Boiled, KeepWarm, End };

    // The programme of a run, taken from the mode at the start.
    struct Run
    {
        bool soakAndStew = false;
        bool boil = false;
        int targetTemp = 0;
        qint64 dechlSeconds = 0;
        bool keepWarm = false;
        qint64 keepWarmSeconds = 0;
        qint64 soakSeconds = 0;
        int soakTemp = 0;
        qint64 stewSeconds = 0;
        // When the water should be ready, on the scheduler's clock.
        std::optional<Scheduler::Clock::time_point> appointment;
        Step step = Step::Appointment;
        qint64 seconds = 0; // spent in the step
    };

    // The steps of the programme in their order.
    static QList<Step> stepsOf(const Run &run);
    // Goes to step, and on past the steps that have nothing to do.
    void enter(Step step);
    // Whether step has something to do now; sets the state it shows.
    bool begin(Step step);
    // One second of the run.
    void tick();
    // Whether the step is done after this second.
    bool stepDone();
    void endRun();
    int temperature() const { return currentTemp().toInt(); }
    void setTemperature(int temp) { setCurrentTemp(temp); }
    qint64 secondsToAppointment() const;
    template<class T> Signal<T> local(T value, std::function<void(VirtualKettle &)> effect);

    std::optional<Run> m_run;
    Disposable m_work;
};
