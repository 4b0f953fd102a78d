/*
 * Builds the share text as the translated label, a colon and the code, and gets the code back from
 * pasted text: all white space is dropped, the text is cut after the last occurrence of the label,
 * and one leading ASCII or full-width colon is removed.
 */
#include "UI/Device/ShareCodeText.h"

#include <QChar>

namespace {

QString label()
{
    return ShareCodeText::tr("Tirro串码");
}

QString withoutSpace(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            kept.append(c);
    }
    return kept;
}

} // namespace

QString ShareCodeText::compose(const QString &code)
{
    return QStringLiteral("%1:%2").arg(label(), code);
}

QString ShareCodeText::codeOf(const QString &text)
{
    QString code = withoutSpace(text);
    // The label is stripped the same way, so a translation that holds a space still matches the
    // stripped text.
    const QString name = withoutSpace(label());
    // The last occurrence counts, so pasting "label:1label:2" yields "2".
    const qsizetype at = code.lastIndexOf(name);
    if (at < 0)
        return code;
    code = code.mid(at + name.size());
    // Typed on a Chinese keyboard the colon is the wide one.
    if (code.startsWith(QLatin1Char(':')) || code.startsWith(QChar(0xFF1A)))
        code.remove(0, 1);
    return code;
}
