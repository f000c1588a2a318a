/*
 * Turns numbers, booleans and string lists into storage text and back, with free functions that
 * share no state. The number parsers ignore surrounding blanks, want the whole remaining text to
 * be a number and otherwise raise a conversion error built from the untrimmed text. FloatText and
 * ParseFloat form one pair, DelimitedText and ParseDelimitedText another, so a change to the
 * notation on one side has to be matched on the other.
 */
#include "foundation/MarletDataStorage_Internal.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/PlatformErrors.h"

namespace MarletDataStorage::detail {

namespace {

[[noreturn]] void RaiseFloat(const QString& Text)
{
    throw platform::EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(Text));
}

[[noreturn]] void RaiseInteger(const QString& Text)
{
    throw platform::EConvertError(platform::InvalidIntegerText(Text));
}

} // namespace

// Takes digits and exponent from an exponent-form print and places the point itself. 1500 gives
// digits 15 and exponent 3, padded to "1500"; 0.00012 gives 12 and -4, written with three zeros
// after the point; 1.5E20 has an exponent beyond the digit count and keeps it.
QString FloatText(long double Value, int Digits)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero too, which would otherwise come out as "-0".
    if (Value == 0)
        return QStringLiteral("0");
    // Digits significant digits in exponent form: d.ddddE±x
    char Buffer[64];
    // Rounding happens here, before the exponent is read, so a carry is already included:
    // 9.99999996 with 7 digits prints as 1.000000e+01 and ends as "10".
    std::snprintf(Buffer, sizeof(Buffer), "%.*Le", Digits - 1, Value);
    QString Text = QString::fromLatin1(Buffer);
    const int EPos = int(Text.indexOf(QLatin1Char('e')));
    const int Exponent = Text.mid(EPos + 1).toInt();
    QString Mantissa = Text.left(EPos);
    const bool Negative = Mantissa.startsWith(QLatin1Char('-'));
    if (Negative)
        Mantissa.remove(0, 1);
    QString DigitsText = Mantissa;
    DigitsText.remove(QLatin1Char('.'));
    while (DigitsText.size() > 1 && DigitsText.endsWith(QLatin1Char('0')))
        DigitsText.chop(1);
    QString Result;
    if (Exponent >= Digits || Exponent < -4) {
        Result = DigitsText.left(1);
        if (DigitsText.size() > 1)
            Result += QLatin1Char('.') + DigitsText.mid(1);
        Result += QLatin1Char('E') + QString::number(Exponent);
    } else if (Exponent < 0) {
        Result = QStringLiteral("0.") + QString(-Exponent - 1, QLatin1Char('0')) + DigitsText;
    } else if (DigitsText.size() <= Exponent + 1) {
        Result = DigitsText + QString(Exponent + 1 - int(DigitsText.size()), QLatin1Char('0'));
    } else {
        Result = DigitsText.left(Exponent + 1) + QLatin1Char('.') + DigitsText.mid(Exponent + 1);
    }
    return Negative ? QLatin1Char('-') + Result : Result;
}

long double ParseFloat(const QString& Text)
{
    QString Value = Text.trimmed();
    // One comma is replaced: "1,5" reads as 1.5, while in "1,234,5" the second comma remains and
    // the text is refused.
    const int Comma = int(Value.indexOf(QLatin1Char(',')));
    if (Comma >= 0)
        Value[Comma] = QLatin1Char('.');
    if (Value.isEmpty())
        RaiseFloat(Text);
    const QByteArray Latin = Value.toLatin1();
    char* End = nullptr;
    const long double Result = std::strtold(Latin.constData(), &End);
    if (End != Latin.constData() + Latin.size())
        RaiseFloat(Text);
    // strtold also takes hexadecimal and "inf" texts: only decimal ones count.
    for (char C : Latin)
        if (!(std::isdigit(static_cast<unsigned char>(C)) || C == '.' || C == '-' || C == '+' || C == 'e' || C == 'E'))
            RaiseFloat(Text);
    return Result;
}

