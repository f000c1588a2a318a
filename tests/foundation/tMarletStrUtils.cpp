/*
 * Checks the string helpers for positions, splitting, joining, replacing, version and size texts,
 * wildcards and font descriptions. Positions count from 1, and 0 means not found. Where case is
 * ignored, only the ASCII letters fold. Most tests with several inputs run a table whose rows name
 * themselves through SCOPED_TRACE, so a failure points to its row. Texts that can be turned back
 * are also tested as round trips.
 */
#include <gtest/gtest.h>

#include "foundation/MarletStrUtils.h"

namespace tMarletStrUtils_ {

namespace {
// Reads the literal as UTF-8, so umlauts and the euro sign in the tables arrive as single
// characters.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

TEST(MarletStrUtils, DelimiterPositions)
{
    // The first argument is a set of characters, not a text to look for: in "a,b.c" the comma at 2
    // is the first hit and the dot at 4 the last.
    EXPECT_EQ(FirstDelimiterPos(S(".,"), S("a,b.c")), 2);
    EXPECT_EQ(LastDelimiterPos(S(".,"), S("a,b.c")), 4);
    EXPECT_EQ(FirstDelimiterPos(S(";"), S("abc")), 0);
    EXPECT_EQ(LastDelimiterPos(S(";"), S("")), 0);
    // A NUL among the delimiters never matches.
    const QString nul(1, QChar(u'\0'));
    EXPECT_EQ(FirstDelimiterPos(nul, S("ab") + nul), 0);
}

TEST(MarletStrUtils, SplitFirstAndLast)
{
    struct Case
    {
        const char* Text;
        const char* First;
        const char* FirstRest;
        const char* Last;
        const char* LastRest;
    };
    // Without a delimiter the whole text is the token and the rest is empty. The delimiter itself
    // belongs to neither part.
    const Case cases[] = {
        {"a.b.c", "a", "b.c", "c", "a.b"},
        {"abc", "abc", "", "abc", ""},
        {"", "", "", "", ""},
        {".x", "", "x", "x", ""},
        {"x;", "x", "", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The junk shows that rest is overwritten in each case, also when there is nothing left
        // over.
        QString rest = S("junk");
        EXPECT_EQ(SplitFirst(S(c.Text), S(".;"), rest), S(c.First));
        EXPECT_EQ(rest, S(c.FirstRest));
        rest = S("junk");
        EXPECT_EQ(SplitLast(S(c.Text), S(".;"), rest), S(c.Last));
        EXPECT_EQ(rest, S(c.LastRest));
    }
}

TEST(MarletStrUtils, SplitFirstTokenLoopOnTheSameVariable)
{
    QString s = S("Software\\Firma\\\\Ondo");
    QStringList tokens;
    for (int guard = 0; guard < 10; ++guard) {
        // The same variable is source and rest, so SplitFirst must be done with the text before it
        // stores the rest.
        const QString token = SplitFirst(s, S("\\"), s);
        // An empty token alone does not end the loop, because the double backslash yields one
        // between "Firma" and "Ondo". Only an empty rest as well means the end; the guard stops a
        // rest that never shrinks.
        if (token.isEmpty() && s.isEmpty())
            break;
        tokens << token;
    }
    EXPECT_EQ(tokens, (QStringList{S("Software"), S("Firma"), S(""), S("Ondo")}));
}

TEST(MarletStrUtils, JoiningRepeatingAndDeleting)
{
    // The separator appears only between two texts that are both not empty.
    EXPECT_EQ(AppendWithSeparator(S(""), S("x"), S(", ")), S("x"));
    EXPECT_EQ(AppendWithSeparator(S("a"), S("x"), S(", ")), S("a, x"));
    EXPECT_EQ(AppendWithSeparator(S("a"), S(""), S(", ")), S("a"));
    EXPECT_EQ(RepeatString(S("ab"), 3), S("ababab"));
    EXPECT_EQ(RepeatString(S("ab"), 0), S(""));
    EXPECT_EQ(RepeatString(S("ab"), -2), S(""));
    // Counted from 1, position 2 with length 3 removes "bcd". A length past the end is cut to fit,
    // and a position outside the text, such as 0 or 4 for "abc", changes nothing.
    EXPECT_EQ(DeleteSubString(S("abcdef"), 2, 3), S("aef"));
    EXPECT_EQ(DeleteSubString(S("abcdef"), 5, 99), S("abcd"));
    EXPECT_EQ(DeleteSubString(S("abc"), 0, 1), S("abc"));
    EXPECT_EQ(DeleteSubString(S("abc"), 4, 1), S("abc"));
}

TEST(MarletStrUtils, ReplaceAllDoesNotRescanInsertedText)
{
    // Each of the three letters is replaced once, giving six; searching the inserted text again
    // would never end. An empty search text leaves the input as it is.
    EXPECT_EQ(ReplaceAll(S("aaa"), S("a"), S("aa")), S("aaaaaa"));
    EXPECT_EQ(ReplaceAll(S("abcabc"), S("bc"), S("")), S("aa"));
    EXPECT_EQ(ReplaceAll(S("Abc"), S("a"), S("x")), S("Abc"));
    EXPECT_EQ(ReplaceAll(S("abc"), S(""), S("x")), S("abc"));
    EXPECT_EQ(ReplaceAllText(S("Abc aBC"), S("bc"), S("-")), S("A- a-"));
    // Only a to z fold: umlauts keep their case.
    EXPECT_EQ(ReplaceAllText(S("Äpfel äpfel"), S("äP"), S("x")), S("Äpfel xfel"));
}

TEST(MarletStrUtils, ArraysAndCharacterSets)
{
    EXPECT_TRUE(StrInArray(S("b"), {S("a"), S("b")}));
    EXPECT_FALSE(StrInArray(S("B"), {S("a"), S("b")}));
    EXPECT_TRUE(TextInArray(S("B"), {S("a"), S("b")}));
    EXPECT_FALSE(TextInArray(S("Ü"), QStringList{S("ü")}));
    EXPECT_EQ(RemoveChars(S("a-b_c-"), S("-_")), S("abc"));
    // Trimming stops at the first character outside the set, so the brackets on the other side
    // stay.
    EXPECT_EQ(TrimLeftChars(S("[(x)]"), S("[()]")), S("x)]"));
    EXPECT_EQ(TrimRightChars(S("[(x)]"), S("[()]")), S("[(x"));
    EXPECT_EQ(TrimChars(S("[(x)]"), S("[()]")), S("x"));
    EXPECT_EQ(TrimChars(S("[]"), S("[]")), S(""));
}

TEST(MarletStrUtils, CompareVersions)
{
    struct Case
    {
        const char* V1;
        const char* V2;
        int Expected;
    };
    // The result is the difference of the first parts that differ, not just a sign: 173 - 170 = 3
    // and 2 - 10 = -8. Missing and non-numeric parts count as 0, and a fifth part is ignored. The
    // last row shows that a large difference does not wrap around to a negative number.
    const Case cases[] = {
        {"6.0", "6.0.0.0", 0},    {"6.0.173", "6.0.170", 3}, {"1.2.x", "1.2.0", 0},
        {"1.10", "1.9", 1},       {"2", "10", -8},           {"1.2.3.4.9", "1.2.3.4.1", 0},
        {"", "0.0", 0},           {"6.0.90", "6.0.135", -45}, {"2147483647", "-5", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 vs %2").arg(S(c.V1), S(c.V2)).toStdString());
        EXPECT_EQ(CompareVersions(S(c.V1), S(c.V2)), c.Expected);
    }
}

TEST(MarletStrUtils, FormatFileSizeInGermanLocale)
{
    struct Case
    {
        int64_t Size;
        bool KB;
        const char* Expected;
    };
    // A unit is left only when its limit is exceeded: 1024 is still given in bytes, 1025 in KB.
    // The flag makes KB the smallest unit. Numbers keep six significant digits, so 1234567 GB
    // appears as 1.234.570.
    const Case cases[] = {
        {1024, false, "1.024 Bytes"},
        {1025, false, "1 KB"},
        {0, false, "0 Bytes"},
        {1, true, "1 KB"},
        {0, true, "0 KB"},
        {1536, true, "2 KB"},        // half rounds to even: 1.5 -> 2
        {2560, true, "2 KB"},        // 2.5 -> 2
        {1048576, false, "1.024 KB"}, // exactly 1 MiB is not above it
        {1048577, false, "1 MB"},
        {3 * 1048576 + 524288, false, "4 MB"}, // 3.5 -> 4
        {1073741824, true, "1.024 MB"},
        {5LL * 1073741824, false, "5 GB"},
        {int64_t(1234567) * 1073741824, false, "1.234.570 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        EXPECT_EQ(FormatFileSize(c.Size, c.KB), S(c.Expected));
    }
}

TEST(MarletStrUtils, ScrambleIsItsOwnInverse)
{
    const QString samples[] = {S(""), S("geheim"), S("Größe €"), QString(1, QChar(u'\0'))};
    for (const QString& s : samples) {
        const QString scrambled = ScrambleString(s);
        EXPECT_EQ(scrambled.size(), s.size());
        EXPECT_EQ(ScrambleString(scrambled), s);
        // An empty text has nothing to change, so it cannot differ from its scrambled form.
        if (!s.isEmpty()) {
            EXPECT_NE(scrambled, s);
        }
    }
    // Fixes the stored form, not just the round trip: 0x0041 becomes its 16-bit complement 0xFFBE.
    EXPECT_EQ(ScrambleString(S("A")).at(0).unicode(), char16_t(0xFFBE));
}

TEST(MarletStrUtils, WildcardPos)
{
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("tsc")), 4);
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("t?c")), 4);
    // Each question mark needs a character: seven cover "Deutsch" exactly, an eighth finds none
    // and the result is 0.
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("???????")), 1);
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("????????")), 0);
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("x?")), 0);
    EXPECT_EQ(WildcardPos(S("Deutsch"), S("")), 0);
}

