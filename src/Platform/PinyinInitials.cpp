#include "Platform/PinyinInitials.h"

#include <QDebug>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>

namespace {

// One transliterator per thread: building one reads ICU's rule data, and ICU
// does not promise that one may be used by two threads at once. Null when
// ICU lacks the rules (then Han characters give nothing).
const icu::Transliterator *hanToAscii()
{
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            qWarning("pinyin initials: no Han-Latin transliteration (%s)", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return transliterator.get();
}

bool isHan(char32_t character)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(character), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The first letter of the character's reading, or nothing.
QString initialOfHan(char32_t character)
{
    const icu::Transliterator *transliterator = hanToAscii();
    if (!transliterator)
        return {};
    icu::UnicodeString reading{static_cast<UChar32>(character)};
    transliterator->transliterate(reading);
    for (int32_t i = 0; i < reading.length(); ++i) {
        const QChar letter(reading.charAt(i));
        if (letter.unicode() < 0x80 && letter.isLetter())
            return letter.toUpper();
    }
    return {};
}

} // namespace

QString pinyinInitials(const QString &text)
{
    QString initials;
    for (const char32_t character : text.toUcs4()) {
        if (isHan(character))
            initials += initialOfHan(character);
        else if (u_isalnum(UChar32(character)))
            initials += QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_KC).toUpper();
    }
    return initials;
}
