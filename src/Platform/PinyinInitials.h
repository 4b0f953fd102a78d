#pragma once

#include <QString>

// The pinyin initials of a text: the search key that lets "hc" find 红茶.
// Each Han character gives the upper-case first letter of its Mandarin
// reading (ICU's "Han-Latin" transliteration, tone marks dropped); a
// character with several readings gives the one ICU lists first, whatever
// the word around it (长 in 长寿 gives Z, not C). Other letters and digits
// stand for themselves, folded to their plain form and upper-cased (Ａb２
// gives AB2); spaces, punctuation, symbols and Han characters ICU has no
// reading for are left out. Any thread.
QString pinyinInitials(const QString &text);
