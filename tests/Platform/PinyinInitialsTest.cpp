/*
 * Checks that pinyinInitials maps each Han character of a name to the upper-case initial of one
 * reading and keeps Latin letters, digits and other scripts' letters. It also folds full-width
 * forms to plain ones and drops spaces, punctuation, symbols and marks that have no reading. A
 * second test calls it on another thread and expects the same answer.
 */
#include "Platform/PinyinInitials.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each row pairs an input with its expected initials, and its why text is streamed with a failure
// so the failing row can be named.
struct Case
{
    const char *why;
    const char *text;
    const char *initials;
};

const Case cases[] = {
    {"one initial per Han character", "煮开水", "ZKS"},
    {"a reading that starts with a vowel", "银耳莲子羹", "YELZG"},
    {"tone marks and ü are dropped", "绿豆汤", "LDT"},
    {"polyphonic: ICU's first reading, whatever the word (cháng here)", "长寿茶", "ZSC"},
    {"polyphonic: 重 as zhòng", "重阳糕", "ZYG"},
    {"polyphonic: 行 as xíng", "银行", "YX"},
    {"polyphonic: 乐 as lè", "音乐", "YL"},
    {"polyphonic: 都 as dōu", "成都", "CD"},
    {"Latin letters stay, upper-cased; the space goes", "Tea 红茶", "TEAHC"},
    {"digits stay", "花茶2号", "HC2H"},
    {"full-width letters and digits are folded", "ａｂ２杯", "AB2B"},
    {"punctuation and symbols go", "红枣·枸杞（茶）！~", "HZGQC"},
    {"other scripts' letters stay as they are", "の茶", "のC"},
    {"a Han character outside the basic plane", "𠀀", "H"},
    {"a Han mark without a reading goes", "人々", "R"},
    {"the ideographic zero", "〇", "L"},
    {"nothing", "", ""},
};

TEST(PinyinInitialsTest, InitialsOfNames)
{
    // The rows run in one test, so one failing row does not stop the others.
    for (const Case &c : cases)
        EXPECT_EQ(pinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.why;
}

TEST(PinyinInitialsTest, AnotherThreadGetsTheSameInitials)
{
    QString fromWorker;
    // The join comes before the check, so fromWorker is read only after the worker has written it.
    // The space goes and the digit stays, which appends 2 to the initials of the name.
    std::thread worker([&fromWorker] { fromWorker = pinyinInitials(QStringLiteral("银耳莲子羹 2")); });
    worker.join();
    EXPECT_EQ(fromWorker, QStringLiteral("YELZG2"));
}

} // namespace
