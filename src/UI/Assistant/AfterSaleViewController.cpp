#include "UI/Assistant/AfterSaleViewController.h"

#include "Service/ChatMessageManager.h"
#include "Service/KettleManager.h"
#include "UI/Common/ProgressHUD.h"
#include "UI/Common/TextPickerViewController.h"
#include "UI/Common/UIAlertViewEx.h"
#include "UI/Common/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "UI/Foundation/NavigationItem.h"
#include "UI/Foundation/SceneRegistry.h"
#include "ui_AfterSaleViewController.h"

#include <QMouseEvent>

namespace {

const char *const kChoose = QT_TRANSLATE_NOOP("AfterSaleViewController", "请选择");

} // namespace

AfterSaleViewController::AfterSaleViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::AfterSaleViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AfterSaleViewController"));
    connect(ui->btnSubmit, &QPushButton::clicked, this, &AfterSaleViewController::btnSubmitClick);
    for (QWidget *row : {ui->row0, ui->row1, ui->row2})
        row->installEventFilter(this);
}

AfterSaleViewController::~AfterSaleViewController() = default;

QLabel *AfterSaleViewController::lblKettle() const
{
    return ui->lblKettle;
}

QLabel *AfterSaleViewController::lblQuestionType() const
{
    return ui->lblQuestionType;
}

QPlainTextEdit *AfterSaleViewController::txtNote() const
{
    return ui->txtNote;
}

QPushButton *AfterSaleViewController::btnSubmit() const
{
    return ui->btnSubmit;
}

void AfterSaleViewController::viewDidLoad()
{
    navigationItem()->setTitle(tr("申请售后"));
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnSubmit, 4.0);
    ui->lblKettle->setText(tr(kChoose));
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

QStringList AfterSaleViewController::kettleTexts()
{
    QStringList texts;
    for (const KettlePtr &kettle : KettleManager::defaultInstance().getNoDeleteKettles())
        texts.append(kettleText(*kettle));
    return texts;
}

void AfterSaleViewController::tableViewDidSelectRow(int row)
{
    QLabel *label = nullptr;
    QStringList choices;
    std::optional<QString> title;
    if (row == 1) {
        label = ui->lblKettle;
        choices = kettleTexts();
        title = tr("问题水壶");
    } else if (row == 2) {
        label = ui->lblQuestionType;
        for (const ServiceQuestion &question : ChatMessageManager::defaultInstance().questionTypes())
            choices.append(question.name());
    } else {
        return;
    }
    // The keyboard goes away before the wheel comes up.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    auto *picker = static_cast<TextPickerViewController *>(SceneRegistry::instantiateViewControllerWithIdentifierForStoryboardName(
        QStringLiteral("TextPickerViewController"), QStringLiteral("Common")));
    if (title)
        picker->navigationItem()->setTitle(*title);
    picker->setSelectText(label->text());
    picker->setDataSource(choices);
    QPointer<QLabel> target(label);
    QWidget *presenter = navigationController() ? static_cast<QWidget *>(navigationController()) : this;
    picker->presentInBottomSheet(presenter, [picker, target] {
        if (target && picker->selectText())
            target->setText(*picker->selectText());
    });
}

void AfterSaleViewController::btnSubmitClick()
{
    const QString choose = tr(kChoose);
    if (ui->lblKettle->text() == choose) {
        UIAlertViewEx::show(QStringLiteral("请选择水壶"));
        return;
    }
    if (ui->lblQuestionType->text() == choose) {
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
    for (const KettlePtr &candidate : KettleManager::defaultInstance().getNoDeleteKettles()) {
        if (kettleText(*candidate) == ui->lblKettle->text()) {
            kettle = candidate;
            break;
        }
    }
    if (!kettle) {
        ui->lblKettle->setText(choose);
        UIAlertViewEx::show(QStringLiteral("请选择水壶"));
        return;
    }
    ChatMessageManager &chat = ChatMessageManager::defaultInstance();
    std::optional<ServiceQuestion> question;
    for (const ServiceQuestion &type : chat.questionTypes()) {
        if (type.name() == ui->lblQuestionType->text()) {
            question = type;
            break;
        }
    }

    ui->btnSubmit->setEnabled(false);
    ProgressHUD::show(this);
    QPointer<AfterSaleViewController> self(this);
    // The answer is told whether or not the form is still there.
    const Disposable requests = m_requests;
    auto running = std::make_shared<Disposable>();
    const Disposable request =
        chat.rac_applyForServiceWithKettleGuidQuestionTypeRemark(kettle->guid(), question, note)
            .subscribe(
                [self, requests, running](bool accepted) {
                    requests.remove(*running);
                    if (self)
                        self->submitEnded();
                    UIAlertViewEx::show(accepted ? tr("您的问题已提交,我们将尽快为您服务") : tr("提交失败,请稍候再试"));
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
    m_ownRequests.dispose();
    m_requests = keeper;
}

void AfterSaleViewController::submitEnded()
{
    ProgressHUD::dismiss(this);
    ui->btnSubmit->setEnabled(true);
}
