#pragma once

#include "UI/Foundation/ViewController.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class SingleInputViewController;
}

// A pushed screen with one titled text field and an OK button (renaming a
// kettle, the profile's nickname, e-mail and mobile number). The presenter
// sets the title, preset text, placeholder, button title and submitBlock; OK
// (or Enter in the field) hands the field's text, the preset when nothing
// was typed, to submitBlock, which checks it, saves it and pops the screen.
// Without submitBlock, or while the presenter keeps OK disabled, OK and Enter
// do nothing. The row's label has tag 1001, the field tag 1002.
class SingleInputViewController : public ViewController
{
    Q_OBJECT
public:
    using SubmitBlock = std::function<void(const QString &text)>;

    explicit SingleInputViewController(QWidget *parent = nullptr);
    ~SingleInputViewController() override;

    QString inputTitle() const { return m_inputTitle; }
    void setInputTitle(const QString &inputTitle);
    QString inputString() const { return m_inputString; }
    void setInputString(const QString &inputString);
    QString inputPlacehold() const { return m_inputPlacehold; }
    void setInputPlacehold(const QString &inputPlacehold);
    // Empty: the button keeps "确定".
    QString submitTitle() const { return m_submitTitle; }
    void setSubmitTitle(const QString &submitTitle);
    void setSubmitBlock(SubmitBlock submitBlock) { m_submitBlock = std::move(submitBlock); }

    QPushButton *btnOK() const;
    QLineEdit *inputField() const;
    QLabel *inputTitleLabel() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void btnOKClick();
    void showInput();

    std::unique_ptr<Ui::SingleInputViewController> ui;
    QString m_inputTitle;
    QString m_inputString;
    QString m_inputPlacehold;
    QString m_submitTitle;
    SubmitBlock m_submitBlock;
};
