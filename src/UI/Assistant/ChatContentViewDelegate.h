#pragma once

#include <QString>

class ChatContentView;

// What a chat bubble tells its row.
class ChatContentViewDelegate
{
public:
    virtual ~ChatContentViewDelegate() = default;
    // The bubble's menu was asked for (a right click or the context-menu key).
    virtual void chatContentViewLongPressContent(ChatContentView *chatView, const QString &content) = 0;
    virtual void chatContentViewTapPressContent(ChatContentView *chatView, const QString &content) = 0;
};
