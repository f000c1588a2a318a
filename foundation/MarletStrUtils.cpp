/*
 * Free functions on QString: finding and splitting at delimiters, trimming, replacing, list
 * lookup, fonts as text, dotted versions, file sizes and wildcard matching. Positions passed in or
 * returned are one-based with 0 for "not found", while the loops inside count from zero, hence the
 * many +1 and -1 steps. The split functions carry the font parsers, which peel off one field at a
 * time and feed the remainder back in. Replacing and list lookup without regard to case go through
 * UpperCaseAscii, which folds a to z alone and keeps the length. Only VersionBelow keeps state
 * between calls, a cache per thread.
 */
#include "foundation/MarletStrUtils.h"

#include <QLocale>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// A NUL character is never a delimiter, even when the delimiter string contains one.
bool IsDelimiter(const QString& Delimiters, QChar C)
{
    return C != QChar(u'\0') && Delimiters.contains(C);
}

// Maps one UTF-16 unit to one unit, so a folded copy has the same length and positions as its
// source. ReplaceAllText depends on that.
QChar UpperAscii(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : C;
}

// Integer quotient of N / D (D > 0), a half rounding to the even neighbour.
int64_t RoundedQuotient(int64_t N, int64_t D)
{
    int64_t q = N / D;
    int64_t r = N % D;
    // C++ division truncates toward zero, so a negative remainder is shifted to turn q into the
    // floor. For -3 / 2, q = -1 and r = -1 become q = -2 and r = 1; that is a tie, and the even -2
    // stays.
    if (r < 0) {
        r += D;
        --q;
    }
    const int64_t twice = 2 * r; // r < D <= 2^30, no overflow
    if (twice > D || (twice == D && (q & 1) != 0))
        ++q;
    return q;
}

// The number with group separators, kept to at most 6 significant digits.
QString FormatCount(int64_t Value)
{
    // The scale grows by tens until at most six digits remain in front of it. 1234567 gets scale
    // 10, rounds to 123457 and is shown as 1234570, with the separators of the default locale.
    int64_t scale = 1;
    const int64_t magnitude = Value < 0 ? -(Value + 1) : Value; // avoids overflow at the minimum
    while (magnitude / scale >= 1000000)
        scale *= 10;
    if (scale > 1)
        Value = RoundedQuotient(Value, scale) * scale;
    return QLocale().toString(qlonglong(Value));
}

} // namespace

int FirstDelimiterPos(const QString& Delimiters, const QString& S)
{
    for (qsizetype i = 0; i < S.size(); ++i)
        if (IsDelimiter(Delimiters, S.at(i)))
            return int(i + 1);
    return 0;
}

int LastDelimiterPos(const QString& Delimiters, const QString& S)
{
    for (qsizetype i = S.size() - 1; i >= 0; --i)
        if (IsDelimiter(Delimiters, S.at(i)))
            return int(i + 1);
    return 0;
}

// Returns the text before the first delimiter and puts what follows it in Rest. With no delimiter
// the whole text is returned and Rest becomes empty, which is how loops over fields come to an
// end.
QString SplitFirst(const QString& S, const QString& Delimiters, QString& Rest)
{
    const int p = FirstDelimiterPos(Delimiters, S);
    if (p == 0) {
        QString head = S;
        Rest.clear();
        return head;
    }
    // S and Rest may be the same object, as in the font parsers, so both parts are copied out
    // before Rest is assigned.
    QString head = S.left(p - 1);
    QString tail = S.mid(p);
    Rest = tail;
    return head;
}

// Mirror of SplitFirst: "a\b\c" split at "\" returns "c" and leaves "a\b" in Rest. Without a
// delimiter the whole text counts as the last part.
QString SplitLast(const QString& S, const QString& Delimiters, QString& Rest)
{
    const int p = LastDelimiterPos(Delimiters, S);
    if (p == 0) {
        QString tail = S;
        Rest.clear();
        return tail;
    }
    QString tail = S.mid(p);
    QString head = S.left(p - 1);
    Rest = head;
    return tail;
}

// The separator goes in only between two non-empty parts, so a list can be built up from an empty
// string without a leading separator.
QString AppendWithSeparator(const QString& A, const QString& B, const QString& Separator)
{
    if (!A.isEmpty() && !B.isEmpty())
        return A + Separator + B;
    return A + B;
}

QString RepeatString(const QString& S, int Count)
{
    return Count > 0 ? S.repeated(Count) : QString();
}

