#pragma once

#include "Platform/Calendar.h"
#include "UI/Foundation/WeakDelegate.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class Kettle;
class ProgressView;
class QLabel;
class QPushButton;
class StatusRoundView;
class WorkMode;
class WorkModeManager;
class WorkStatusViewDelegate;
namespace Ui {
class WorkStatusView;
}

// The kettle home screen's panel while a work mode runs: the temperature
// dial, the running mode with its main setting, when the work will be done,
// the elapsed share of it and the stop button, which the delegate (a QObject
// implementing WorkStatusViewDelegate) hears.
class WorkStatusView : public QWidget
{
    Q_OBJECT
public:
    explicit WorkStatusView(QWidget *parent = nullptr);
    ~WorkStatusView() override;

    // Not called once the delegate is gone.
    template<DelegateFor<WorkStatusViewDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }
    WorkStatusViewDelegate *delegate() const { return m_delegate.get(); }

    ProgressView *progressView() const;
    StatusRoundView *roundView() const;
    QLabel *lblMode() const;
    QLabel *lblTime() const;
    QPushButton *btnStop() const;

    // Where the running mode is looked up (without one the mode line says
    // only "工作模式"); it outlives the view.
    void setModeCatalogue(const WorkModeManager &catalogue) { m_catalogue = &catalogue; }
    // The clock and zone the time the work is done by is told against (the
    // system's unless a test gives one); it outlives the view.
    void setCalendar(const Calendar &calendar) { m_calendar = &calendar; }

    // Shows the kettle's work, its running mode as the catalogue has it. The
    // kettle is read on the main thread: a call from another thread is
    // carried over there.
    void updateData(const std::shared_ptr<Kettle> &kettle);

    // The progress bar's colour for a kettle model code.
    static QColor barColorForKettleType(const QString &typeName);
    // The mode line: the dechlorination mode with its minutes, any other with
    // the temperature it works at (a mode that soaks its soak temperature,
    // the target for the others; none when it has none); "工作模式" when the
    // catalogue has no such mode (not loaded yet, or another user's own mode).
    static QString modeLine(const WorkMode *mode);

private:
    void btnStopClicked();

    std::unique_ptr<Ui::WorkStatusView> ui;
    WeakDelegate<WorkStatusViewDelegate> m_delegate;
    const WorkModeManager *m_catalogue = nullptr;
    const Calendar *m_calendar = &Calendar::system();
};
