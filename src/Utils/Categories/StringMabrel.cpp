/*
 * Checks user input with anchored regular expressions, hashes text, and compares dotted version
 * strings. Version comparison pads the shorter list of parts with "0" and compares the parts in
 * order through numericCompare. numericCompare walks both texts together: each pair of digit runs
 * compares by value, and any other characters compare by UTF-16 code unit.
 */
#include "Utils/Categories/StringMabrel.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

namespace {

bool wholeMatch(const QRegularExpression &pattern, const QString &text)
{
    // A null text never matches; an empty text matches only if the pattern accepts it.
    return !text.isNull() && pattern.match(text).hasMatch();
}

// Compares two texts in which runs of ASCII digits compare by their value.
std::strong_ordering numericCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            QStringView ra = a.sliced(i, ei - i);
            QStringView rb = b.sliced(j, ej - j);
            // Leading zeros are stripped but one digit is kept, so "007" equals "7" and "0" stays
            // "0". Then the longer run is the larger number, and runs of equal length compare
            // digit by digit. So 9 < 10 holds without converting, even for runs too long for any
            // integer type.
            while (ra.size() > 1 && ra.front() == u'0')
                ra = ra.sliced(1);
            while (rb.size() > 1 && rb.front() == u'0')
                rb = rb.sliced(1);
            if (ra.size() != rb.size())
                return ra.size() <=> rb.size();
            if (const int c = ra.compare(rb); c != 0)
                return c <=> 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() <=> b[j].unicode();
        ++i;
        ++j;
    }
    // When one text runs out, the text with characters left is the greater, so "1a" > "1".
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace

bool StringMabrel::isEmail(const QString &text)
{
    // The pattern is compiled once, on first use, and shared by every later call.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return wholeMatch(pattern, text);
}

bool StringMabrel::isMobile(const QString &text)
{
    // Without Unicode properties \d is ASCII 0-9 only.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("^(1[1-9][0-9])\\d{8}$")));
    return wholeMatch(pattern, text);
}

bool StringMabrel::isEmailOrMobile(const QString &text)
{
    return isEmail(text) || isMobile(text);
}

QString StringMabrel::md5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Only the bytes before the first NUL are hashed, so "ab\0cd" and "ab" give the same digest.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool StringMabrel::containsString(const QString &text, const QString &other)
{
    return !other.isEmpty() && text.contains(other, Qt::CaseSensitive);
}

std::strong_ordering StringMabrel::compareToVersionString(const QString &text, const QString &other)
{
    QStringList mine = text.split(u'.');
    QStringList theirs = other.split(u'.');
    // The padding makes 1 and 1.0.0 equal. An empty part, as in "1..2", compares below "0", and
    // letters in a part compare by character.
    while (mine.size() < theirs.size())
        mine.append(QStringLiteral("0"));
    while (theirs.size() < mine.size())
        theirs.append(QStringLiteral("0"));
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (const auto order = numericCompare(mine[i], theirs[i]); order != 0)
            return order;
    }
    return std::strong_ordering::equal;
}

QString StringMabrel::stringWithUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
