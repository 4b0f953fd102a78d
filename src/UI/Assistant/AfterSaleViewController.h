#pragma once

#include "Platform/Disposable.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <memory>

class Kettle;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class AfterSaleViewController;
}

// The after-sales service request: the user picks one of the own kettles
// (row 1) and a question type (row 2), describes the problem and submits.
// The choices live in the two labels and are matched back to a kettle and a
// question type on submitting; a kettle that is gone meanwhile is refused
// like a missing one. The button is disabled and a progress overlay shown
// while the request runs. Success goes back to the chat; a refusal keeps
// the form filled in.
//
// A request once sent may be filed whatever happens to the form, so leaving
// the form does not end it: it runs on under the chat that opened the form
// (setRequestKeeper), and its answer is told over the chat when it comes.
class AfterSaleViewController : public ViewController
{
    Q_OBJECT
public:
    explicit AfterSaleViewController(QWidget *parent = nullptr);
    ~AfterSaleViewController() override;

    QLabel *lblKettle() const;
    QLabel *lblQuestionType() const;
    QPlainTextEdit *txtNote() const;
    QPushButton *btnSubmit() const;

    // "%1(%2)": the kettle's name and number, as the kettle row shows it.
    static QString kettleText(const Kettle &kettle);
    // The texts of the own kettles, in list order.
    static QStringList kettleTexts();
    void tableViewDidSelectRow(int row);
    void btnSubmitClick();

    // Keeps the running request from now on, so that it outlives the form;
    // without a keeper the request ends with the form.
    void setRequestKeeper(const Disposable &keeper);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submitEnded();

    std::unique_ptr<Ui::AfterSaleViewController> ui;
    // Holds the running request.
    Disposable m_requests;
    // Ends it with the form while nothing else keeps it.
    ScopedDisposable m_ownRequests{m_requests};
};