// Index is one-based: "abcdef" with Index 2 and Count 3 gives "aef". An Index outside the text or
// a Count below 1 returns S unchanged, and a Count past the end removes up to the end.
QString DeleteSubString(const QString& S, int Index, int Count)
{
    if (Index < 1 || Index > S.size() || Count <= 0)
        return S;
    QString result = S;
    result.remove(Index - 1, Count);
    return result;
}

namespace {

// Matches are looked up in SearchIn but the text is copied from S, so both must have the same
// length and matching positions. Passing a folded SearchIn ignores case while the kept parts
// retain their own.
QString ReplaceIn(const QString& S, const QString& SearchIn, const QString& Needle, const QString& NewPattern)
{
    // An empty needle would be found at every position without moving from forward, and the loop
    // would not end.
    if (Needle.isEmpty())
        return S;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = SearchIn.indexOf(Needle, from);
        if (at < 0)
            break;
        result += QStringView(S).mid(from, at - from);
        result += NewPattern;
        // The search goes on behind the match in the source, so a NewPattern that contains the
        // needle is not replaced again.
        from = at + Needle.size();
    }
    result += QStringView(S).mid(from);
    return result;
}

} // namespace

QString ReplaceAll(const QString& S, const QString& OldPattern, const QString& NewPattern)
{
    return ReplaceIn(S, S, OldPattern, NewPattern);
}

QString ReplaceAllText(const QString& S, const QString& OldPattern, const QString& NewPattern)
{
    return ReplaceIn(S, UpperCaseAscii(S), UpperCaseAscii(OldPattern), NewPattern);
}

bool StrInArray(const QString& S, std::initializer_list<QString> Values)
{
    for (const QString& v : Values)
        if (v == S)
            return true;
    return false;
}

bool StrInArray(const QString& S, const QStringList& Values)
{
    return Values.contains(S);
}

bool TextInArray(const QString& S, std::initializer_list<QString> Values)
{
    const QString u = UpperCaseAscii(S);
    for (const QString& v : Values)
        if (UpperCaseAscii(v) == u)
            return true;
    return false;
}

bool TextInArray(const QString& S, const QStringList& Values)
{
    const QString u = UpperCaseAscii(S);
    for (const QString& v : Values)
        if (UpperCaseAscii(v) == u)
            return true;
    return false;
}

QString RemoveChars(const QString& S, const QString& Chars)
{
    QString result;
    result.reserve(S.size());
    for (QChar c : S)
        if (!Chars.contains(c))
            result += c;
    return result;
}

QString TrimLeftChars(const QString& S, const QString& Chars)
{
    qsizetype i = 0;
    while (i < S.size() && Chars.contains(S.at(i)))
        ++i;
    return S.mid(i);
}

QString TrimRightChars(const QString& S, const QString& Chars)
{
    qsizetype n = S.size();
    while (n > 0 && Chars.contains(S.at(n - 1)))
        --n;
    return S.left(n);
}

QString TrimChars(const QString& S, const QString& Chars)
{
    return TrimLeftChars(TrimRightChars(S, Chars), Chars);
}

QString UpperCaseAscii(const QString& S)
{
    QString result = S;
    for (QChar& c : result)
        c = UpperAscii(c);
    return result;
}

namespace {

// Indexed by the numeric value of TFontStyle, for writing and for reading, so the order must stay
// that of the enum.
const char* const kFontStyleNames[] = {"Bold", "Italic", "Underline", "StrikeOut"};

} // namespace

// Gives for example "[Bold,Italic]", and "[]" when no style is set.
QString FontStylesToString(TFontStyles Styles)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        if (Styles.Contains(TFontStyle(i)))
            text = AppendWithSeparator(text, QString::fromLatin1(kFontStyleNames[i]), QStringLiteral(","));
    return u'[' + text + u']';
}

TFontStyles StringToFontStyles(const QString& Text)
{
    TFontStyles styles;
    QString rest = TrimChars(Text, QStringLiteral("[()]")).trimmed();
    // Each pass takes the first token off rest. The bound is enough because a pass that leaves
    // text behind has consumed at least one delimiter. Names not in the table are skipped, and an
    // empty token ends the list.
    for (int guard = 0; guard <= Text.size(); ++guard) {
        const QString token = SplitFirst(rest, QStringLiteral(",;"), rest).trimmed();
        if (token.isEmpty())
            break;
        for (int i = 0; i < 4; ++i)
            if (token.compare(QLatin1String(kFontStyleNames[i]), Qt::CaseInsensitive) == 0)
                styles.Include(TFontStyle(i));
    }
    return styles;
}

