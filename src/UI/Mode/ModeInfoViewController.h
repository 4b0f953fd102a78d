#pragma once

#include "Platform/Calendar.h"
#include "Service/WorkMode.h"
#include "UI/Foundation/ViewController.h"
#include "UI/Kit/ImageLoader.h"

#include <memory>

class Kettle;
class KettleManager;
class ModeScenes;
class QAbstractButton;
class QToolButton;
class QPushButton;
class WorkModeManager;
namespace Ui {
class ModeInfoViewController;
}

// One work mode: its picture, name and description; the favourite and
// common marks; starting it on the current kettle now or at a time of day;
// and, when it names one, the page that sells its ingredients.
//
// The marks mirror the mode's flags when the screen loads and take the value
// asked for only when the service accepted it. At most four common modes besides the
// kettle's default mode are allowed. A start shows a progress overlay until
// the kettle answers (or the command ends without an answer); started, the
// stack returns to its root.
class ModeInfoViewController : public ViewController
{
    Q_OBJECT
public:
    // Common modes allowed besides the default mode.
    static constexpr qsizetype kMaxCommonModes = 4;

    // The current kettle comes from kettles, the model's common and default
    // modes from catalogue, the pictures through images, the start time's
    // picker and the buying page from scenes.
    ModeInfoViewController(const KettleManager &kettles, const WorkModeManager &catalogue, ImageLoader images,
                           ModeScenes &scenes, QWidget *parent = nullptr);
    ~ModeInfoViewController() override;

    WorkModePtr workMode() const { return m_workMode; }
    // The catalogue's own object: the marks change in it.
    void setWorkMode(const WorkModePtr &mode) { m_workMode = mode; }
    // Where "today" and "tomorrow" of an appointment are counted (the
    // system's calendar unless a test gives one); must outlive the screen.
    void setCalendar(const Calendar &calendar) { m_calendar = &calendar; }

    QToolButton *btnFavorite() const;
    QPushButton *btnStart() const;
    QPushButton *btnOrder() const;
    static bool isSelected(const QAbstractButton *button);

    // The number of the model's common modes that are not its default mode
    // (the kettle's preferred mode, else the model's); all of them when the
    // catalogue has no default mode. Without a kettle, the model is the
    // mode's own.
    static qsizetype commonModeCountBesidesDefault(const WorkModeManager &catalogue, const Kettle *kettle,
                                                   const WorkMode &mode);
    // Whether the purchase address may be opened (http or https).
    static bool isOpenableBuyUrl(const QString &url);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnFavoriteClick();
    void btnCommonClick();
    void btnStartClick();
    // Chooses a time of day in the bottom sheet; on OK the mode starts by
    // appointment for the next such time still to come.
    void btnOrderClick();
    void startWorkMode(const WorkModePtr &mode);
    // The page that sells the mode's ingredients.
    void actionBuy();
    static void setSelected(QAbstractButton *button, bool selected);
    // Asks the service to set the button's mark to the opposite of what
    // the button shows; notSet or notCleared is the text of a refusal.
    void requestMark(QAbstractButton *button, Signal<bool> (WorkMode::*setMark)(bool), const QString &notSet,
                     const QString &notCleared);
    void setStarting(bool starting);

    const KettleManager &m_kettles;
    const WorkModeManager &m_catalogue;
    ImageLoader m_images;
    ModeScenes &m_scenes;
    std::unique_ptr<Ui::ModeInfoViewController> ui;
    WorkModePtr m_workMode;
    const Calendar *m_calendar = &Calendar::system();
};
