#include "Convert.h"

#include "Exception.h"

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
        value = int(uint32_t(v));
    } else {
        bool digitsOnly = !trimmed.isEmpty();
        for (QChar c : trimmed)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        qint64 v = digitsOnly ? trimmed.toLongLong(&ok, 10) : 0;
        ok = ok && digitsOnly;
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
