/*
 * Keeps translations in a dictionary keyed by a hash of the source text, and applies them to
 * resource strings, format patterns and trees of Qt objects. A language file is parsed into a
 * fresh dictionary, which then replaces the old one under an exclusive lock; lookups share the
 * lock and reach the manager through an atomic pointer. While no manager exists, the source text
 * itself comes back. A translated pattern is used only if its placeholders match those of the
 * source, so that the arguments passed by the program still fit.
 */
#include "foundation/MarletI18n.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QLocale>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <shared_mutex>

#include "foundation/MarletLogs.h"
#include "foundation/MarletSysInfo.h"

namespace {

// The placeholders here must fit the arguments LoadStrings and SaveStrings pass: the file name
// and, for a bad key, also the line number and the key.
MARLET_RESOURCESTRING(SLanguageFileMissing, "Die Sprachdatei \"%s\" existiert nicht.");
MARLET_RESOURCESTRING(SLanguageFileUnreadable, "Die Sprachdatei \"%s\" kann nicht gelesen werden.");
MARLET_RESOURCESTRING(SLanguageFileTooLarge, "Die Sprachdatei \"%s\" ist zu groß.");
MARLET_RESOURCESTRING(SLanguageFileBadKey,
                      "Die Sprachdatei \"%s\" enthält in Zeile %d einen ungültigen Schlüssel \"%s\".");
MARLET_RESOURCESTRING(SLanguageFileNotSaved, "Die Sprachdatei \"%s\" kann nicht geschrieben werden.");

const QString kI18nNamespace = QStringLiteral("Marlet.System.I18n");
// LoadStrings looks for this section name, while SaveStrings writes the heading as a literal of
// its own; the two must stay the same.
const QString kSection = QStringLiteral("Dictionary");
// A language file of the whole program is well below a megabyte.
constexpr qint64 kMaxLanguageFileSize = 64 * 1024 * 1024;

// What the open file holds, read in blocks as long as it goes on: a buffer
// of the cap for every read would cost far more than the file. A file that
// grew past the cap after its size was checked gives ATooLarge.
QByteArray ReadLanguageFileBytes(QFile& AFile, bool& ATooLarge)
{
    constexpr qint64 kBlock = 64 * 1024;
    QByteArray bytes;
    // The extra block leaves room for the last read, the one that finds the end of the file, so a
    // file of unchanged size needs no second allocation.
    bytes.reserve(qsizetype(qBound<qint64>(0, AFile.size(), kMaxLanguageFileSize) + kBlock));
    ATooLarge = false;
    for (;;) {
        // One byte more than the cap may be read, because only that byte shows that the file is
        // too large.
        const qint64 room = kMaxLanguageFileSize + 1 - bytes.size();
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(qMin(kBlock, room)));
        const qint64 got = AFile.read(bytes.data() + start, bytes.size() - start);
        // Cuts the block back to what was really read; an error, reported as -1, counts as
        // nothing.
        bytes.resize(start + qsizetype(qMax<qint64>(got, 0)));
        // A read error ends the loop like the end of the file, and the bytes read before it are
        // still returned.
        if (got <= 0)
            break;
        if (bytes.size() > kMaxLanguageFileSize) {
            ATooLarge = true;
            return QByteArray();
        }
    }
    return bytes;
}

// The manager as seen from other threads; set and cleared only while no
// thread but the main one runs.
std::atomic<TMarletI18nManager*> gManager{nullptr};

// k must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value.
inline uint32_t Rot(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

// Stirs the state after a block of 12 bytes. Each step works on values the step before has
// changed, so the order and the rotation counts belong to the result. Language files store these
// hashes as keys, and a change here would make their entries unfindable.
inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= c; a ^= Rot(c, 4);  c += b;
    b -= a; b ^= Rot(a, 6);  a += c;
    c -= b; c ^= Rot(b, 8);  b += a;
    a -= c; a ^= Rot(c, 16); c += b;
    b -= a; b ^= Rot(a, 19); a += c;
    c -= b; c ^= Rot(b, 4);  b += a;
}

// Runs once, after the last 1 to 12 bytes have been added. HashLittle returns only c, which is why
// c is changed last.
inline void Final(uint32_t& a, uint32_t& b, uint32_t& c)
{
    c ^= b; c -= Rot(b, 14);
    a ^= c; a -= Rot(c, 11);
    b ^= a; b -= Rot(a, 25);
    c ^= b; c -= Rot(b, 16);
    a ^= c; a -= Rot(c, 4);
    b ^= a; b -= Rot(a, 14);
    c ^= b; c -= Rot(b, 24);
}

