#pragma once

#include "UI/Foundation/WeakDelegate.h"

#include <QWidget>

#include <memory>

class IdleStatusViewDelegate;
class Kettle;
class QToolButton;
class StatusRoundView;
namespace Ui {
class IdleStatusView;
}

// The kettle home screen's panel while the kettle does not work: the
// temperature dial and the buttons boil, keep warm and dechlorinate, which
// the delegate (a QObject implementing IdleStatusViewDelegate) hears.
class IdleStatusView : public QWidget
{
    Q_OBJECT
public:
    explicit IdleStatusView(QWidget *parent = nullptr);
    ~IdleStatusView() override;

    // Not called once the delegate is gone.
    template<DelegateFor<IdleStatusViewDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }
    IdleStatusViewDelegate *delegate() const { return m_delegate.get(); }

    StatusRoundView *roundView() const;
    QToolButton *btnBoil() const;
    QToolButton *btnKeepWarm() const;
    QToolButton *btnDechl() const;

    // Shows the kettle's temperature and state. The kettle is read on the
    // main thread: a call from another thread is carried over there.
    void updateData(const std::shared_ptr<Kettle> &kettle);

private:
    void btnBoilClick();
    void btnKeepWarmClick();
    void btnDechlClick();

    std::unique_ptr<Ui::IdleStatusView> ui;
    WeakDelegate<IdleStatusViewDelegate> m_delegate;
};
