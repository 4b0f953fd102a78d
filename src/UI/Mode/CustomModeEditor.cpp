/*
 * Holds the steps both own-mode editors share, which they call in order. loadEditor, called from
 * viewDidLoad, makes m_copyMode; takeName puts the typed name into it; saveCopy hands it to
 * CustomModeSave; finish ends the screen. m_saving keeps the pending save's subscription.
 */
#include "UI/Mode/CustomModeEditor.h"

#include "Service/Kettle.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Mode/CustomModeSave.h"

#include <QPushButton>

CustomModeEditor::CustomModeEditor(WorkModeManager &catalogue, ModeScenes &scenes, QWidget *parent)
    : ViewController(parent), m_catalogue(catalogue), m_scenes(scenes)
{
}

void CustomModeEditor::loadEditor(QPushButton *saveButton)
{
    navigationItem()->setTitle(m_workMode ? tr("编辑模式") : tr("新建模式"));
    UIDefaultStyle::setButtonWithCornerRadius(saveButton, 4);
    // An edited mode is not changed here: the editor works on its partial copy, and without a mode
    // a fresh one is created.
    m_copyMode = m_workMode ? m_workMode->partialCopy() : WorkMode::create();
}

void CustomModeEditor::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

bool CustomModeEditor::takeName(QLineEdit *field)
{
    const std::optional<QString> name = CustomModeSave::nameOrAlert(field);
    if (name)
        m_copyMode->setName(*name);
    return name.has_value();
}

void CustomModeEditor::saveCopy(QPushButton *saveButton, std::function<void()> stored)
{
    // The copy takes the kettle's model code only when both the kettle and its type are known;
    // otherwise any code already on the copy stays.
    if (m_kettle && m_kettle->type())
        m_copyMode->setBelongKettleType(m_kettle->type()->name());
    // m_workMode decides between adding and updating. The last callback only runs
    // customActionBlock and does not leave the screen.
    m_saving = CustomModeSave::save(m_catalogue, m_copyMode, m_workMode != nullptr, saveButton, std::move(stored),
                                    guarded([this] {
                                        if (m_customActionBlock)
                                            m_customActionBlock();
                                    }));
}

void CustomModeEditor::finish()
{
    // The caller is told before the pop. Off a navigation stack only the caller is told, and the
    // screen stays.
    if (m_customActionBlock)
        m_customActionBlock();
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