// Reads a language file's text: UTF-8 or UTF-16 with byte-order mark, UTF-8
// without, else Latin-1 (the classic INI files are 8-bit).
QString DecodeIniText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    // A decoding error anywhere sends the whole text to Latin-1. An ü stored as the single byte FC
    // is such an error; pure ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// Takes CR LF, a lone CR and a lone LF as line ends. Empty lines are kept, so that LoadStrings can
// report correct line numbers, but a line end at the very end adds no further line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// Accepts one to eight hex digits in either case. The key keeps the 32-bit pattern, so FFFFFFFF
// becomes -1, and SaveStrings casts it back to unsigned before writing.
bool ParseHexKey(const QString& name, int32_t& key)
{
    if (name.isEmpty() || name.size() > 8)
        return false;
    bool ok = false;
    const uint32_t value = name.toUInt(&ok, 16);
    if (!ok)
        return false;
    // toUInt alone would also accept text that is not bare digits, such as a leading plus sign.
    for (QChar c : name) {
        if (!std::isxdigit(c.toLatin1()) || c.unicode() > 127)
            return false;
    }
    key = int32_t(value);
    return true;
}

// ----- classic format patterns ---------------------------------------------

struct Placeholder
{
    // Position in the argument list, counted from 0.
    int Index = 0;
    bool Left = false;
    int Width = -1;
    // -1 stands for none given, because 0 has a meaning of its own: it empties a %s and drops the
    // decimals of a %f.
    int Precision = -1;
    char Type = 0; // lower case
};

// Groups the types that take the same sort of argument: a translation may turn %d into %x, but not
// into %s. The result 0 marks an unknown letter and makes WalkPattern fail.
char KindOf(char type)
{
    switch (type) {
    case 'd': case 'u': case 'x': return 'i';
    case 'e': case 'f': case 'g': case 'n': case 'm': return 'f';
    case 's': return 's';
    case 'p': return 'p';
    default: return 0;
    }
}

// Walks the pattern; calls literal(text) and placeholder(spec) in order.
template <typename Literal, typename Hole>
bool WalkPattern(const QString& pattern, Literal literal, Hole hole)
{
    // The argument for the next placeholder. An explicit index moves it, so in "%1:s %s" the two
    // placeholders take arguments 1 and 2.
    int next = 0;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    // Start of the literal text not yet handed on. Text goes out as soon as a percent sign ends
    // it, so callbacks may already have run when the walk fails, and callers must then drop what
    // they collected.
    qsizetype runStart = 0;
    auto readNumber = [&](int& out) {
        if (i >= n || !pattern[i].isDigit() || pattern[i].unicode() > 127)
            return false;
        qint64 v = 0;
        while (i < n && pattern[i].unicode() >= '0' && pattern[i].unicode() <= '9') {
            v = v * 10 + (pattern[i].unicode() - '0');
            if (v > 9999)
                return false;
            ++i;
        }
        out = int(v);
        return true;
    };
    while (i < n) {
        if (pattern[i] != u'%') {
            ++i;
            continue;
        }
        literal(QStringView(pattern).mid(runStart, i - runStart));
        ++i;
        // A doubled percent sign stands for one and takes no argument.
        if (i < n && pattern[i] == u'%') {
            literal(u"%");
            ++i;
            runStart = i;
            continue;
        }
        Placeholder spec;
        int number = -1;
        // This number may be an index or a width, and only a colon after it decides. In "%1:5d"
        // the 1 is the index and 5 is read as the width below; in "%5d" the 5 is already the
        // width.
        const bool hadNumber = readNumber(number);
        if (hadNumber && i < n && pattern[i] == u':') {
            spec.Index = number;
            next = number;
            ++i;
            number = -1;
        }
        bool haveWidth = hadNumber && number >= 0;
        if (!haveWidth) {
            // The minus sign is only looked for while no width has been read, as in "%-5d" or
            // "%0:-5s".
            if (i < n && pattern[i] == u'-') {
                spec.Left = true;
                ++i;
            }
            int w = -1;
            if (readNumber(w)) {
                spec.Width = w;
            }
        } else {
            spec.Width = number;
        }
        if (i < n && pattern[i] == u'.') {
            ++i;
            int p = -1;
            // A point must be followed by a number, so "%.d" makes the whole pattern invalid.
            if (!readNumber(p))
                return false;
            spec.Precision = p;
        }
        if (i >= n)
            return false;
        // Upper-case letters work too. A character outside Latin-1 becomes 0 here, which KindOf
        // rejects.
        const char type = char(pattern[i].toLower().toLatin1());
        if (!KindOf(type))
            return false;
        spec.Type = type;
        ++i;
        spec.Index = next++;
        hole(spec);
        runStart = i;
    }
    literal(QStringView(pattern).mid(runStart));
    return true;
}

