#pragma once

#include "Platform/ScopedDisposable.h"
#include "UI/Assistant/ChatCellFrame.h"
#include "UI/Assistant/ChatCellDelegate.h"
#include "UI/Assistant/ChatContentViewDelegate.h"
#include "UI/Foundation/WeakDelegate.h"
#include "UI/Kit/ImageLoader.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class ChatContentView;
class QLabel;


// One row of the chat: the time label (when the message shows one), the
// round avatar and the bubble, placed as its ChatCellFrame says. The
// bubble's menu offers Copy; the bubble shows its focused picture while the
// menu is open.
class ChatCell : public QWidget, public ChatContentViewDelegate
{
    Q_OBJECT
public:
    // images: where the user's own avatar comes from.
    explicit ChatCell(ImageLoader images, QWidget *parent = nullptr);
    ~ChatCell() override;

    // A QObject implementing ChatCellDelegate, held weakly.
    ChatCellDelegate *delegate() const { return m_delegate.get(); }
    template<DelegateFor<ChatCellDelegate> T>
    void setDelegate(T *delegate)
    {
        m_delegate.set(delegate);
    }

    const ChatCellFrame &cellFrame() const { return m_cellFrame; }
    void setCellFrame(const ChatCellFrame &cellFrame);

    QLabel *timelabel() const { return m_timelabel; }
    // The avatar shown: the staff's picture, the user's own, or the default.
    QImage icon() const { return m_icon; }
    ChatContentView *chatView() const { return m_chatView; }
    // The bubble menu, while it is open.
    QMenu *menu() const { return m_menu; }
    QString contentStr() const { return m_contentStr; }

    // The picture for the message's speaker: fromStaff for type 1, toUser for
    // type 0, none for any other type.
    static void setBackGroundImageViewImageFromTo(ChatContentView *view, const QString &fromStaff,
                                                   const QString &toUser);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void chatContentViewLongPressContent(ChatContentView *chatView, const QString &content) override;
    void chatContentViewTapPressContent(ChatContentView *chatView, const QString &content) override;

    void menuShow();
    void menuHide();
    // Puts the bubble's whole text on the clipboard.
    void copy();
    // The speaker's avatar: the staff's picture, or the user's own loaded
    // from its address (the default one until it comes, or when none does).
    void loadIcon(const ChatMessage &message);

    ImageLoader m_loadImage;
    WeakDelegate<ChatCellDelegate> m_delegate;
    ChatCellFrame m_cellFrame;
    QLabel *m_timelabel;
    QImage m_icon;
    ChatContentView *m_chatView;
    QPointer<ChatContentView> m_currentChatView;
    QPointer<QMenu> m_menu;
    QString m_contentStr;
    ScopedDisposable m_iconLoad;
};
