/*
 * Builds the sheet that asks whether to edit or delete one of the user's own modes. The
 * constructor lays out the generated form and wires its three buttons. viewDidLoad shapes the
 * buttons and writes the prompt from the mode held at that moment, so setMode must come before the
 * view loads.
 */
#include "UI/Mode/ModeAlertViewController.h"

#include "UI/Foundation/FormSheetController.h"
#include "UI/Foundation/UIDefaultStyle.h"
#include "ui_ModeAlertViewController.h"

ModeAlertViewController::ModeAlertViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::ModeAlertViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ModeAlertViewController"));
    setAttribute(Qt::WA_StyledBackground);
    // Edit and delete are wired signal to signal, so a click only re-emits btnEditClick or
    // btnDeleteClick for the presenter to act on.
    connect(ui->btnEdit, &QPushButton::clicked, this, &ModeAlertViewController::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &ModeAlertViewController::btnDeleteClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &ModeAlertViewController::btnCancelClick);
}

ModeAlertViewController::~ModeAlertViewController() = default;

void ModeAlertViewController::viewDidLoad()
{
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnEdit, 4);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnDelete, 4);
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnCancel, 4);
    UIDefaultStyle::setButtonGray(ui->btnCancel);
    // Without a mode, or for a mode with no name, the quotes enclose an empty name.
    ui->lblInfo->setText(tr("请选择修改或删除\"%1\"模式").arg(m_mode ? m_mode->name().value_or(QString()) : QString()));
}

void ModeAlertViewController::btnCancelClick()
{
    // Cancel closes only when the sheet is hosted in a FormSheetController; under any other parent
    // it does nothing.
    if (auto *sheet = qobject_cast<FormSheetController *>(parentWidget()))
        sheet->dismissAnimated(true);
}