// Decides by the stored type and not by whether a conversion would work: a text "12" is no
// integer, while a bool counts as one.
bool IsIntegral(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsUnsignedType(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong ||
           id == QMetaType::UShort;
}

// Unsigned image of an integer argument: values of the 32-bit range keep
// their 32-bit two's complement, as the classic format shows them.
quint64 UnsignedImage(const QVariant& v)
{
    if (IsUnsignedType(v))
        return v.toULongLong();
    const qint64 s = v.toLongLong();
    // An int of -1 gives 4294967295, or FFFFFFFF in hex. A value below -2147483648 keeps its
    // 64-bit pattern instead.
    if (s < 0 && s >= INT32_MIN)
        return quint64(uint32_t(int32_t(s)));
    return quint64(s);
}

// The width is a minimum: 42 with width 5 gets three spaces in front, or behind with Left, and a
// longer text is never cut.
QString Pad(QString text, const Placeholder& spec)
{
    if (spec.Width > text.size()) {
        const QString fill(spec.Width - text.size(), u' ');
        text = spec.Left ? text + fill : fill + text;
    }
    return text;
}

// Fills up with zeros to the precision; with -1, the mark for no precision, the digits stay as
// they are.
QString Digits(const QString& digits, int precision)
{
    if (precision > digits.size())
        return QString(precision - digits.size(), u'0') + digits;
    return digits;
}

// The precision counts all digits of the mantissa, not just the decimals: 1234.5 with precision 3
// is printed as 1.23E+03 and becomes 1.23E+003, with the locale's decimal separator.
QString ScientificText(double value, int precision, const QLocale& locale)
{
    if (precision < 1 || precision > 18)
        precision = 15;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, value);
    QString text = QString::fromLatin1(buf);
    // Mantissa with the locale's separator, exponent as sign and 3 digits.
    const qsizetype e = text.indexOf(u'E');
    QString mantissa = text.left(e);
    mantissa.replace(u'.', locale.decimalPoint());
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + u'E' + (exponent < 0 ? u'-' : u'+') +
           QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar(u'0'));
}

// Returns false when the argument's type does not suit the placeholder, without trying to convert
// it. Numbers follow the default QLocale.
bool FormatOne(const Placeholder& spec, const QVariant& arg, QString& out)
{
    const QLocale locale;
    switch (spec.Type) {
    case 'd': {
        if (!IsIntegral(arg))
            return false;
        if (IsUnsignedType(arg)) {
            out = Digits(QString::number(arg.toULongLong()), spec.Precision);
        } else {
            const qint64 v = arg.toLongLong();
            // Negating after the cast to unsigned also works for the smallest 64-bit value, whose
            // positive counterpart does not fit into qint64. The sign is added after the zeros, so
            // -5 with precision 3 gives -005.
            const QString digits = Digits(QString::number(v < 0 ? -(quint64(v)) : quint64(v)), spec.Precision);
            out = v < 0 ? u'-' + digits : digits;
        }
        break;
    }
    case 'u':
        if (!IsIntegral(arg))
            return false;
        out = Digits(QString::number(UnsignedImage(arg)), spec.Precision);
        break;
    case 'x':
        if (!IsIntegral(arg))
            return false;
        out = Digits(QString::number(UnsignedImage(arg), 16).toUpper(), spec.Precision);
        break;
    case 'p':
        if (!IsIntegral(arg))
            return false;
        out = Digits(QString::number(arg.toULongLong(), 16).toUpper(), 16);
        break;
    case 's':
        if (arg.metaType().id() != QMetaType::QString)
            return false;
        out = arg.toString();
        // For text the precision is a maximum length: "Marlet" with %.3s gives "Mar".
        if (spec.Precision >= 0 && spec.Precision < out.size())
            out.truncate(spec.Precision);
        break;
    default: {
        // Integers are allowed for the floating-point types as well and are converted to double.
        if (!IsIntegral(arg) && arg.metaType().id() != QMetaType::Double)
            return false;
        const double v = arg.toDouble();
        // A copy without thousands separators, for %f; %n uses the unchanged locale and keeps
        // them.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        const int prec = spec.Precision >= 0 ? std::min(spec.Precision, 18) : -1;
        if (spec.Type == 'f')
            out = plain.toString(v, 'f', prec >= 0 ? prec : 2);
        else if (spec.Type == 'n')
            out = locale.toString(v, 'f', prec >= 0 ? prec : 2);
        else if (spec.Type == 'm')
            out = locale.toCurrencyString(v, QString(), prec >= 0 ? prec : 2);
        else if (spec.Type == 'g')
            out = platform::FormatFloatGeneral(v, prec > 0 ? prec : 15, locale.decimalPoint().at(0));
        else
            out = ScientificText(v, prec > 0 ? prec : 15, locale);
        break;
    }
    }
    out = Pad(out, spec);
    return true;
}

