#pragma once

#include <QCoreApplication>
#include <QString>

// The text a kettle's owner sends to share it: the brand's "Tirro串码:"
// label and the code. Whoever receives it pastes it as it came, often with
// a space or a line break that a messenger added, or types the bare code.
class ShareCodeText
{
    Q_DECLARE_TR_FUNCTIONS(ShareCodeText)
public:
    // What a messenger or the clipboard gets for code.
    static QString compose(const QString &code);
    // The code in text: the part after the label when text holds one,
    // otherwise the whole text; white space anywhere is dropped, as no code
    // holds any.
    static QString codeOf(const QString &text);
};