// The colour is written as unsigned hex, so a negative value keeps its bit pattern: -16777208
// becomes $FF000008. StringToFont reads the same four fields in the same order.
QString FontToString(const platform::TFont& Font)
{
    return QStringLiteral("%1, %2, $%3, %4")
        .arg(Font.Name)
        .arg(Font.Size)
        .arg(QString::number(uint32_t(Font.Color), 16).toUpper())
        .arg(FontStylesToString(TFontStyles::FromBits(Font.Style)));
}

// Font is updated in place: a name, size or colour that is missing, or a number that does not
// parse, leaves the current value alone.
platform::TFont& StringToFont(const QString& Text, platform::TFont& Font)
{
    const QString delimiters = QStringLiteral(",;");
    QString rest = Text;
    const QString name = SplitFirst(rest, delimiters, rest).trimmed();
    if (!name.isEmpty())
        Font.Name = name;
    const QString size = SplitFirst(rest, delimiters, rest).trimmed();
    if (!size.isEmpty()) {
        bool ok = false;
        const int32_t v = size.toInt(&ok);
        if (ok)
            Font.Size = v;
    }
    const QString color = SplitFirst(rest, delimiters, rest).trimmed();
    if (!color.isEmpty()) {
        bool ok = false;
        int32_t v = 0;
        // Hex is parsed as unsigned and then cast, since $FF000008 exceeds the range of a signed
        // int and would be refused by a signed parse.
        if (color.startsWith(u'$'))
            v = int32_t(color.mid(1).toUInt(&ok, 16));
        else
            v = color.toInt(&ok);
        if (ok)
            Font.Color = v;
    }
    // The style list contains commas itself, so it takes the whole remainder instead of one more
    // split. "[]" is not empty and clears the styles; only an absent field keeps them.
    const QString styles = rest.trimmed();
    if (!styles.isEmpty())
        Font.Style = StringToFontStyles(styles).Bits();
    return Font;
}