// ----- translating objects -------------------------------------------------

const QSet<QByteArray>& TranslatableProperties()
{
    // Names are compared exactly, case included. A string property missing from this list is left
    // alone by TranslateStrings.
    static const QSet<QByteArray> names = {
        // Qt's names for the texts of widgets and actions.
        "text", "title", "windowTitle", "toolTip", "statusTip", "whatsThis", "placeholderText",
        "prefix", "suffix", "specialValueText", "iconText", "windowIconText",
        // The names our own components use for theirs.
        "AdditionalText", "Caption", "DefaultDescription", "Description", "DisplayLabel",
        "EmptySelectionText", "Filter", "Header", "Hint", "NoDataToDisplayInfoText",
        "ShortDescription", "Title"};
    return names;
}

// Editors whose "text" is the user's data, not a caption.
bool TextIsData(const QObject* object)
{
    // inherits also covers subclasses. The caller applies this test to the property "text" alone,
    // so the placeholder text and tool tip of an editor are still translated.
    return object->inherits("QLineEdit") || object->inherits("QAbstractSpinBox") ||
           object->inherits("QTextEdit") || object->inherits("QPlainTextEdit") ||
           object->inherits("QComboBox");
}

} // namespace

// ----- the manager ------------------------------------------------------------

struct TMarletI18nManager::Private
{
    // Guards Dictionary: shared for lookups, exclusive for changes.
    mutable std::shared_mutex Lock;
    QHash<int32_t, QString> Dictionary;
    // Mirrors the dictionary's size and is set under the exclusive lock, so that Translate can
    // skip an empty dictionary without locking.
    std::atomic<int> Count{0};
};

TMarletI18nManager::TMarletI18nManager()
    : TMarletSingleton("TMarletI18nManager")
    , d(new Private)
{
    // From here on I18nManager and LoadTranslatedResString can see this object, so d must already
    // exist.
    gManager = this;
}

TMarletI18nManager::~TMarletI18nManager()
{
    TMarletI18nManager* expected = this;
    // Clears the pointer only if it still refers to this object; after FinalizeMarletI18n it is
    // null already and stays so.
    gManager.compare_exchange_strong(expected, nullptr);
    delete d;
}

// Hashes the UTF-16 code units exactly as they are, so a difference in case, spacing or line ends
// gives another key. The second branch puts the low byte first by hand, which makes keys equal on
// machines of either byte order.
int32_t TMarletI18nManager::GetStringHash(const QString& Value)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return int32_t(platform::HashLittle(Value.utf16(), size_t(Value.size()) * 2, 0));
#else
    QByteArray bytes;
    bytes.reserve(Value.size() * 2);
    for (QChar c : Value) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return int32_t(platform::HashLittle(bytes.constData(), size_t(bytes.size()), 0));
#endif
}

// Puts a value on one line for the language file. Backslashes are doubled so that UnEscapeString
// does not take the "\n" in a path like C:\new for a line break.
QString TMarletI18nManager::EscapeString(const QString& Value)
{
    QString result;
    result.reserve(Value.size() + 8);
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        if (c == u'\\') {
            result += QStringLiteral("\\\\");
        } else if (c == u'\r' || c == u'\n') {
            const QChar other = c == u'\r' ? u'\n' : u'\r';
            // Swallows the second half of a CR LF or LF CR pair, so that the pair gives one break
            // and not two.
            if (i + 1 < Value.size() && Value[i + 1] == other)
                ++i;
            result += QStringLiteral("\\n");
        } else {
            result += c;
        }
    }
    return result;
}

