#pragma once

#include "Platform/ScopedDisposable.h"
#include "Service/KettleManager.h"
#include "UI/Foundation/ViewController.h"

class CKSegmentControl;
class QCheckBox;

// A kettle's light and sounds: the indicator light on or off, and the key
// and prompt sounds (the segment index is the kettle's sound type). The
// controls are filled from the kettle's parameters, read once per opening,
// without sending anything; each change the user makes is sent, and one the
// kettle refuses is put back with the reason.
class KettleParamViewController : public ViewController
{
    Q_OBJECT
public:
    explicit KettleParamViewController(QWidget *parent = nullptr);
    ~KettleParamViewController() override;

    KettlePtr kettle() const { return m_kettle; }
    void setKettle(const KettlePtr &kettle) { m_kettle = kettle; }

    QCheckBox *switchLight() const { return m_switchLight; }
    CKSegmentControl *segKeySound() const { return m_segKeySound; }
    CKSegmentControl *segPromptSound() const { return m_segPromptSound; }

    void switchLightChanged();
    void segKeySoundChanged();
    void segPromptSoundChanged();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Shows the kettle's settings in the controls; nothing is sent.
    void showParams();
    // Sends a setting; a refusal puts the controls back to the kettle's
    // settings and says why.
    void send(const Signal<bool> &setting);

    KettlePtr m_kettle;
    QCheckBox *m_switchLight;
    CKSegmentControl *m_segKeySound;
    CKSegmentControl *m_segPromptSound;
    ScopedDisposable m_reading;
};
