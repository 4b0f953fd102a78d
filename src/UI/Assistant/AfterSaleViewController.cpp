/*
 * Runs the after-sales request form: two clickable rows open a bottom-sheet text picker for the
 * kettle and the question type, a text field takes the description, and submitting sends all three
 * through the chat manager. The chosen kettle lives in m_kettle and is only drawn by showKettle,
 * which the label's resize and font events run again; the question type lives as the label's own
 * text and is matched back to a type by name on submitting. Each request's Disposable is added to
 * m_requests, which setRequestKeeper can swap for one held outside, so the request outlives the
 * form.
 */
#include "UI/Assistant/AfterSaleViewController.h"

#include "Service/ChatMessageManager.h"
#include "Service/KettleManager.h"
#include "UI/Assistant/AssistantScenes.h"
#include "UI/Common/CommonScenes.h"
#include "UI/Foundation/ProgressHUD.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Foundation/UIAlertViewEx.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "ui_AfterSaleViewController.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace {

// Marked for translation without being translated here; each use goes through tr(), and the submit
// check compares the label against that same translated text.
const char *const kChoose = QT_TRANSLATE_NOOP("AfterSaleViewController", "请选择");

} // namespace

AfterSaleViewController::AfterSaleViewController(ChatMessageManager &chat, KettleManager &kettles, AssistantScenes &scenes,
                                                 QWidget *parent)
    : ViewController(parent)
    , ui(std::make_unique<Ui::AfterSaleViewController>())
    , m_chat(chat)
    , m_kettles(kettles)
    , m_scenes(scenes)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AfterSaleViewController"));
    connect(ui->btnSubmit, &QPushButton::clicked, this, &AfterSaleViewController::btnSubmitClick);
    // Each row carries its number in the "row" property, which eventFilter reads to dispatch a
    // click.
    for (QWidget *row : {ui->row0, ui->row1, ui->row2})
        row->installEventFilter(this);
    // The elision follows the row's width and the label's font.
    ui->lblKettle->installEventFilter(this);
}

AfterSaleViewController::~AfterSaleViewController() = default;

void AfterSaleViewController::viewDidLoad()
{
    setFirstField(ui->txtNote);
    navigationItem()->setTitle(tr("申请售后"));
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnSubmit, 4.0);
    showKettle();
    ui->lblQuestionType->setText(tr(kChoose));
    setAttribute(Qt::WA_StyledBackground);
}

void AfterSaleViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
}

bool AfterSaleViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The label's events only trigger a new elision; they are passed on, never consumed.
    if (watched == ui->lblKettle) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            showKettle();
        return ViewController::eventFilter(watched, event);
    }
    // A release counts as a click only with the left button and inside the row, so a press dragged
    // out of the row selects nothing; a handled release is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *row = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (row && mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint())) {
            tableViewDidSelectRow(row->property("row").toInt());
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

QString AfterSaleViewController::kettleText(const Kettle &kettle)
{
    return QStringLiteral("%1(%2)").arg(kettle.name().value_or(QString()), kettle.number());
}

void AfterSaleViewController::tableViewDidSelectRow(int row)
{
    QStringList choices;
    QString preset = tr(kChoose);
    QString title;
    QList<KettlePtr> kettles;
    // Row 1 picks the kettle and row 2 the question type; any other row, row0 included, opens
    // nothing.
    if (row == 1) {
        // The list is captured in the callback together with choices, so a picked index maps back
        // to the same kettle it was shown for.
        kettles = m_kettles.getNoDeleteKettles();
        for (const KettlePtr &kettle : kettles)
            choices.append(kettleText(*kettle));
        // The wheel starts on the current kettle's full text rather than the placeholder.
        if (m_kettle)
            preset = kettleText(*m_kettle);
        title = tr("问题水壶");
    } else if (row == 2) {
        for (const ServiceQuestion &question : m_chat.questionTypes())
            choices.append(question.name());
        preset = ui->lblQuestionType->text();
        title = tr("问题类型");
    } else {
        return;
    }
    // The keyboard goes away before the wheel comes up.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    TextPickerViewController *picker = m_scenes.common().textPicker();
    picker->navigationItem()->setTitle(title);
    picker->setSelectText(preset);
    picker->setDataSource(choices);
    // Presented over the navigation controller when there is one, otherwise over the form itself.
    QWidget *presenter = navigationController() ? static_cast<QWidget *>(navigationController()) : this;
    picker->presentInBottomSheet(presenter, guarded([this, picker, row, kettles, choices] {
        // Closing with no selection leaves both rows as they were.
        if (!picker->selectText())
            return;
        if (row == 2) {
            ui->lblQuestionType->setText(*picker->selectText());
            return;
        }
        // The preset kept (nothing chosen yet, or a kettle gone since)
        // changes nothing.
        const qsizetype chosen = choices.indexOf(*picker->selectText());
        if (chosen >= 0) {
            m_kettle = kettles.at(chosen);
            showKettle();
        }
    }));
}

