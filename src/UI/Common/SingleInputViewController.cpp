/*
 * Keeps the screen's texts in members, and showInput pushes all of them into the generated form,
 * so each setter and viewDidLoad can call it in any order. Typing writes back into m_inputString
 * through textChanged, so the submit block gets the field's current text, or the preset when
 * nothing was typed. The OK button and Enter both end in btnOKClick.
 */
#include "UI/Common/SingleInputViewController.h"

#include "UI/Foundation/UIDefaultStyle.h"
#include "UI/Foundation/NavigationController.h"
#include "ui_SingleInputViewController.h"

SingleInputViewController::SingleInputViewController(QWidget *parent)
    : ViewController(parent), ui(std::make_unique<Ui::SingleInputViewController>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SingleInputViewController"));
    connect(ui->btnOK, &QPushButton::clicked, this, &SingleInputViewController::btnOKClick);
    connect(ui->inputField, &QLineEdit::returnPressed, this, &SingleInputViewController::btnOKClick);
    // This keeps m_inputString equal to the field, so OK hands on what is shown.
    connect(ui->inputField, &QLineEdit::textChanged, this, [this](const QString &text) { m_inputString = text; });
}

SingleInputViewController::~SingleInputViewController() = default;

QPushButton *SingleInputViewController::btnOK() const
{
    return ui->btnOK;
}

QLineEdit *SingleInputViewController::inputField() const
{
    return ui->inputField;
}

QLabel *SingleInputViewController::inputTitleLabel() const
{
    return ui->inputTitleLabel;
}

void SingleInputViewController::setInputTitle(const QString &inputTitle)
{
    m_inputTitle = inputTitle;
    showInput();
}

void SingleInputViewController::setInputString(const QString &inputString)
{
    m_inputString = inputString;
    showInput();
}

void SingleInputViewController::setInputPlacehold(const QString &inputPlacehold)
{
    m_inputPlacehold = inputPlacehold;
    showInput();
}

void SingleInputViewController::setSubmitTitle(const QString &submitTitle)
{
    m_submitTitle = submitTitle;
    showInput();
}

void SingleInputViewController::viewDidLoad()
{
    // The OK button is rounded with a radius of 8.
    UIDefaultStyle::setButtonWithCornerRadius(ui->btnOK, 8);
    showInput();
}

void SingleInputViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        UIDefaultStyle::setNavigationBarTranslucent(navigation->navigationBar(), false);
    // Focus goes to the field on appearing, so typing goes straight into it.
    ui->inputField->setFocus();
}

void SingleInputViewController::showInput()
{
    // An empty submit title leaves the form's own button text.
    if (!m_submitTitle.isEmpty()) {
        ui->btnOK->setText(m_submitTitle);
        ui->btnOK->setAccessibleName(m_submitTitle);
    }
    ui->inputTitleLabel->setText(m_inputTitle);
    ui->inputField->setPlaceholderText(m_inputPlacehold);
    // Without a title, the field is named "输入" for assistive tools.
    ui->inputField->setAccessibleName(m_inputTitle.isEmpty() ? tr("输入") : m_inputTitle);
    // Comparing first avoids resetting the field, and with it the cursor, when it already shows
    // the text, as it does after textChanged stored it.
    if (ui->inputField->text() != m_inputString)
        ui->inputField->setText(m_inputString);
}

void SingleInputViewController::btnOKClick()
{
    // Enter in the field is OK too, and as unavailable while OK is disabled
    // (the presenter's request for the last text still runs).
    if (m_submitBlock && ui->btnOK->isEnabled())
        m_submitBlock(m_inputString);
}
