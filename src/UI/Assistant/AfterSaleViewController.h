#pragma once

#include "Platform/Disposable.h"
#include "Platform/ScopedDisposable.h"
#include "UI/Foundation/ViewController.h"

#include <memory>

class AssistantScenes;
class ChatMessageManager;
class Kettle;
class KettleManager;
namespace Ui {
class AfterSaleViewController;
}

// The after-sales service request: the user picks one of the own kettles
// (row 1) and a question type (row 2), describes the problem and submits.
// The chosen kettle is kept apart from its row, which shows it elided to the
// row's width (a long name would be cut), so what is sent never depends on
// what is drawn; a kettle that is gone meanwhile is refused like a missing
// one. The question type is matched back by its name on submitting. The button is disabled and a progress overlay shown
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
    // chat: the question types and the request; kettles: the user's kettles;
    // scenes: the text wheel.
    AfterSaleViewController(ChatMessageManager &chat, KettleManager &kettles, AssistantScenes &scenes,
                            QWidget *parent = nullptr);
    ~AfterSaleViewController() override;

    // "%1(%2)": the kettle's name and number, as the kettle row shows it.
    static QString kettleText(const Kettle &kettle);

    // Keeps the running request from now on, so that it outlives the form;
    // without a keeper the request ends with the form.
    void setRequestKeeper(const Disposable &keeper);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tableViewDidSelectRow(int row);
    void btnSubmitClick();
    void submitEnded();
    // The chosen kettle's text in its row, its name elided to the row's
    // width; "请选择" while none is chosen.
    void showKettle();

    std::unique_ptr<Ui::AfterSaleViewController> ui;
    ChatMessageManager &m_chat;
    KettleManager &m_kettles;
    AssistantScenes &m_scenes;
    // The kettle the request is about; none until one is chosen.
    std::shared_ptr<Kettle> m_kettle;
    // Holds the running request.
    Disposable m_requests;
    // Ends it with the form while nothing else keeps it.
    ScopedDisposable m_ownRequests{m_requests};
};