namespace {

// The next field of a dotted version text as a number (0 when it is none),
// moving AText past its dot. Plain digit runs, the usual case, are read
// without building strings: plan readers compare versions per object.
int64_t NextVersionField(QStringView& AText)
{
    qsizetype dot = 0;
    while (dot < AText.size() && AText[dot] != QLatin1Char('.'))
        ++dot;
    if (dot == AText.size())
        dot = -1;
    const QStringView field = dot < 0 ? AText : AText.left(dot);
    AText = dot < 0 ? QStringView() : AText.mid(dot + 1);
    // Nine digits are the most that surely fit an int. Longer fields, signs and other text go to
    // toInt below, where a failure counts as 0.
    if (field.size() > 0 && field.size() <= 9) {
        int64_t value = 0;
        bool digits = true;
        for (QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (digits)
            return value;
    }
    bool ok = false;
    const int value = field.toString().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// The first of four fields that differs decides, compared as numbers: "1.10" against "1.9" gives
// 1. Later fields are ignored. The difference is formed in 64 bits and clamped, so its sign
// survives even for extreme fields.
int CompareVersions(const QString& V1, const QString& V2)
{
    QStringView rest1(V1);
    QStringView rest2(V2);
    for (int field = 0; field < 4; ++field) {
        const int64_t a = NextVersionField(rest1);
        const int64_t b = NextVersionField(rest2);
        if (a != b) {
            const int64_t d = a - b;
            if (d > std::numeric_limits<int>::max())
                return std::numeric_limits<int>::max();
            if (d < std::numeric_limits<int>::min())
                return std::numeric_limits<int>::min();
            return int(d);
        }
    }
    return 0;
}

// Remembers the answers for the last version seen on this thread, so repeated checks of one
// version skip the parsing. The cache stores the ABound pointer and not a copy: the text must stay
// alive and unchanged, as a string literal does.
bool VersionBelow(const QString& AVersion, const char* ABound)
{
    struct TKnown
    {
        const char* Bound;
        bool Below;
    };
    thread_local QString version;
    thread_local std::vector<TKnown> known;
    // Cached answers hold for one version only, so they are dropped before the lookup when it
    // changes.
    if (AVersion != version) {
        version = AVersion;
        known.clear();
    }
    for (const TKnown& k : known)
        if (k.Bound == ABound || std::strcmp(k.Bound, ABound) == 0)
            return k.Below;
    const bool below = CompareVersions(AVersion, QString::fromLatin1(ABound)) < 0;
    // Beyond 64 bounds the answer is still computed, just not remembered, which limits the linear
    // search.
    if (known.size() < 64)
        known.push_back({ABound, below});
    return below;
}

// The limits are exclusive: exactly 1073741824 bytes still shows as 1024 MB, grouped by locale. KB
// skips the plain byte display for small sizes.
QString FormatFileSize(int64_t Size, bool KB)
{
    constexpr int64_t kKiB = 1024;
    constexpr int64_t kMiB = 1048576;
    constexpr int64_t kGiB = 1073741824;
    int64_t value = 0;
    const char* unit = "Bytes";
    if (Size > kGiB) {
        value = RoundedQuotient(Size, kGiB);
        unit = "GB";
    } else if (Size > kMiB) {
        value = RoundedQuotient(Size, kMiB);
        unit = "MB";
    } else if (KB) {
        value = RoundedQuotient(Size, kKiB);
        // 512 bytes is a tie that rounds to the even 0; a size other than zero is shown as 1 KB
        // instead.
        if (value == 0 && Size != 0)
            value = 1;
        unit = "KB";
    } else if (Size <= kKiB) {
        value = Size;
    } else {
        value = RoundedQuotient(Size, kKiB);
        unit = "KB";
    }
    return FormatCount(value) + u' ' + QString::fromLatin1(unit);
}

// Inverts every bit of each UTF-16 unit, so a second call restores the text. The length stays the
// same.
QString ScrambleString(const QString& S)
{
    QString result = S;
    for (QChar& c : result)
        c = QChar(char16_t(~c.unicode()));
    return result;
}

// One-based position of the first match of Piece, where "?" stands for one arbitrary character; 0
// when there is none or Piece is empty.
int WildcardPos(const QString& S, const QString& Piece)
{
    if (Piece.isEmpty())
        return 0;
    if (!Piece.contains(u'?'))
        return int(S.indexOf(Piece) + 1);
    const qsizetype last = S.size() - Piece.size();
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype k = 0;
        while (k < Piece.size() && (Piece.at(k) == u'?' || Piece.at(k) == S.at(start + k)))
            ++k;
        if (k == Piece.size())
            return int(start + 1);
    }
    return 0;
}

bool MatchesWildcard(const QString& S, const QString& Pattern, bool IgnoreCase)
{
    if (S == Pattern)
        return true;
    QString pattern = Pattern;
    // Runs of stars must shrink to one, because an empty piece between two stars would make
    // WildcardPos return 0 and the match fail.
    while (pattern.contains(QStringLiteral("**")))
        pattern.replace(QStringLiteral("**"), QStringLiteral("*"));
    if (pattern == QStringLiteral("*"))
        return true;
    QString text = S;
    if (IgnoreCase) {
        text = UpperCaseAscii(text);
        pattern = UpperCaseAscii(pattern);
    }
    if (text.isEmpty() || pattern.isEmpty())
        return false;

    qsizetype t = 0;
    qsizetype p = 0;
    while (t < text.size() && p < pattern.size()) {
        const QChar pc = pattern.at(p);
        if (pc == u'*') {
            const qsizetype nextStar = pattern.indexOf(u'*', p + 1);
            if (nextStar < 0) {
                // Trailing literal piece: it must end the text still unmatched.
                const QStringView piece = QStringView(pattern).mid(p + 1);
                const qsizetype left = text.size() - t;
                if (piece.size() > left)
                    return false;
                const qsizetype base = text.size() - piece.size();
                for (qsizetype k = 0; k < piece.size(); ++k)
                    if (piece.at(k) != u'?' && piece.at(k) != text.at(base + k))
                        return false;
                return true;
            }
            const QString piece = pattern.mid(p + 1, nextStar - p - 1);
            const int found = WildcardPos(text.mid(t), piece);
            if (found == 0)
                return false;
            // Taking the leftmost match leaves the most text for the rest of the pattern, so no
            // backtracking is needed. For "xxabyy" and "*ab*y", found is 3 and t moves to 4; p
            // then rests on the next star.
            t += found - 1 + piece.size();
            p = nextStar;
            continue;
        }
        if (pc != u'?' && pc != text.at(t))
            return false;
        ++t;
        ++p;
    }
    // The text is used up: what is left of the pattern must be stars only.
    // The pattern is used up with text left over: no match.
    if (t < text.size())
        return false;
    for (; p < pattern.size(); ++p)
        if (pattern.at(p) != u'*')
            return false;
    return true;
}
