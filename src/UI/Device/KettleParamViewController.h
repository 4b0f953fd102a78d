#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"

#include <array>

class CKSegmentControl;
class QCheckBox;

// A kettle's light and sounds: the indicator light on or off, and the key
// and prompt sounds (the segment index is the kettle's sound type). The
// controls are filled from the kettle's parameters, read once per opening,
// without sending anything; each change the user makes is sent, and one the
// kettle refuses is put back with the reason.
//
// Each control shows what the kettle keeps or what the user last chose: the
// read's reply fills only the controls the user has not changed meanwhile,
// and only the answer to a control's latest change may put that control
// back (an older answer, or another control's refusal, leaves it alone).
class KettleParamViewController : public ViewController
{
    Q_OBJECT
public:
    explicit KettleParamViewController(QWidget *parent = nullptr);
    ~KettleParamViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum Control { Light, KeySound, PromptSound, ControlCount };
    struct ControlState
    {
        // The user's changes so far: an answer counts only for the latest.
        quint64 changes = 0;
        // The control shows the user's choice rather than the kettle's.
        bool showsChoice = false;
    };

    void switchLightChanged();
    void segKeySoundChanged();
    void segPromptSoundChanged();
    // Shows the kettle's setting in the control; nothing is sent.
    void showParam(Control control);
    // Sends the user's change of the control; a refusal of the latest
    // change puts that control back to the kettle's setting and says why.
    void send(Control control, const Signal<bool> &setting);

    KettlePtr m_kettle;
    QCheckBox *m_switchLight;
    CKSegmentControl *m_segKeySound;
    CKSegmentControl *m_segPromptSound;
    ScopedDisposable m_reading;
    std::array<ControlState, ControlCount> m_controls{};
};