void AfterSaleViewController::btnSubmitClick()
{
    // The checks run in order (kettle, question type, description); the first that fails shows its
    // alert and stops the submit.
    if (!m_kettle) {
        UIAlertViewEx::show(QStringLiteral("请选择水壶"));
        return;
    }
    if (ui->lblQuestionType->text() == tr(kChoose)) {
        UIAlertViewEx::show(QStringLiteral("请选择问题类型"));
        return;
    }
    const QString note = ui->txtNote->toPlainText();
    if (note.isEmpty()) {
        UIAlertViewEx::show(QStringLiteral("请输入问题描述"));
        ui->txtNote->setFocus();
        return;
    }
    // The chosen kettle may have gone from the list meanwhile: never a
    // request without one.
    KettlePtr kettle;
    // Looked up by guid in a fresh list, so the request is made with the current kettle object,
    // and a kettle deleted since leaves none.
    for (const KettlePtr &candidate : m_kettles.getNoDeleteKettles()) {
        if (candidate->guid() == m_kettle->guid()) {
            kettle = candidate;
            break;
        }
    }
    if (!kettle) {
        m_kettle.reset();
        showKettle();
        UIAlertViewEx::show(QStringLiteral("请选择水壶"));
        return;
    }
    // Stays empty when the label's text matches no type name, and is then sent as an empty
    // optional.
    std::optional<ServiceQuestion> question;
    for (const ServiceQuestion &type : m_chat.questionTypes()) {
        if (type.name() == ui->lblQuestionType->text()) {
            question = type;
            break;
        }
    }

    // Disabled until submitEnded, which blocks a second submit while one runs.
    ui->btnSubmit->setEnabled(false);
    ProgressHUD::show(this);
    // The callbacks reach the form only through self, which becomes null once the form is
    // destroyed; the alert is shown either way.
    QPointer<AfterSaleViewController> self(this);
    // The answer is told whether or not the form is still there.
    const Disposable requests = m_requests;
    // Filled with the request once subscribe returns, so each callback can remove its own request
    // from requests.
    auto running = std::make_shared<Disposable>();
    const Disposable request =
        m_chat.rac_applyForServiceWithKettleGuidQuestionTypeRemark(kettle->guid(), question, note)
            .subscribe(
                [self, requests, running](bool accepted) {
                    requests.remove(*running);
                    if (self)
                        self->submitEnded();
                    UIAlertViewEx::show(accepted ? tr("您的问题已提交,我们将尽快为您服务") : tr("提交失败,请稍候再试"));
                    // Going back happens only on success and only while the form still exists; a
                    // refusal leaves the filled-in form open.
                    if (accepted && self) {
                        if (NavigationController *navigation = self->navigationController())
                            navigation->popViewControllerAnimated(true);
                    }
                },
                [self, requests, running](const Error &error) {
                    requests.remove(*running);
                    qWarning("〓〓〓〓〓:%s", qPrintable(error.description));
                    if (self)
                        self->submitEnded();
                    UIAlertViewEx::show(error.description);
                });
    *running = request;
    m_requests.add(request);
}

void AfterSaleViewController::setRequestKeeper(const Disposable &keeper)
{
    // The guard is disposed before m_requests is replaced by the keeper, so requests added from
    // now on go to the keeper and the form's destruction no longer ends them.
    m_ownRequests.dispose();
    m_requests = keeper;
}

void AfterSaleViewController::showKettle()
{
    QLabel *label = ui->lblKettle;
    if (!m_kettle) {
        label->setText(tr(kChoose));
        label->setToolTip(QString());
        return;
    }
    // The name gives way; the number, which tells kettles of one name
    // apart, stays whole.
    const QFontMetrics metrics = label->fontMetrics();
    const QString number = QStringLiteral("(%1)").arg(m_kettle->number());
    // A 200-pixel label with "(12)" 30 pixels wide leaves 170 pixels for the name, which is cut
    // with an ellipsis when longer.
    const int nameWidth = label->contentsRect().width() - metrics.horizontalAdvance(number);
    label->setText(metrics.elidedText(m_kettle->name().value_or(QString()), Qt::ElideRight, nameWidth) + number);
    // The tooltip always carries the whole text, uncut.
    label->setToolTip(kettleText(*m_kettle));
}

// Undoes what btnSubmitClick set up, on success and on error alike.
void AfterSaleViewController::submitEnded()
{
    ProgressHUD::dismiss(this);
    ui->btnSubmit->setEnabled(true);
}
