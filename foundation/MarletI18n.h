#pragma once
// Translation of the program's German texts through a language file.
//
// Resource strings: every unit keeps its German texts as constants of its
// own and reads them through the translation manager at the moment it needs
// them, so that a language loaded later still applies:
//
//     namespace {
//     MARLET_RESOURCESTRING(SFileMissing, "Die Datei \"%s\" fehlt.");
//     }
//     ...
//     throw EMarletFoo(platform::ResFormat(SFileMissing, fileName));
//     label->setText(platform::ResStr(SFileMissing));
//
// The German constant is the dictionary key (hash of its UTF-16 text), so it
// must stay byte for byte what the language files were made from.
// Placeholders keep the classic format syntax ("%s", "%d", "%.2d", "%x",
// "%1:s" with an argument index); ResFormat fills them by substitution, never
// through printf, and a translation whose placeholders don't match those of
// the German text is ignored in favour of the German one.
//
// Language file: an INI text with one section "Dictionary"; each line is the
// key as 8 upper-case hexadecimal digits, "=", and the escaped translation.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <type_traits>

#include "foundation/MarletClasses.h"
#include "foundation/MarletExceptions.h"

class QObject;

// Raised when a language file can't be written.
class EMarletI18nError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

namespace platform {

// One German resource string. Declare it with MARLET_RESOURCESTRING.
struct ResString
{
    const char16_t* German;
    qsizetype Length;

    QString Text() const { return QString::fromRawData(reinterpret_cast<const QChar*>(German), Length); }
};

} // namespace platform

#define MARLET_RESOURCESTRING(Name, Literal)                                                       \
    [[maybe_unused]] constexpr ::platform::ResString Name                                          \
    {                                                                                              \
        u"" Literal, qsizetype(sizeof(u"" Literal) / sizeof(char16_t) - 1)                         \
    }

// The program-wide resource-string loader: the translation when the loaded
// dictionary has one, else the German text. Safe on any thread; an empty
// text for a null record.
QString LoadTranslatedResString(const platform::ResString* ResStringRec);

// The process-wide dictionary. Created by InitializeMarletI18n and freed by
// FinalizeMarletI18n; a second instance raises EMarletSingletonError.
class TMarletI18nManager : public TMarletSingleton<TMarletI18nManager>
{
public:
    TMarletI18nManager();
    ~TMarletI18nManager();

    // hashlittle (initial value 0) of the UTF-16LE bytes, as signed 32 bits.
    static int32_t GetStringHash(const QString& Value);
    // "\" becomes "\\", then every line break (CR LF, LF CR, LF, CR) "\n".
    static QString EscapeString(const QString& Value);
    // Left to right: "\\" gives "\", "\n" gives CR LF, all else stays.
    static QString UnEscapeString(const QString& Value);

    void ClearStrings();
    // Replaces the dictionary by the file's content. A missing file gives an
    // empty dictionary; malformed lines are skipped and logged; a file that
    // can't be read or is implausibly large leaves the dictionary empty.
    void LoadStrings(const QString& AFileName);
    // Writes the dictionary (non-empty texts, ascending keys) as UTF-8 with
    // byte-order mark, replacing the file atomically. Raises EMarletI18nError
    // when the file can't be written.
    void SaveStrings(const QString& AFileName);
    // Merges the given German source texts into the dictionary: keys it
    // lacks get the source text, keys not among the sources are removed,
    // existing translations stay.
    void ExtractAndMergeStrings(const QStringList& SourceTexts);

    // Replaces the translatable texts of the object and of all its children
    // (window titles, texts, titles, tool tips, placeholder texts, combo-box,
    // list and tab texts …). Forms call it on themselves when created.
    void TranslateStrings(QObject* AnObject, bool IncludePublicMembers = true);

    // True and the translation when the dictionary has one for the text.
    bool Translate(const QString& Text, QString& Translation) const;
    int Count() const;
    // The raw dictionary entry for a key (tests, tools).
    bool Lookup(int32_t Key, QString& Value) const;
    void AddString(int32_t Key, const QString& Value);

private:
    struct Private;
    Private* d;
};

// The process-wide manager, or nullptr before InitializeMarletI18n.
TMarletI18nManager* I18nManager();

void InitializeMarletI18n();
void FinalizeMarletI18n();

namespace platform {

// hashlittle of Bob Jenkins' lookup3 over raw bytes.
uint32_t HashLittle(const void* Key, size_t Length, uint32_t InitVal);

// The general number format: up to Precision significant digits, no
// trailing zeros, scientific ("1E-6", "1,5E20") when the decimal exponent is
// below -4 or at least Precision; "NAN", "INF", "-INF".
QString FormatFloatGeneral(double Value, int Precision, QChar DecimalSeparator);

// The language file for a language option ("en"): the program's path with
// its extension replaced by "<language>.lng" ("TesmarOndo.exe" gives
// "TesmarOndo.en.lng", "ondo" gives "ondo.en.lng"). Empty for an empty
// option and for one that is no plain name (letters, digits, "-", "_"), so
// that a setting can't point the program at another file.
QString LanguageFileName(const QString& ProgramPath, const QString& Language);
// The same for the running program.
QString LanguageFileName(const QString& Language);

inline QString ResStr(const ResString& Rec)
{
    return LoadTranslatedResString(&Rec);
}

// Fills a classic format pattern ("%s", "%d", "%5.2f", "%x", "%0:s", "%%")
// with the arguments by substitution. Returns false in *Ok (and an empty
// text) when a placeholder is malformed, names a missing argument or a
// value of the wrong kind.
QString FormatPattern(const QString& Pattern, const QVariantList& Args, bool* Ok = nullptr);
// The placeholders of a pattern as "index:kind" texts (kinds: i integer,
// f float, s string, p pointer), sorted; empty and *Ok false for a
// malformed pattern.
QStringList PatternSignature(const QString& Pattern, bool* Ok = nullptr);

// The resource string, translated when the translation has the German
// text's placeholders, filled with the arguments. Never throws for a bad
// pattern: a German pattern that can't be filled comes back unfilled.
QString ResFormatList(const ResString& Rec, const QVariantList& Args);

inline QVariant FormatArg(const QString& v) { return QVariant(v); }
inline QVariant FormatArg(const char* v) { return QVariant(QString::fromUtf8(v)); }
inline QVariant FormatArg(QChar v) { return QVariant(QString(v)); }
inline QVariant FormatArg(double v) { return QVariant(v); }
inline QVariant FormatArg(float v) { return QVariant(double(v)); }
inline QVariant FormatArg(const void* v) { return QVariant::fromValue(quint64(quintptr(v))); }
template <typename T>
    requires std::is_integral_v<T>
inline QVariant FormatArg(T v)
{
    if constexpr (std::is_same_v<T, bool>)
        return QVariant(qint64(v ? 1 : 0));
    else if constexpr (std::is_signed_v<T>)
        return QVariant(qint64(v));
    else
        return QVariant(quint64(v));
}

template <typename... A>
QString ResFormat(const ResString& Rec, const A&... Args)
{
    return ResFormatList(Rec, QVariantList{FormatArg(Args)...});
}

} // namespace platform
