/*
 * Turns decimal text into 32-bit integers. ParseDecimal checks the text and yields sign and
 * magnitude, the Try functions fit these to their type, and the other forms add an exception or a
 * default on failure.
 */
#include "foundation/PlatformConvert.h"

#include "foundation/PlatformErrors.h"

namespace platform {

namespace {

// Sign and magnitude of a decimal text; false when it is not one or the
// magnitude exceeds limit.
bool ParseDecimal(const QString& text, bool allowMinus, uint64_t limit, bool& negative, uint64_t& value)
{
    int i = 0;
    const int n = int(text.size());
    // Only the space character is skipped; a tab, or a blank after the digits, makes the text
    // invalid.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || (allowMinus && text[i] == QLatin1Char('-')))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Rejects an empty text, blanks alone and a sign without digits.
    if (i >= n)
        return false;
    value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value stays small enough that the next multiplication by ten
        // can't overflow 64 bits, however long the text is.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

bool TryStrToInt(const QString& text, int32_t& result)
{
    bool negative = false;
    uint64_t value = 0;
    // The limit is one above INT32_MAX so that "-2147483648" passes; the next test refuses the
    // same magnitude without a minus.
    if (!ParseDecimal(text, true, uint64_t(INT32_MAX) + 1, negative, value))
        return false;
    if (!negative && value > uint64_t(INT32_MAX))
        return false;
    // Negated in 64 bits, because 2147483648 has no positive int32_t form. On failure result is
    // left untouched.
    result = negative ? int32_t(-int64_t(value)) : int32_t(value);
    return true;
}

int32_t StrToInt(const QString& text)
{
    int32_t result = 0;
    if (!TryStrToInt(text, result))
        throw EConvertError(InvalidIntegerText(text));
    return result;
}

int32_t StrToIntDef(const QString& text, int32_t def)
{
    int32_t result = 0;
    return TryStrToInt(text, result) ? result : def;
}

bool TryStrToUInt(const QString& text, uint32_t& result)
{
    bool negative = false;
    uint64_t value = 0;
    if (!ParseDecimal(text, false, UINT32_MAX, negative, value))
        return false;
    result = uint32_t(value);
    return true;
}

uint32_t StrToUInt(const QString& text)
{
    uint32_t result = 0;
    if (!TryStrToUInt(text, result))
        throw EConvertError(InvalidIntegerText(text));
    return result;
}

} // namespace platform