int32_t ParseInt32(const QString& Text)
{
    bool Ok = false;
    const int32_t Result = Text.trimmed().toInt(&Ok, 10);
    if (!Ok)
        RaiseInteger(Text);
    return Result;
}

uint32_t ParseUInt32(const QString& Text)
{
    bool Ok = false;
    const QString Trimmed = Text.trimmed();
    const uint32_t Result = Trimmed.toUInt(&Ok, 10);
    if (!Ok || Trimmed.startsWith(QLatin1Char('-')))
        RaiseInteger(Text);
    return Result;
}

int64_t ParseInt64(const QString& Text)
{
    bool Ok = false;
    const int64_t Result = Text.trimmed().toLongLong(&Ok, 10);
    if (!Ok)
        RaiseInteger(Text);
    return Result;
}

// "-1" is true and "0" is false; a word such as "true" raises.
bool ParseBoolean(const QString& Text)
{
    return ParseInt64(Text) != 0;
}

int64_t RoundHalfEven(long double Value)
{
    const long double Rounded = std::nearbyintl(Value); // the default mode rounds halves to even
    // Written as a negated range so that NaN, which fails both comparisons, raises as well. The
    // upper bound is 2^63, one above the largest int64_t, and is therefore excluded.
    if (!(Rounded >= -9223372036854775808.0L && Rounded < 9223372036854775808.0L))
        throw platform::ERangeError(QStringLiteral("Der Wert liegt außerhalb des zulässigen Bereichs."));
    return int64_t(Rounded);
}

QString DelimitedText(const QStringList& Items)
{
    if (Items.size() == 1 && Items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList Parts;
    Parts.reserve(Items.size());
    for (const QString& Item : Items) {
        // An empty item needs quotes to stay visible. The items a, b c and d"e give a,"b
        // c","d""e".
        bool Quote = Item.isEmpty();
        for (QChar C : Item)
            if (C.unicode() <= ' ' || C == QLatin1Char('"') || C == QLatin1Char(','))
                Quote = true;
        if (Quote) {
            QString Inner = Item;
            Inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            Parts.append(QLatin1Char('"') + Inner + QLatin1Char('"'));
        } else {
            Parts.append(Item);
        }
    }
    return Parts.join(QLatin1Char(','));
}

QStringList ParseDelimitedText(const QString& Text)
{
    // Outside quotes blanks and control characters separate items as the
    // delimiter does, as the list's delimited text has always been read.
    // The text ends at a NUL character, as it always has.
    QStringList Result;
    const int Nul = int(Text.indexOf(QChar(0)));
    const int N = Nul >= 0 ? Nul : int(Text.size());
    int P = 0;
    auto SkipBlanks = [&] {
        while (P < N && Text[P].unicode() >= 1 && Text[P].unicode() <= ' ')
            ++P;
    };
    SkipBlanks();
    // Each pass reads one item and the comma after it. In a,,b the second pass starts on a comma
    // and so adds an empty item. A quoted item without its closing quote runs to the end of the
    // text.
    while (P < N) {
        const int Before = P;
        QString Item;
        if (Text[P] == QLatin1Char('"')) {
            ++P;
            while (P < N) {
                if (Text[P] == QLatin1Char('"')) {
                    if (P + 1 < N && Text[P + 1] == QLatin1Char('"')) {
                        Item += QLatin1Char('"');
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                Item += Text[P++];
            }
        } else {
            const int Start = P;
            while (P < N && Text[P].unicode() > ' ' && Text[P] != QLatin1Char(','))
                ++P;
            Item = Text.mid(Start, P - Start);
        }
        Result.append(Item);
        SkipBlanks();
        if (P < N && Text[P] == QLatin1Char(',')) {
            // The loop ends after a final comma, so the empty item behind it is added here: "a,"
            // gives a and an empty string.
            if (P + 1 == N)
                Result.append(QString());
            ++P;
            SkipBlanks();
        }
        if (P == Before)
            ++P; // never stand still
    }
    return Result;
}

} // namespace MarletDataStorage::detail