TEST(MarletStrUtils, MatchesWildcard)
{
    struct Case
    {
        const char* Text;
        const char* Pattern;
        bool IgnoreCase;
        bool Expected;
    };
    // The pattern has to cover the whole text, and a star may stand for nothing. In "*the*ik" the
    // first star takes "Ma", the second "mat", and "ik" must be the end.
    const Case cases[] = {
        {"Mathe", "m*", true, true},
        {"Mathe", "m*", false, false},
        {"Deutsch", "*sch", false, true},
        {"Deutsch", "D?u*", false, true},
        {"x", "*abc", false, false},
        {"", "", false, true},
        {"", "*", false, true},
        {"", "a", false, false},
        {"abc", "***", false, true},
        {"abc", "a**c", false, true},
        {"Mathematik", "*the*ik", false, true},
        {"Mathematik", "*the*ix", false, false},
        {"Mathematik", "M*t*k", false, true},
        {"Mathe", "M?the", false, true},
        {"Mathe", "M?th", false, false},  // text longer than the pattern
        {"ab", "abc", false, false},      // pattern longer than the text
        {"ab", "a", false, false},
        {"ab", "ab*", false, true},
        {"ab", "ab**", false, true},
        {"abc", "abc*c", false, false},   // the trailing piece may not reuse matched text
        {"abcc", "abc*c", false, true},
        {"Sport", "s*T", true, true},
        {"Sport", "*x*", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ~ %2").arg(S(c.Text), S(c.Pattern)).toStdString());
        EXPECT_EQ(MatchesWildcard(S(c.Text), S(c.Pattern), c.IgnoreCase), c.Expected);
    }
}

TEST(MarletStrUtils, FontStyleTexts)
{
    using F = TFontStyle;
    EXPECT_EQ(FontStylesToString({}), S("[]"));
    // The names come in the fixed order of the styles, not in the order in which they were given.
    EXPECT_EQ(FontStylesToString({F::fsItalic, F::fsBold}), S("[Bold,Italic]"));
    EXPECT_EQ(FontStylesToString({F::fsBold, F::fsItalic, F::fsUnderline, F::fsStrikeOut}),
              S("[Bold,Italic,Underline,StrikeOut]"));

    struct Case
    {
        const char* Text;
        TFontStyles Expected;
    };
    // Brackets are optional, case is ignored, and comma and semicolon both separate. An unknown
    // name such as "Fett" is skipped, while an empty one ends the list.
    const Case cases[] = {
        {"[bold; ITALIC]", {F::fsBold, F::fsItalic}},
        {"(Underline, Fett, StrikeOut)", {F::fsUnderline, F::fsStrikeOut}},
        {"[Bold,,Italic]", {F::fsBold}}, // an empty name ends the list
        {"Italic", {F::fsItalic}},
        {"[]", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_TRUE(StringToFontStyles(S(c.Text)) == c.Expected);
    }
}

TEST(MarletStrUtils, FontTextRoundTripAndPartialTexts)
{
    platform::TFont font;
    font.Name = S("Tahoma");
    font.Size = 8;
    // The top bit is set, so the signed value is negative; the text still has to show all eight
    // hex digits.
    font.Color = int32_t(0xFF000008u);
    font.Style = TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}.Bits();
    const QString text = FontToString(font);
    EXPECT_EQ(text, S("Tahoma, 8, $FF000008, [Bold,Italic]"));

    platform::TFont back;
    // The function returns the very object it was given, which allows chained use.
    EXPECT_EQ(&StringToFont(text, back), &back);
    EXPECT_TRUE(back == font);

    struct Case
    {
        const char* Text;
        const char* Name;
        int32_t Size;
        int32_t Color;
        uint8_t Style;
    };
    // Start: "Arial", 10, $FF, no style.
    const Case cases[] = {
        {"Segoe UI", "Segoe UI", 10, 0xFF, 0},
        {" , 12", "Arial", 12, 0xFF, 0},
        {"Arial; x; $zz", "Arial", 10, 0xFF, 0},
        {"Arial, 9, 255, [Underline]", "Arial", 9, 255, 4},
        {"Arial, 9, $00FF00, StrikeOut", "Arial", 9, 0xFF00, 8},
        {"", "Arial", 10, 0xFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Built anew for each row, so values kept by a partial text are the known start values and
        // not those of the previous row.
        platform::TFont f;
        f.Name = S("Arial");
        f.Size = 10;
        f.Color = 0xFF;
        StringToFont(S(c.Text), f);
        EXPECT_EQ(f.Name, S(c.Name));
        EXPECT_EQ(f.Size, c.Size);
        EXPECT_EQ(f.Color, c.Color);
        EXPECT_EQ(f.Style, c.Style);
    }
}

} // namespace tMarletStrUtils_
