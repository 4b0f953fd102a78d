/*
 * Checks StringMabrel's text helpers against tables of inputs: phone number and email patterns,
 * MD5 hex digests, substring search, dotted version comparison and the UUID text form. Each case
 * pairs an input with its expected result, and a failing case prints its input.
 */
#include "Utils/Categories/StringMabrel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One input, given as UTF-8, and whether the pattern must accept it.
struct PatternCase {
    const char *text;
    bool expected;
};

TEST(StringMabrelTest, IsMobile)
{
    // Together these cases pin the accepted form: exactly eleven ASCII digits, the first 1 and the
    // second 1 to 9. "11000000000" and "19999999999" are the two edges of the second-digit range.
    // The whole string must match, so a trailing newline fails.
    const PatternCase cases[] = {
        {"13812345678", true},
        {"11000000000", true},
        {"19999999999", true},
        {"10812345678", false},    // second digit 0
        {"1381234567", false},     // ten digits
        {"138123456789", false},   // twelve digits
        {"+8613812345678", false}, // country code
        {"138 1234 5678", false},  // groups
        {"23812345678", false},
        {"13812345678\n", false},  // anchored at the end
        {"x13812345678", false},   // anchored at the start
        {"1381234567a", false},
        {"", false},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(StringMabrel::isMobile(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A null QString is checked apart from the empty literal, since the two can differ.
    EXPECT_FALSE(StringMabrel::isMobile(QString()));
    // Full-width digits are not keyboard digits.
    EXPECT_FALSE(StringMabrel::isMobile(QStringLiteral("138１２３４５６７８")));
}

TEST(StringMabrelTest, IsEmail)
{
    // The local part takes letters, digits and . + % _ -. The domain needs a dot followed by 2 to
    // 4 letters, in either case ("ORG" passes). So "cn" and "info" pass, while "c", "museum" and
    // "c0m" fail. Spaces at either end fail because the whole string must match.
    const PatternCase cases[] = {
        {"user@example.com", true},
        {"First.Last+tag%x_y-z@mail.sub-domain.ORG", true},
        {"a@b.cn", true},
        {"a@b.info", true},
        {"a@bcom", false},          // no dot after "@"
        {"a@b.c", false},           // one letter
        {"a@b.museum", false},      // more than four letters
        {"a b@example.com", false}, // space
        {"a@b@example.com", false}, // two "@"
        {"@example.com", false},
        {"user@example.com ", false},
        {" user@example.com", false},
        {"user@example.c0m", false},
        {"", false},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(StringMabrel::isEmail(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_FALSE(StringMabrel::isEmail(QString()));
}

TEST(StringMabrelTest, IsEmailOrMobile)
{
    // True when either predicate accepts. Each near miss fails both.
    const PatternCase cases[] = {
        {"user@example.com", true},
        {"13812345678", true},
        {"1381234567", false},
        {"user@example", false},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(StringMabrel::isEmailOrMobile(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(StringMabrelTest, Md5)
{
    struct Case {
        QString text;
        const char *digest;
    };
    // A null QString and an empty one give the same digest.
    const Case cases[] = {
        // RFC 1321 test suite.
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral(""), "d41d8cd98f00b204e9800998ecf8427e"},
        {QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661"},
        {QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
        {QStringLiteral("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
         "57edf4a22be3c955ac49da2e2107b67a"},
        // UTF-8 bytes of the text.
        {QStringLiteral("密码"), "a8105204604a0b11e916f3879aae3b0b"},
        // Digested up to the first NUL.
        {QString::fromUtf8("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"},
    };
    // Beyond the expected value, every digest must be exactly 32 lowercase hex characters.
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{32}$"));
    for (const Case &c : cases) {
        const QString digest = StringMabrel::md5(c.text);
        EXPECT_EQ(digest, QLatin1String(c.digest)) << c.text.toStdString();
        EXPECT_TRUE(lowerHex.match(digest).hasMatch());
    }
}

// The search is case-sensitive. A null or empty needle gives false. The needle is plain text, so
// "." in the haystack does not match "b".
TEST(StringMabrelTest, ContainsString)
{
    EXPECT_TRUE(StringMabrel::containsString(QStringLiteral("煮水模式"), QStringLiteral("水")));
    EXPECT_FALSE(StringMabrel::containsString(QStringLiteral("Boil"), QStringLiteral("boil")));
    EXPECT_FALSE(StringMabrel::containsString(QStringLiteral("Boil"), QString()));
    EXPECT_FALSE(StringMabrel::containsString(QStringLiteral("Boil"), QStringLiteral("")));
    EXPECT_FALSE(StringMabrel::containsString(QStringLiteral("a.c"), QStringLiteral("b")));
}

TEST(StringMabrelTest, CompareToVersionString)
{
    struct Case {
        const char *mine;
        const char *theirs;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {"1.2", "1.10", std::strong_ordering::less},
        {"2", "10", std::strong_ordering::less},
        {"10", "2", std::strong_ordering::greater},
        {"1.0", "1", std::strong_ordering::equal},
        {"1.2.0.0", "1.2", std::strong_ordering::equal},
        {"1.2.1", "1.2", std::strong_ordering::greater},
        {"1.02", "1.2", std::strong_ordering::equal},
        {"1.2a", "1.2b", std::strong_ordering::less},
        {"1.9b", "1.10a", std::strong_ordering::less},
        {"3.0", "3.0", std::strong_ordering::equal},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(StringMabrel::compareToVersionString(QLatin1String(c.mine), QLatin1String(c.theirs)) == c.order)
            << c.mine << " vs " << c.theirs;
}

TEST(StringMabrelTest, StringWithUUID)
{
    // The expected form is uppercase hex grouped 8-4-4-4-12.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = StringMabrel::stringWithUUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // Two calls in a row must give different strings.
    EXPECT_NE(first, StringMabrel::stringWithUUID());
}

} // namespace
