/*
 * Provides the light switch and the two three-segment sound controls for one kettle. viewDidLoad
 * first fills the controls from the values the kettle object already holds, then starts a
 * parameter read. When the read replies, it refreshes only the controls the user has not touched.
 * Every user change goes through send(), which bumps that control's change counter and marks the
 * control as showing the user's choice. Only an error on the latest change puts the control back
 * and shows the reason. setKettle must be called before the view loads; without a kettle nothing
 * is filled or sent.
 */
#include "UI/Device/KettleParamViewController.h"

#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Kit/CKSegmentControl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lays out a title and a control. When below is false they sit side by side, with a stretch
// pushing the control to the right edge; when below is true the control goes under the title, as
// for the segment controls.
QWidget *settingRow(QWidget *parent, const QString &title, QWidget *control, bool below)
{
    auto *row = new QWidget(parent);
    row->setProperty("tableCell", true);
    row->setAttribute(Qt::WA_StyledBackground);
    auto *label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    // The cast gives both branches of the conditional the same type.
    QBoxLayout *layout = below ? static_cast<QBoxLayout *>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(label);
    if (!below)
        layout->addStretch();
    layout->addWidget(control);
    return row;
}

} // namespace

KettleParamViewController::KettleParamViewController(QWidget *parent)
    : ViewController(parent), m_switchLight(new QCheckBox(this)), m_segKeySound(new CKSegmentControl(this)),
      m_segPromptSound(new CKSegmentControl(this))
{
    setObjectName(QStringLiteral("KettleParamViewController"));
    navigationItem()->setTitle(tr("声光设置"));
    m_switchLight->setObjectName(QStringLiteral("switchLight"));
    m_switchLight->setAccessibleName(tr("指示灯"));
    m_switchLight->setProperty("look", "switch");
    m_segKeySound->setObjectName(QStringLiteral("segKeySound"));
    m_segKeySound->setAccessibleName(tr("按键声音"));
    m_segKeySound->setItems({tr("静音"), tr("声音一"), tr("声音二")});
    m_segPromptSound->setObjectName(QStringLiteral("segPromptSound"));
    m_segPromptSound->setAccessibleName(tr("提示声音"));
    m_segPromptSound->setItems({tr("静音"), tr("声音一"), tr("声音二")});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    // The spacing of 1 leaves a thin gap between the rows.
    layout->setSpacing(1);
    layout->addWidget(settingRow(this, tr("指示灯"), m_switchLight, false));
    layout->addWidget(settingRow(this, tr("按键声音"), m_segKeySound, true));
    layout->addWidget(settingRow(this, tr("提示声音"), m_segPromptSound, true));
    layout->addStretch();

    // Only what the user does is sent: clicked, not toggled, and the
    // segments announce the user's choices only.
    connect(m_switchLight, &QCheckBox::clicked, this, &KettleParamViewController::switchLightChanged);
    connect(m_segKeySound, &CKSegmentControl::valueChanged, this, &KettleParamViewController::segKeySoundChanged);
    connect(m_segPromptSound, &CKSegmentControl::valueChanged, this,
            &KettleParamViewController::segPromptSoundChanged);
}

KettleParamViewController::~KettleParamViewController() = default;

void KettleParamViewController::viewDidLoad()
{
    // Without a kettle the controls keep their defaults and no read is started.
    if (!m_kettle)
        return;
    for (int control = 0; control < ControlCount; ++control)
        showParam(Control(control));
    // A read error is ignored, so the controls keep the values the first pass showed.
    subscribe(
        m_reading, m_kettle->rac_readDeviceParam(),
        [this](const Unit &) {
            // A change the user made before the reply came stays as chosen.
            for (int control = 0; control < ControlCount; ++control) {
                if (!m_controls.at(control).showsChoice)
                    showParam(Control(control));
            }
        },
        [](const Error &) {});
}

void KettleParamViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

void KettleParamViewController::showParam(Control control)
{
    switch (control) {
    case Light: m_switchLight->setChecked(m_kettle->isLightOnoff()); break;
    // The segment index is the sound type: type 2 selects the third segment.
    case KeySound: m_segKeySound->setSelectedSegmentIndex(m_kettle->keySoundType()); break;
    case PromptSound: m_segPromptSound->setSelectedSegmentIndex(m_kettle->promptSoundType()); break;
    // ControlCount is listed only so the switch names every enumerator; it shows nothing.
    case ControlCount: break;
    }
}

void KettleParamViewController::switchLightChanged()
{
    if (m_kettle)
        send(Light, m_kettle->rac_setLightOnoff(m_switchLight->isChecked()));
}

void KettleParamViewController::segKeySoundChanged()
{
    if (m_kettle)
        send(KeySound, m_kettle->rac_setKeySoundType(m_segKeySound->selectedSegmentIndex()));
}

void KettleParamViewController::segPromptSoundChanged()
{
    if (m_kettle)
        send(PromptSound, m_kettle->rac_setPromptSoundType(m_segPromptSound->selectedSegmentIndex()));
}

void KettleParamViewController::send(Control control, const Signal<bool> &setting)
{
    ControlState &state = m_controls.at(control);
    // Worked example: two quick changes of the key sound leave changes at 1 and then 2. If the
    // first change then fails, 2 != 1, so that answer is ignored and the second choice stays
    // shown.
    const quint64 change = ++state.changes;
    state.showsChoice = true;
    // Success values are not handled, so only an error can put the control back. After a success,
    // showsChoice stays true.
    subscribe(setting, {}, [this, control, change](const Error &error) {
        // A newer change of the control is on its way: this answer is
        // about a choice the control no longer shows.
        if (m_controls.at(control).changes != change)
            return;
        // The kettle keeps its setting: so does the control.
        m_controls.at(control).showsChoice = false;
        showParam(control);
        UIAlertViewEx::show(error.description);
    });
}
