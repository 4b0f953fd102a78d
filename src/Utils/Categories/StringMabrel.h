#pragma once

#include <QString>

#include <compare>

// The application's own text helpers: what the account screens check the
// user's input with, and the digest that passwords travel as.
class StringMabrel
{
public:
    // The whole text is an e-mail address (letters match as written).
    static bool isEmail(const QString &text);
    // The whole text is an eleven-digit mobile number starting 1[1-9].
    static bool isMobile(const QString &text);
    static bool isEmailOrMobile(const QString &text);

    // MD5 of the UTF-8 bytes up to the first NUL, as 32 lowercase hex digits.
    static QString md5(const QString &text);

    // Literal, case-sensitive; an empty needle is never contained.
    static bool containsString(const QString &text, const QString &other);

    // Dotted versions, missing parts read as "0", digit runs compared by
    // value: 1.2 < 1.10 and 1.0 == 1.
    static std::strong_ordering compareToVersionString(const QString &text, const QString &other);

    // A new random UUID: 36 characters, upper-case hex in 8-4-4-4-12 groups.
    static QString stringWithUUID();
};