// Every "\n" comes back as CR LF, whatever kind of break EscapeString met, and Translate relies on
// that form. A backslash before another character, or at the end, is kept as it is.
QString TMarletI18nManager::UnEscapeString(const QString& Value)
{
    QString result;
    result.reserve(Value.size());
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value[i] == u'\\' && i + 1 < Value.size()) {
            if (Value[i + 1] == u'\\') {
                result += u'\\';
                ++i;
                continue;
            }
            if (Value[i + 1] == u'n') {
                result += QStringLiteral("\r\n");
                ++i;
                continue;
            }
        }
        result += Value[i];
    }
    return result;
}

void TMarletI18nManager::ClearStrings()
{
    std::unique_lock lock(d->Lock);
    d->Dictionary.clear();
    d->Count = 0;
}

// Replaces the dictionary and does not merge. A file that is missing, too large or cannot be
// opened is logged and leaves the dictionary empty, so texts then appear in the source language.
void TMarletI18nManager::LoadStrings(const QString& AFileName)
{
    // Filled without the lock, so lookups go on with the old entries while the file is read.
    QHash<int32_t, QString> entries;
    QFileInfo info(AFileName);
    if (!info.exists()) {
        platform::LogEvent(TMarletLogEventType::letWarning, kI18nNamespace,
                           platform::ResFormat(SLanguageFileMissing, AFileName));
    } else if (info.size() > kMaxLanguageFileSize) {
        platform::LogEvent(TMarletLogEventType::letError, kI18nNamespace,
                           platform::ResFormat(SLanguageFileTooLarge, AFileName));
    } else {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            platform::LogEvent(TMarletLogEventType::letError, kI18nNamespace,
                               platform::ResFormat(SLanguageFileUnreadable, AFileName));
        } else {
            bool tooLarge = false;
            const QStringList lines = SplitLines(DecodeIniText(ReadLanguageFileBytes(file, tooLarge)));
            // The bytes came back empty in this case, so the loop below has no lines and the
            // dictionary ends up empty.
            if (tooLarge)
                platform::LogEvent(TMarletLogEventType::letError, kI18nNamespace,
                                   platform::ResFormat(SLanguageFileTooLarge, AFileName));
            bool inSection = false;
            int lineNo = 0;
            for (const QString& raw : lines) {
                // Counted before the line is examined, so blank lines and comments count in the
                // reported number too.
                ++lineNo;
                const QString line = raw.trimmed();
                if (line.isEmpty() || line.startsWith(u';'))
                    continue;
                if (line.startsWith(u'[') && line.endsWith(u']')) {
                    inSection = line.mid(1, line.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
                    continue;
                }
                if (!inSection)
                    continue;
                // The first equals sign separates key and value; further ones belong to the value.
                const qsizetype eq = raw.indexOf(u'=');
                const QString name = (eq < 0 ? raw : raw.left(eq)).trimmed();
                if (name.isEmpty())
                    continue;
                int32_t key = 0;
                if (eq < 0 || !ParseHexKey(name, key)) {
                    platform::LogEvent(TMarletLogEventType::letWarning, kI18nNamespace,
                                       platform::ResFormat(SLanguageFileBadKey, AFileName, lineNo, name));
                    continue;
                }
                // A repeated key keeps its last value. Trimming comes before unescaping, so a line
                // break written as "\n" at either end of the value survives.
                entries.insert(key, UnEscapeString(raw.mid(eq + 1).trimmed()));
            }
        }
    }
    std::unique_lock lock(d->Lock);
    d->Dictionary = std::move(entries);
    d->Count = int(d->Dictionary.size());
}

