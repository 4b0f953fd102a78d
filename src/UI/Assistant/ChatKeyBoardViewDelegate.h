#pragma once

class ChatKeyBoardView;
class QLineEdit;

// What the chat's input bar tells its screen.
class ChatKeyBoardViewDelegate
{
public:
    virtual ~ChatKeyBoardViewDelegate() = default;
    // The user asked to send (send button or Enter), also with an empty field.
    virtual void KeyBoardViewTextFiledReturn(ChatKeyBoardView *keyBoardView, QLineEdit *textField) = 0;
    // Editing begins.
    virtual void KeyBoardViewTextFiledBegin(ChatKeyBoardView *keyBoardView, QLineEdit *textField) = 0;
};
