/*
 * Reads whole numbers out of text, throwing EConvertError for what does not fit, and makes
 * invisible characters of a text visible; neither function keeps state.
 */
#include "Convert.h"

#include "Exception.h"

#include <QList>

int StrToInt(const QString& text)
{
    bool ok = false;
    int value = 0;
    QString trimmed = text;
    bool negative = false;
    if (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+'))) {
        negative = trimmed.startsWith(QLatin1Char('-'));
        trimmed = trimmed.mid(1);
    }
    if (trimmed.startsWith(QLatin1Char('$'))) {
        qint64 v = trimmed.mid(1).toLongLong(&ok, 16);
        ok = ok && v <= 0xFFFFFFFFLL;
        // The 32 bits are taken as they stand, so "$FFFFFFFF" passes the check and gives -1.
        value = int(uint32_t(v));
    } else {
        // toLongLong itself accepts a sign and blanks around the number, so each character is
        // checked first; otherwise "+-5" or "- 5" would pass.
        bool digitsOnly = !trimmed.isEmpty();
        for (QChar c : trimmed)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        qint64 v = digitsOnly ? trimmed.toLongLong(&ok, 10) : 0;
        ok = ok && digitsOnly;
        // Negated in 64 bits before the range check, so "-2147483648" is accepted while
        // "2147483648" is not.
        if (negative)
            v = -v;
        ok = ok && v >= INT32_MIN && v <= INT32_MAX;
        value = int(v);
        negative = false;
    }
    if (!ok)
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    return negative ? -value : value;
}

QString Printable(const QString& text)
{
    QString shown;
    // Walking code points instead of QChars keeps a surrogate pair together as one character.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += c == U'\t'   ? QStringLiteral("\\t")
                     : c == U'\n' ? QStringLiteral("\\n")
                     : c == U'\r' ? QStringLiteral("\\r")
                     : c < 0x100   ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                                   : QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
            break;
        default:
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}
