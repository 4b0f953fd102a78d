#pragma once

#include <QString>

#include <optional>

// What the kettle's answer to a start or a stop of a work shows the user.
// The home screen and the mode's detail screen both start works and show
// the same words.
class WorkAnswerText
{
public:
    // What a start's answer shows: nothing for 0; for 9 the minutes the
    // appointment lacks (needSeconds / 60, truncated); otherwise the code's text.
    static std::optional<QString> startResultText(qint64 code, qint64 needSeconds);
    // What a stop's answer shows: nothing for 0, otherwise the code's text.
    static std::optional<QString> stopResultText(qint64 code);
};
