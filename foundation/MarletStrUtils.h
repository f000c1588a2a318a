#pragma once
// Free string helpers over QString. Positions are 1-based, 0 means not found;
// a Delimiters or Chars argument is a set of single characters.
#include "foundation/PlatformGraphics.h"
#include "platform/TSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

int FirstDelimiterPos(const QString& Delimiters, const QString& S);
int LastDelimiterPos(const QString& Delimiters, const QString& S);

// The part before the first delimiter; Rest gets the part after it. Rest may
// be S itself, which makes a token loop.
QString SplitFirst(const QString& S, const QString& Delimiters, QString& Rest);
// The part after the last delimiter; Rest gets the part before it.
QString SplitLast(const QString& S, const QString& Delimiters, QString& Rest);

QString AppendWithSeparator(const QString& A, const QString& B, const QString& Separator);
QString RepeatString(const QString& S, int Count);
QString DeleteSubString(const QString& S, int Index, int Count);
QString ReplaceAll(const QString& S, const QString& OldPattern, const QString& NewPattern);
QString ReplaceAllText(const QString& S, const QString& OldPattern, const QString& NewPattern);
bool StrInArray(const QString& S, std::initializer_list<QString> Values);
bool StrInArray(const QString& S, const QStringList& Values);
bool TextInArray(const QString& S, std::initializer_list<QString> Values);
bool TextInArray(const QString& S, const QStringList& Values);
QString RemoveChars(const QString& S, const QString& Chars);
QString TrimLeftChars(const QString& S, const QString& Chars);
QString TrimRightChars(const QString& S, const QString& Chars);
QString TrimChars(const QString& S, const QString& Chars);

// Font styles in the order of their bits in platform::TFont::Style.
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, uint8_t>;

// "[Bold,Italic]"; "[]" for no style.
QString FontStylesToString(TFontStyles Styles);
// Reads the names in any letter case, separated by "," or ";", brackets
// optional; unknown names are ignored, an empty one ends the list.
TFontStyles StringToFontStyles(const QString& Text);
// "Name, Size, $Colour, [Styles]".
QString FontToString(const platform::TFont& Font);
// Fills Font from the text; missing or unreadable fields keep its values.
platform::TFont& StringToFont(const QString& Text, platform::TFont& Font);

// Upper-cases a to z only, leaving every other character as it is.
QString UpperCaseAscii(const QString& S);

// Negative, 0 or positive as V1 is lower, equal or higher; up to four
// dot-separated numeric fields, a missing or non-numeric field counts 0.
int CompareVersions(const QString& V1, const QString& V2);
// CompareVersions(AVersion, ABound) < 0 for a fixed bound. The answers for
// the version asked last are kept: readers ask it of every object with the
// one data format of their document.
bool VersionBelow(const QString& AVersion, const char* ABound);

// "1.024 Bytes", "3 KB", "12 MB", "2 GB" in the user's number format.
QString FormatFileSize(int64_t Size, bool KB = false);

// Complements every UTF-16 unit; its own inverse. Kept only to read values
// that older settings files hold in this form: it is no protection.
QString ScrambleString(const QString& S);

// Position of Piece in S where "?" in Piece matches any one character.
int WildcardPos(const QString& S, const QString& Piece);
// "*" matches any run (also empty), "?" any one character.
bool MatchesWildcard(const QString& S, const QString& Pattern, bool IgnoreCase = false);