void TMarletI18nManager::SaveStrings(const QString& AFileName)
{
    QByteArray text("\xEF\xBB\xBF[Dictionary]\r\n");
    {
        std::shared_lock lock(d->Lock);
        QList<int32_t> keys = d->Dictionary.keys();
        // Sorting as unsigned gives rising hex keys in the file; as signed numbers, 80000000 would
        // come before 00000000.
        std::sort(keys.begin(), keys.end(), [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); });
        for (int32_t key : keys) {
            const QString& value = d->Dictionary[key];
            // Entries with an empty value are not written and are therefore gone after the next
            // load.
            if (value.isEmpty())
                continue;
            text += QStringLiteral("%1=").arg(uint32_t(key), 8, 16, QChar(u'0')).toUpper().toLatin1();
            text += EscapeString(value).toUtf8();
            text += "\r\n";
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the existing file as it was.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw EMarletI18nError(platform::ResFormat(SLanguageFileNotSaved, AFileName));
}

// Brings the dictionary in line with the texts now in use. With translations for A and B and the
// source texts A and C, A keeps its translation, C enters with its own text as value and B is
// removed. An empty list therefore empties the dictionary.
void TMarletI18nManager::ExtractAndMergeStrings(const QStringList& SourceTexts)
{
    QHash<int32_t, QString> collected;
    for (const QString& text : SourceTexts) {
        if (!text.isEmpty())
            collected.insert(GetStringHash(text), text);
    }
    std::unique_lock lock(d->Lock);
    for (auto it = collected.cbegin(); it != collected.cend(); ++it) {
        if (!d->Dictionary.contains(it.key()))
            d->Dictionary.insert(it.key(), it.value());
    }
    for (auto it = d->Dictionary.begin(); it != d->Dictionary.end();) {
        // erase returns the following entry, so the iterator must not be advanced as well.
        if (!collected.contains(it.key()))
            it = d->Dictionary.erase(it);
        else
            ++it;
    }
    d->Count = int(d->Dictionary.size());
}

bool TMarletI18nManager::Translate(const QString& Text, QString& Translation) const
{
    // Saves hashing and locking while no language is loaded. A call that runs alongside a load may
    // still see 0 and leave its text untranslated.
    if (d->Count.load(std::memory_order_relaxed) == 0)
        return false;
    std::shared_lock lock(d->Lock);
    auto it = d->Dictionary.constFind(GetStringHash(Text));
    if (it != d->Dictionary.cend()) {
        Translation = it.value();
        return true;
    }
    // Language files hold line breaks as CR LF; our texts use LF alone.
    if (Text.contains(u'\n') && !Text.contains(u'\r')) {
        // The second attempt hashes "a\nb" as "a\r\nb", and the line breaks of the translation
        // found are turned back into LF to suit the caller.
        QString crlf = Text;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        it = d->Dictionary.constFind(GetStringHash(crlf));
        if (it != d->Dictionary.cend()) {
            Translation = it.value();
            Translation.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return true;
        }
    }
    return false;
}

int TMarletI18nManager::Count() const
{
    return d->Count.load();
}

// Looks up a key as it stands, without the second attempt with CR LF that Translate makes.
bool TMarletI18nManager::Lookup(int32_t Key, QString& Value) const
{
    std::shared_lock lock(d->Lock);
    auto it = d->Dictionary.constFind(Key);
    if (it == d->Dictionary.cend())
        return false;
    Value = it.value();
    return true;
}

void TMarletI18nManager::AddString(int32_t Key, const QString& Value)
{
    std::unique_lock lock(d->Lock);
    d->Dictionary.insert(Key, Value);
    d->Count = int(d->Dictionary.size());
}

// Walks the object, its children and the actions of its widgets with a stack of its own instead of
// recursion. Texts are replaced in place, so a later call looks up the translated text and not the
// source.
void TMarletI18nManager::TranslateStrings(QObject* AnObject, bool IncludePublicMembers)
{
    Q_UNUSED(IncludePublicMembers); // every Qt property is public
    if (!AnObject || Count() == 0)
        return;
    QSet<QObject*> visited;
    std::vector<QObject*> pending{AnObject};
    auto tr = [this](QString& text) {
        QString translation;
        if (!text.isEmpty() && Translate(text, translation)) {
            text = translation;
            return true;
        }
        return false;
    };
    while (!pending.empty()) {
        QObject* object = pending.back();
        pending.pop_back();
        // An action can be reached as a child and through a widget's action list; without this
        // check its translated text would be looked up once more.
        if (!object || visited.contains(object))
            continue;
        visited.insert(object);

        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isReadable() || !property.isWritable() ||
                property.metaType().id() != QMetaType::QString ||
                !TranslatableProperties().contains(property.name()))
                continue;
            if (qstrcmp(property.name(), "text") == 0 && TextIsData(object))
                continue;
            QString text = property.read(object).toString();
            if (tr(text))
                property.write(object, text);
        }
        // The texts of entries, tabs and pages are not properties of the widget, so the loop above
        // cannot reach them.
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            for (int i = 0; i < combo->count(); ++i) {
                QString text = combo->itemText(i);
                if (tr(text))
                    combo->setItemText(i, text);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(object)) {
            for (int i = 0; i < list->count(); ++i) {
                QString text = list->item(i)->text();
                if (tr(text))
                    list->item(i)->setText(text);
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QString text = tabs->tabText(i);
                if (tr(text))
                    tabs->setTabText(i, text);
                QString tip = tabs->tabToolTip(i);
                if (tr(tip))
                    tabs->setTabToolTip(i, tip);
            }
        } else if (auto* box = qobject_cast<QToolBox*>(object)) {
            for (int i = 0; i < box->count(); ++i) {
                QString text = box->itemText(i);
                if (tr(text))
                    box->setItemText(i, text);
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
            // Only the column headings are translated; the items of the tree stay as they are.
            if (QTreeWidgetItem* header = tree->headerItem()) {
                for (int c = 0; c < header->columnCount(); ++c) {
                    QString text = header->text(c);
                    if (tr(text))
                        header->setText(c, text);
                }
            }
        }
        for (QObject* child : object->children())
            pending.push_back(child);
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            for (QAction* action : widget->actions())
                pending.push_back(action);
        }
    }
}

