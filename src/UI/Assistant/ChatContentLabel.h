#pragma once

#include <QLabel>

// The text of a chat bubble: plain text laid out as ChatCellFrame measures
// it (a code or a serial number longer than a line breaks inside, where a
// label's word wrap would run it out of the bubble), left aligned and
// centred in its height.
class ChatContentLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ChatContentLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
