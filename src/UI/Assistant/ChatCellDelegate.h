#pragma once

#include <QString>

class ChatCell;

// What a chat row tells its screen.
class ChatCellDelegate
{
public:
    virtual ~ChatCellDelegate() = default;
    virtual void chatCellTapContent(ChatCell *cell, const QString &content) = 0;
};