// Null before the manager is created and after FinalizeMarletI18n, so callers must check the
// result.
TMarletI18nManager* I18nManager()
{
    return gManager.load();
}

void InitializeMarletI18n()
{
    TMarletI18nManager::Instance();
}

void FinalizeMarletI18n()
{
    // Cleared before the object is freed, so that a lookup made during the destruction gets the
    // source text and not a half-destroyed manager.
    gManager = nullptr;
    TMarletI18nManager::FreeInstance();
}

// Falls back to the source text when there is no manager or no entry; only a null record gives an
// empty string.
QString LoadTranslatedResString(const platform::ResString* ResStringRec)
{
    if (!ResStringRec)
        return QString();
    const QString german = ResStringRec->Text();
    TMarletI18nManager* manager = gManager.load();
    QString translation;
    if (manager && manager->Translate(german, translation))
        return translation;
    return german;
}

namespace platform {

uint32_t HashLittle(const void* Key, size_t Length, uint32_t InitVal)
{
    const auto* k = static_cast<const uint8_t*>(Key);
    uint32_t a, b, c;
    // The length is part of the start value, so inputs that differ only in trailing zero bytes
    // start from different states.
    a = b = c = 0xdeadbeefu + uint32_t(Length) + InitVal;
    // Greater than 12, not equal: the last full block is left to the switch and Final. Of 24
    // bytes, 12 go through this loop and 12 through the switch.
    while (Length > 12) {
        a += uint32_t(k[0]) | uint32_t(k[1]) << 8 | uint32_t(k[2]) << 16 | uint32_t(k[3]) << 24;
        b += uint32_t(k[4]) | uint32_t(k[5]) << 8 | uint32_t(k[6]) << 16 | uint32_t(k[7]) << 24;
        c += uint32_t(k[8]) | uint32_t(k[9]) << 8 | uint32_t(k[10]) << 16 | uint32_t(k[11]) << 24;
        Mix(a, b, c);
        Length -= 12;
        k += 12;
    }
    // Adds the remaining bytes from the last to the first, each case falling into the next. Only
    // an empty input arrives with 0, and it returns without Final.
    switch (Length) {
    case 12: c += uint32_t(k[11]) << 24; [[fallthrough]];
    case 11: c += uint32_t(k[10]) << 16; [[fallthrough]];
    case 10: c += uint32_t(k[9]) << 8; [[fallthrough]];
    case 9: c += k[8]; [[fallthrough]];
    case 8: b += uint32_t(k[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(k[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += uint32_t(k[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(k[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    case 0: return c;
    }
    Final(a, b, c);
    return c;
}

// Puts the language before the extension and the file beside the program: /opt/app/plan.exe with
// "de" gives /opt/app/plan.de.lng. A language containing a dot or a path separator gives an empty
// name.
QString LanguageFileName(const QString& ProgramPath, const QString& Language)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    if (ProgramPath.isEmpty() || !plain.match(Language).hasMatch())
        return QString();
    const QFileInfo info(ProgramPath);
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    // A dot at the very start belongs to the name and is kept.
    if (dot > 0)
        base.truncate(dot);
    return info.dir().filePath(base + u'.' + Language + QStringLiteral(".lng"));
}

QString LanguageFileName(const QString& Language)
{
    return LanguageFileName(SystemInfo()->GetMyPath(), Language);
}

// Writes a number with at most Precision significant digits and no trailing zeros. 1234.5 is
// printed as digits 12345 with exponent 3, so the separator goes after the fourth digit.
QString FormatFloatGeneral(double Value, int Precision, QChar DecimalSeparator)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // The limit of 18 also keeps the printed number well within the buffer.
    if (Precision < 1 || Precision > 18)
        Precision = 15;
    if (Value == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", Precision - 1, Value);
    // buf: [-]d.ddddde[+-]xx
    QString text = QString::fromLatin1(buf);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.mid(e + 1).toInt();
    QString digits = text.left(e);
    digits.remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString result;
    // Very large and very small numbers get an exponent: with 15 digits, 1E15 and 1E-5 are written
    // so, while 0.0001 is still written out.
    if (exponent >= Precision || exponent < -4) {
        result = digits.left(1);
        if (digits.size() > 1)
            result += DecimalSeparator + digits.mid(1);
        result += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // An exponent of -4 puts three zeros after the separator, so the digits 12 become 0.00012.
        result = u'0' + QString(DecimalSeparator) + QString(-exponent - 1, u'0') + digits;
    } else {
        const qsizetype intDigits = exponent + 1;
        if (digits.size() <= intDigits) {
            // Restores the zeros trimmed above: 1200 was cut to 12 and needs four digits before
            // the separator.
            result = digits + QString(intDigits - digits.size(), u'0');
        } else {
            result = digits.left(intDigits) + DecimalSeparator + digits.mid(intDigits);
        }
    }
    return negative ? u'-' + result : result;
}

// Fails as a whole: a missing argument, a wrong type or a malformed pattern gives an empty string
// and sets Ok to false. Surplus arguments are ignored.
QString FormatPattern(const QString& Pattern, const QVariantList& Args, bool* Ok)
{
    QString result;
    bool ok = true;
    const bool walked = WalkPattern(
        Pattern, [&](QStringView text) { result += text; },
        [&](const Placeholder& spec) {
            // The walk cannot be stopped from here, so later placeholders are passed over.
            if (!ok)
                return;
            QString piece;
            if (spec.Index < 0 || spec.Index >= Args.size() || !FormatOne(spec, Args[spec.Index], piece)) {
                ok = false;
                return;
            }
            result += piece;
        });
    ok = ok && walked;
    if (Ok)
        *Ok = ok;
    return ok ? result : QString();
}

// Lists which argument is used as which kind, sorted and without repeats. "%d von %s" and "%1:s,
// %0:d" both give 0:i and 1:s, so a translation may reorder its placeholders.
QStringList PatternSignature(const QString& Pattern, bool* Ok)
{
    QSet<QString> holes;
    const bool walked = WalkPattern(
        Pattern, [](QStringView) {},
        [&](const Placeholder& spec) {
            holes.insert(QStringLiteral("%1:%2").arg(spec.Index).arg(QChar(KindOf(spec.Type))));
        });
    if (Ok)
        *Ok = walked;
    if (!walked)
        return {};
    QStringList list(holes.cbegin(), holes.cend());
    list.sort();
    return list;
}

// Tries the translation first and the source pattern second. If that fails too, the source pattern
// is returned with its placeholders unfilled, so the caller still has a text to show.
QString ResFormatList(const ResString& Rec, const QVariantList& Args)
{
    const QString german = Rec.Text();
    const QString translated = LoadTranslatedResString(&Rec);
    bool ok = false;
    if (translated != german) {
        bool germanOk = false, translatedOk = false;
        const QStringList want = PatternSignature(german, &germanOk);
        const QStringList have = PatternSignature(translated, &translatedOk);
        // A translation that uses other arguments, or the same ones as another kind, is passed
        // over in favour of the source pattern.
        if (germanOk && translatedOk && want == have) {
            const QString filled = FormatPattern(translated, Args, &ok);
            if (ok)
                return filled;
        }
    }
    const QString filled = FormatPattern(german, Args, &ok);
    return ok ? filled : german;
}

} // namespace platform
