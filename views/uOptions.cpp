/*
 * Holds the program's options: creates them with defaults, reads and writes them, and keeps the
 * one current object that GetOptions returns. Most options are rows of macro tables, expanded here
 * into initialising, reading and writing code, so one row drives all three steps. Passwords are
 * handled apart from these, either revealed and protected through a secret store or kept as
 * verifiers. LoadOptions swaps in a complete new object and also registers it as the options seen
 * by plan logic. InitializeOptions has to run before the options are used, and FinalizeOptions
 * ends their life.
 */
#include "views/uOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <type_traits>

#include "foundation/MarletContainers.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/TesmarPaths.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "platform/SecretStore.h"
#include "views/uReferences.h"

namespace uOptions_ {

MARLET_RESOURCESTRING(SAktuell, "Aktuell");
MARLET_RESOURCESTRING(SEmailHeader, "Stundenplanänderung");
MARLET_RESOURCESTRING(SEmergencyEmailHeader, "*** Notfallmitteilung *** ");
MARLET_RESOURCESTRING(SRemarkPrefix, "*");
MARLET_RESOURCESTRING(SNotPublishedLabel, "*");
MARLET_RESOURCESTRING(SNewChangeLabel, "*");

const QString LogNamespace = QStringLiteral("Tesmar.Options");

QString Res(const platform::ResString& AText)
{
    return platform::ResStr(AText);
}

// German is the fallback when the product names no language.
QString DefaultLanguage()
{
    const QString language = ProductLanguage();
    return language.isEmpty() ? QStringLiteral("de") : language;
}

// The hosts are settings: this program names no outside server of its own.
QString GUpdateInfoHost = QStringLiteral("updates.tesmar.invalid");
QString GSchoolPortalHost = QStringLiteral("portal.schule.invalid");

// The link is put together at the call, so it contains the host set at that moment; a link made
// earlier does not follow a later change.
QString DefaultLanisLink()
{
    return QStringLiteral("https://%1/vertretungsplan.php").arg(GSchoolPortalHost);
}

// How an option treats its default. On reading, Required asks for the element without a default,
// Keep falls back to the field's present value, and the rest fall back to Missing. On writing,
// Differ passes Missing as the default, NotEmpty passes an empty value, and the others pass none.
enum class TOptionRule { Always, Differ, NotEmpty, Keep, Required };

using TReader = TMarletDataObjectReader;
using TWriter = TMarletDataObjectWriter;

// The stored forms: each reads and writes one kind of element, with and
// without a default.
#define TESMAR_OPTION_KIND(Name, StoredType, ReadCall, WriteCall)                                                  \
    struct K##Name                                                                                                  \
    {                                                                                                               \
        using S = StoredType;                                                                                       \
        static S Read(TReader& R, const QString& K) { return R.ReadCall(K); }                                       \
        static S Read(TReader& R, const QString& K, const S& D) { return R.ReadCall(K, D); }                        \
        static void Write(TWriter& W, const QString& K, const S& V) { W.WriteCall(K, V); }                          \
        static void Write(TWriter& W, const QString& K, const S& V, const S& D) { W.WriteCall(K, V, D); }           \
    };
// The first argument names the struct that a row of the option table selects by its Kind; the
// second is the type handed to the reader and writer. An option's field may have another type,
// such as an enumeration, since ReadOption and WriteOption cast between the two.
TESMAR_OPTION_KIND(Text, QString, ReadString, WriteString)
TESMAR_OPTION_KIND(Boolean, bool, ReadBoolean, WriteBoolean)
TESMAR_OPTION_KIND(Byte, uint8_t, ReadByte, WriteByte)
TESMAR_OPTION_KIND(Word, uint16_t, ReadWord, WriteWord)
TESMAR_OPTION_KIND(Integer, int32_t, ReadLongInt, WriteLongInt)
TESMAR_OPTION_KIND(ByteAsInteger, int32_t, ReadLongInt, WriteLongInt)
TESMAR_OPTION_KIND(Single, float, ReadSingle, WriteSingle)
TESMAR_OPTION_KIND(DateTime, double, ReadDateTime, WriteDateTime)
#undef TESMAR_OPTION_KIND

// Personal data, stored through the string scrambler as older files have it.
struct KScrambled
{
    using S = QString;
    // The same routine serves both directions: scrambling a scrambled text gives the plain one
    // back.
    static S Read(TReader& R, const QString& K) { return ScrambleString(R.ReadString(K)); }
    // The default is scrambled before it goes to the reader, because the outer call unscrambles
    // whatever comes back, be it a stored text or the default.
    static S Read(TReader& R, const QString& K, const S& D) { return ScrambleString(R.ReadString(K, ScrambleString(D))); }
    static void Write(TWriter& W, const QString& K, const S& V) { W.WriteString(K, ScrambleString(V)); }
    static void Write(TWriter& W, const QString& K, const S& V, const S& D)
    {
        // Value and default are both passed in their stored form, so that the writer compares like
        // with like.
        W.WriteString(K, ScrambleString(V), ScrambleString(D));
    }
};

// A text in double quotes (inner ones doubled), so that leading and
// trailing blanks survive the XML form.
struct KQuoted
{
    using S = QString;
    // The text a"b with a blank at its end becomes "a""b " in the file.
    static QString Quote(const QString& AText)
    {
        QString inner = AText;
        inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + inner + u'"';
    }
    static QString Unquote(const QString& AText)
    {
        // A text without the enclosing quotes is returned unchanged. The length test is needed
        // because a single quote mark both starts and ends with a quote.
        if (AText.size() < 2 || !AText.startsWith(u'"') || !AText.endsWith(u'"'))
            return AText;
        QString inner = AText.mid(1, AText.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return inner;
    }
    static S Read(TReader& R, const QString& K) { return Unquote(R.ReadString(K)); }
    // The default is quoted first, so that Unquote gives it back exactly, even when the default
    // itself begins and ends with quotes.
    static S Read(TReader& R, const QString& K, const S& D) { return Unquote(R.ReadString(K, Quote(D))); }
    static void Write(TWriter& W, const QString& K, const S& V) { W.WriteString(K, Quote(V)); }
    // The default is dropped, so for this kind the rules Differ and NotEmpty write the value just
    // like Always.
    static void Write(TWriter& W, const QString& K, const S& V, const S&) { Write(W, K, V); }
};

struct KStringList
{
    using S = QStringList;
    static S Read(TReader& R, const QString& K)
    {
        QStringList list;
        R.ReadStringArray(K, list);
        return list;
    }
    // A list has no default form here: neither the Missing value nor the Keep rule has an effect
    // on it.
    static S Read(TReader& R, const QString& K, const S&) { return Read(R, K); }
    static void Write(TWriter& W, const QString& K, const S& V) { W.WriteStringArray(K, V); }
    static void Write(TWriter& W, const QString& K, const S& V, const S&) { Write(W, K, V); }
};

// The number of values of each enumeration an option holds. A stored
// number outside the enumeration (a damaged or foreign file) reads as the
// Missing value, so that no caller indexes a table with it.
template <class T>
constexpr int EnumCount = 0;
// A count covers the values from 0 to count - 1, so 4 accepts 0 to 3. When an enumeration grows,
// its count has to grow with it; otherwise the new value is read back as Missing. The compiler
// does not notice an outdated count, only one that is absent.
template <>
constexpr int EnumCount<TTesmarStartFileMode> = 4;
template <>
constexpr int EnumCount<TZETScreenMode> = 5;
template <>
constexpr int EnumCount<TZETOndoStartView> = 8;
template <>
constexpr int EnumCount<TZETStartView> = 16;
template <>
constexpr int EnumCount<TZETVertretungsplanLayout> = 4;
template <>
constexpr int EnumCount<TZETScheduleMode> = 3;
template <>
constexpr int EnumCount<TZETKeepRoomsFix> = 4;
template <>
constexpr int EnumCount<TZETLessonCCAction> = 4;
template <>
constexpr int EnumCount<TZETAbsentList> = 3;
template <>
constexpr int EnumCount<TZETSortStandInList> = 3;
template <>
constexpr int EnumCount<TZETTimeScaleUnit> = 6;
template <>
constexpr int EnumCount<TZETGroupingKind> = 4;
template <>
constexpr int EnumCount<TZETViewZeitplan> = 2;
template <>
constexpr int EnumCount<TZETViewStundenplan> = 9;
template <>
constexpr int EnumCount<TZETViewCalendar> = 6;
template <>
constexpr int EnumCount<TZETViewFehlzeiten> = 6;
template <>
constexpr int EnumCount<TZETViewVertretungsplan> = 3;
template <>
constexpr int EnumCount<TZETViewRessourcenplan> = 2;
template <>
constexpr int EnumCount<TZETViewAenderungen> = 2;
template <>
constexpr int EnumCount<TZETWeekFilter> = 4;
template <>
constexpr int EnumCount<TZETBlockPraefix> = 3;
template <>
constexpr int EnumCount<TZETDataView> = 13;
template <>
constexpr int EnumCount<TZETCalendarView> = 4;
template <>
constexpr int EnumCount<TZETStandInView> = 5;
template <>
constexpr int EnumCount<TZETMatrixView> = 5;
template <>
constexpr int EnumCount<TZETCourseplanView> = 6;
template <>
constexpr int EnumCount<TZETOverview> = 13;
template <>
constexpr int EnumCount<TZETSMTPSSLMode> = 2;
template <>
constexpr int EnumCount<TZETNeueAenderungAb> = 11;
template <>
constexpr int EnumCount<TZETDurationDisplayFormat> = 3;
template <>
constexpr int EnumCount<TZETDisplayLehrerIst> = 3;

template <class T>
void CheckEnumValue(T& AField, const T& AMissing)
{
    if constexpr (std::is_enum_v<T>) {
        // The unspecialised count is 0, so an enumeration used in an option without a
        // specialisation above stops the build. Other types skip this block altogether.
        static_assert(EnumCount<T> > 0, "every enumeration of an option needs its count");
        if (int(AField) < 0 || int(AField) >= EnumCount<T>)
            AField = AMissing;
    }
}

// Kept out of line: inlined three hundred times they would only make the
// reading and writing functions slow to compile.
template <class K, class T>
[[gnu::noinline]] void ReadOption(TReader& AReader, const QString& AKey, T& AField, TOptionRule ARule,
                                  const T& AMissing)
{
    using S = typename K::S;
    switch (ARule) {
    case TOptionRule::Required:
        AField = static_cast<T>(K::Read(AReader, AKey));
        break;
    // The value the field has before reading acts as the default, so it must have been set
    // already, as InitNewValues does during construction.
    case TOptionRule::Keep:
        AField = static_cast<T>(K::Read(AReader, AKey, static_cast<S>(AField)));
        break;
    default:
        AField = static_cast<T>(K::Read(AReader, AKey, static_cast<S>(AMissing)));
        break;
    }
    // The test follows the cast for all rules. With a count of 4, a stored 7 becomes AMissing,
    // even under Keep, where the earlier value of the field is lost.
    CheckEnumValue(AField, AMissing);
}

// The binary form writes every value whatever the rule, so the rule goes
// through the writer's default forms, never through a test here.
template <class K, class T>
[[gnu::noinline]] void WriteOption(TWriter& AWriter, const QString& AKey, const T& AField, TOptionRule ARule,
                                   const T& AMissing)
{
    using S = typename K::S;
    switch (ARule) {
    // The default is the same Missing value that ReadOption uses, so an element the writer leaves
    // out as equal to it comes back with the right value.
    case TOptionRule::Differ:
        K::Write(AWriter, AKey, static_cast<S>(AField), static_cast<S>(AMissing));
        break;
    // The comparison is with the empty value of the stored type, not with AMissing.
    case TOptionRule::NotEmpty:
        K::Write(AWriter, AKey, static_cast<S>(AField), S{});
        break;
    default:
        K::Write(AWriter, AKey, static_cast<S>(AField));
        break;
    }
}

void ApplyDefaultColors(TMarletIntegerArray& AnArray)
{
    // The array is cleared first because the defaults can be applied again to a filled one;
    // otherwise the colours would pile up.
    AnArray.Clear();
    for (int32_t colour : platform::DefaultSchedulerColors())
        AnArray.Add(colour);
}

platform::TFont MakeFont(const char* AName, int32_t ASize)
{
    platform::TFont font;
    font.Name = QString::fromLatin1(AName);
    font.Size = ASize;
    // No style bit is set: neither bold, italic, underlined nor struck out.
    font.Style = 0;
    return font;
}

// Copies a file that could not be read to "<name>.bak" before defaults
// replace it at the next save; a failing copy is no error.
void KeepUnreadableFile(const QString& AFileName)
{
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    const QString backup = AFileName + QStringLiteral(".bak");
    // QFile::copy does not overwrite an existing file, so the earlier backup has to go first. Just
    // the latest unreadable file is kept.
    QFile::remove(backup);
    QFile::copy(AFileName, backup);
}

// This pointer owns the object. LoadOptions replaces it and FinalizeOptions releases it; others
// merely borrow it through GetOptions.
TTesmarOptions* GOptions = nullptr;

} // namespace uOptions_

// What plan logic reads of the options.
class TTesmarPlanOptions : public platform::TPlanOptions
{
public:
    // Keeps a borrowed pointer and copies nothing, so plan logic sees a changed option at its next
    // call. The options object creates and owns this adapter and withdraws it in
    // BeforeDestruction, so F is valid while the adapter is registered.
    explicit TTesmarPlanOptions(const TTesmarOptions* AnOptions) : F(AnOptions) {}
    QString DetailsSeparator() const override { return F->DetailsSeparator(); }
    QString NeueAenderungKennzeichen() const override { return F->NeueAenderungKennzeichen(); }
    TZETNeueAenderungAb NeueAenderungAb() const override { return F->NeueAenderungAb(); }
    TZETDateTime LastPublishing() const override { return F->LastPublishing(); }
    QString NamePatternHeader() const override { return F->NamePatternHeader(); }
    QString NamePatternCell() const override { return F->NamePatternCell(); }
    TZETDurationDisplayFormat DurationDisplayFormat() const override { return F->DurationDisplayFormat(); }
    bool SplitLessonBlock() const override { return F->SplitLessonBlock(); }
    bool VKlassenverbandBeachten() const override { return F->VKlassenverbandBeachten(); }
    TZETDisplayLehrerIst DisplayLehrerIst() const override { return F->DisplayLehrerIst(); }
    bool ShowKursdetails() const override { return F->ShowKursdetails(); }
    uint8_t Skin() const override { return F->Skin(); }
    uint8_t ColorScheme() const override { return F->ColorScheme(); }
    QList<int32_t> SchedulerColors() const override
    {
        // Callers get a copy of the colours as they are now; later changes to the options do not
        // reach it.
        QList<int32_t> colours;
        const TMarletIntegerArray* array = F->SchedulerColors();
        for (int32_t i = 0; i < array->Count(); ++i)
            colours.append(array->GetValue(i));
        return colours;
    }
    TZETDetailkalenderListe* Detailkalender() const override { return F->Detailkalender(); }

private:
    const TTesmarOptions* F;
};

// ---------------------------------------------------------------------------
// TZETGruppenliste

TZETViewInfo* TZETGruppenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETViewInfo>(TMarletDataList::GetItem(Index));
}

// ---------------------------------------------------------------------------
// TTesmarOptions

TTesmarOptions::TTesmarOptions() = default;
TTesmarOptions::~TTesmarOptions() = default;

void TTesmarOptions::InitNewValues()
{
    using namespace uOptions_;
// New is the value of a fresh object, while Missing is what an absent element of a file means. The
// two may differ: an option can start switched on and still read as off from a file that does not
// mention it.
#define TESMAR_OPTION_NEW(Kind, Type, Property, Key, New, Missing, Rule) F##Property = Type(New);
    TESMAR_PLAIN_OPTIONS(TESMAR_OPTION_NEW)
#undef TESMAR_OPTION_NEW
    FFileVersionID = CurrentFileVersion;
    FProductVersion.clear();
}

void TTesmarOptions::AfterConstruction()
{
    TMarletDataStorage::AfterConstruction();
    // The plain values come first, and InitViewDefaults last, because it fills the group list and
    // the colour array created in between.
    InitNewValues();
    FGruppen = NewDataList<TZETGruppenliste>(this, true);
    // Created without ownership, unlike the other lists here: the plan objects in it belong to
    // someone else.
    FGruppenObjekte = NewDataList<TZETPlanobjektliste>(this, false);
    FDetailkalender = NewDataList<TZETDetailkalenderListe>(this, true);
    FViewInfoList = NewDataList<TZETViewInfoList>(this, true);
    FViewInfo1 = NewDataObject<TZETViewInfo>(this);
    FViewInfo2 = NewDataObject<TZETViewInfo>(this);
    FViewInfo3 = NewDataObject<TZETViewInfo>(this);
    FSchedulerColors = std::make_unique<TMarletIntegerArray>();
    FPlanOptions = std::make_unique<TTesmarPlanOptions>(this);
    InitViewDefaults();
}

void TTesmarOptions::BeforeDestruction()
{
    // Withdraws the adapter only if it is still the registered one. LoadOptions registers the new
    // options before it releases the old, and without this test the old object would remove its
    // successor's adapter.
    if (platform::PlanOptions() == FPlanOptions.get())
        platform::SetPlanOptions(nullptr);
    Release(FViewInfo3);
    Release(FViewInfo2);
    Release(FViewInfo1);
    Release(FViewInfoList);
    Release(FDetailkalender);
    Release(FGruppenObjekte);
    Release(FGruppen);
    // Cleared so that nothing running in the base class step below finds a released object through
    // these fields.
    FViewInfo3 = FViewInfo2 = FViewInfo1 = nullptr;
    FViewInfoList = nullptr;
    FDetailkalender = nullptr;
    FGruppenObjekte = nullptr;
    FGruppen = nullptr;
    TMarletDataStorage::BeforeDestruction();
}

void TTesmarOptions::InitViewDefaults()
{
    // A group is added only to an empty list, so groups read from a file survive a later call. The
    // colours and fonts below are reset at each call.
    if (FGruppen->Count() == 0) {
        auto* current = NewDataObject<TZETViewInfo>(this);
        current->SetName(uOptions_::Res(uOptions_::SAktuell));
        FGruppen->Add(current);
    }
    uOptions_::ApplyDefaultColors(*FSchedulerColors);
    FSchedulerUseTextComplementColor = true;
    FSchedulerUseLessonGradient = true;
    FSchedulerHighlightMissingResource = false;
    // The loops go over the addresses of the fields, so that the title, time, scheduler and
    // caption fonts get the same start values.
    for (QString* name : {&FTitleFontName, &FTimeFontName, &FSchedulerFontName, &FCaptionFontName})
        *name = QStringLiteral("Tahoma");
    for (uint8_t* size : {&FTitleFontSize, &FTimeFontSize, &FSchedulerFontSize, &FCaptionFontSize})
        *size = 8;
    for (uint8_t* style : {&FTitleFontStyle, &FTimeFontStyle, &FSchedulerFontStyle, &FCaptionFontStyle})
        *style = 0;
    FFontSizeFactor = 1.0f;
    FSchedulerTopHeaderPadding = 0;
    FStandInFont = uOptions_::MakeFont("Tahoma", 8);
    FActPlanFont = uOptions_::MakeFont("Tahoma", 8);
    FClockFont = uOptions_::MakeFont("Arial", 100);
}

// Uses the open plan; the overload below takes one explicitly.
void TTesmarOptions::ResolveReferences()
{
    ResolveReferences(GetPlan());
}

// The view settings and the groups each look up their own references in APlan. This has to be
// repeated for another plan, as the references belong to the plan they were resolved in.
void TTesmarOptions::ResolveReferences(const TZETPlan* APlan)
{
    FViewInfo1->ResolveReferences(APlan);
    FViewInfo2->ResolveReferences(APlan);
    FViewInfo3->ResolveReferences(APlan);
    for (int32_t i = 0; i < FGruppen->Count(); ++i)
        FGruppen->GetItem(i)->ResolveReferences(APlan);
}

QString TTesmarOptions::GetDefaultFileName() const
{
    return OndoOptionFile();
}

void TTesmarOptions::SetSecret(TSecretOption& AnOption, const QString& Value)
{
    // An unchanged password keeps its Stored form, so the next save writes that form back without
    // protecting the password again.
    if (AnOption.Plain == Value)
        return;
    // Forget notes that a password with a stored form was cleared, since Stored itself is emptied
    // below and could no longer tell. A password that was set but not yet saved leaves nothing
    // behind to forget.
    if (Value.isEmpty() && !AnOption.Stored.isEmpty())
        AnOption.Forget = true;
    AnOption.Plain = Value;
    // An empty Stored beside a filled Plain is the sign for StoredSecret to protect the new text.
    AnOption.Stored.clear();
}

void TTesmarOptions::ReadSecret(TMarletDataObjectReader& AReader, const QString& AKey, TSecretOption& AnOption,
                                bool AScrambled)
{
    const QString text = AReader.ReadString(AKey, QString());
    // Everything is reset first, Forget included, so nothing of an earlier password remains when
    // the element is empty or can't be revealed.
    AnOption = TSecretOption();
    if (text.isEmpty())
        return;
    if (!platform::IsProtectedSecret(text)) {
        // An older file: scrambled or in plain text. The next save
        // protects it.
        AnOption.Plain = AScrambled ? ScrambleString(text) : text;
        return;
    }
    platform::TSecretStore* store = OptionsSecretStore();
    const std::optional<QString> plain = store ? store->Reveal(AKey, text) : std::nullopt;
    // A missing store and a failed Reveal end the same way: a warning with the option's key, and
    // an option that counts as not set.
    if (!plain) {
        platform::LogEvent(TMarletLogEventType::letWarning, uOptions_::LogNamespace,
                 QStringLiteral("Das Kennwort \"%1\" der Optionen konnte nicht gelesen werden und muss neu "
                                "eingegeben werden.")
                     .arg(AKey));
        return;
    }
    AnOption.Plain = *plain;
    // Plain and Stored are now in step, so saving without a change returns exactly the text that
    // was read.
    AnOption.Stored = text;
}

// Returns the text to write for a password and brings Stored up to date on the way, so saving
// changes the option's state. The result is either a protected form or empty.
QString TTesmarOptions::StoredSecret(const QString& AKey, TSecretOption& AnOption)
{
    if (AnOption.Plain.isEmpty() && AnOption.Forget) {
        // Reset before the store is called, so one clearing leads to one call. The empty text
        // tells the store that there is no password under this key any more.
        AnOption.Forget = false;
        if (platform::TSecretStore* store = OptionsSecretStore())
            store->Protect(AKey, QString());
    }
    // Two cases need no work: without a password Stored is returned as it is, and a filled Stored
    // still matches Plain because SetSecret empties it at each change.
    if (AnOption.Plain.isEmpty() || !AnOption.Stored.isEmpty())
        return AnOption.Stored;
    platform::TSecretStore* store = OptionsSecretStore();
    AnOption.Stored = store ? store->Protect(AKey, AnOption.Plain) : QString();
    // If protecting fails, the empty result is written and not the plain password. Plain stays in
    // memory and Stored stays empty, so the next save tries again.
    if (AnOption.Stored.isEmpty())
        platform::LogEvent(TMarletLogEventType::letWarning, uOptions_::LogNamespace,
                 QStringLiteral("Das Kennwort \"%1\" der Optionen konnte nicht sicher gespeichert werden und wird "
                                "nicht gespeichert.")
                     .arg(AKey));
    return AnOption.Stored;
}

// Defines a Set and a Check method for each row of the verifier table. The field holds the
// verifier, not the password, so a typed text has to go through Check and can't be compared with
// the field itself.
#define TESMAR_VERIFIER_METHODS(Property, Key)                                                                       \
    void TTesmarOptions::Set##Property(const QString& APassword)                                                     \
    {                                                                                                                \
        F##Property = platform::MakePasswordVerifier(APassword);                                                     \
    }                                                                                                                \
    bool TTesmarOptions::Check##Property(const QString& AText) const                                                 \
    {                                                                                                                \
        return platform::CheckPasswordVerifier(F##Property, AText);                                                  \
    }
TESMAR_VERIFIER_OPTIONS(TESMAR_VERIFIER_METHODS)
#undef TESMAR_VERIFIER_METHODS

void TTesmarOptions::ReadProperties(TMarletDataObjectReader& AReader)
{
    using namespace uOptions_;
    TMarletDataStorage::ReadProperties(AReader);
    // Read first, since the decision at the end depends on it. A file without this element counts
    // as version 0.
    FFileVersionID = AReader.ReadLongInt(QStringLiteral("FileVersionID"), 0);
    FProductVersion = AReader.ReadString(QStringLiteral("ProductRelease"), QString());
#define TESMAR_OPTION_READ(Kind, Type, Property, Key, New, Missing, Rule)                                            \
    ReadOption<K##Kind>(AReader, QStringLiteral(Key), F##Property, TOptionRule::Rule, Type(Missing));
    // Each row calls ReadOption with its own kind, rule and Missing value. The secret and verifier
    // tables follow; a verifier element that is empty or already a verifier is taken as it stands.
    TESMAR_PLAIN_OPTIONS(TESMAR_OPTION_READ)
#undef TESMAR_OPTION_READ
#define TESMAR_SECRET_READ(Property, Key, Legacy, Rule)                                                              \
    ReadSecret(AReader, QStringLiteral(Key), F##Property, QLatin1String(#Legacy) == QLatin1String("Scrambled"));
    TESMAR_SECRET_OPTIONS(TESMAR_SECRET_READ)
#undef TESMAR_SECRET_READ
    // Older files hold these passwords scrambled; only their verifier is kept.
#define TESMAR_VERIFIER_READ(Property, Key)                                                                          \
    {                                                                                                                \
        const QString text = AReader.ReadString(QStringLiteral(Key), QString());                                     \
        F##Property = text.isEmpty() || platform::IsPasswordVerifier(text)                                           \
                          ? text                                                                                     \
                          : platform::MakePasswordVerifier(ScrambleString(text));                                    \
    }
    TESMAR_VERIFIER_OPTIONS(TESMAR_VERIFIER_READ)
#undef TESMAR_VERIFIER_READ
    AReader.ReadDataList(QStringLiteral("Gruppen"), FGruppen);
    AReader.ReadDataList(QStringLiteral("Detailkalender"), FDetailkalender);
    AReader.ReadDataList(QStringLiteral("ViewInfoList"), FViewInfoList);
    // The present object is passed in and the result assigned back, so the field follows whichever
    // object the reader returns.
    FViewInfo1 = AReader.ReadDataObjectAs<TZETViewInfo>(QStringLiteral("ViewInfo1"), FViewInfo1);
    FViewInfo2 = AReader.ReadDataObjectAs<TZETViewInfo>(QStringLiteral("ViewInfo2"), FViewInfo2);
    FViewInfo3 = AReader.ReadDataObjectAs<TZETViewInfo>(QStringLiteral("ViewInfo3"), FViewInfo3);
    AReader.ReadIntegerArray(QStringLiteral("SchedulerColors"), *FSchedulerColors);
    // Without this, GridSchedulerColor would find no entries and give white for each number.
    if (FSchedulerColors->Count() == 0)
        ApplyDefaultColors(*FSchedulerColors);
    // The present font is the default, so a file without this element leaves the one set by
    // InitViewDefaults.
    FStandInFont = AReader.ReadVclFont(QStringLiteral("StandInFont"), FStandInFont);
    FActPlanFont = AReader.ReadVclFont(QStringLiteral("ActPlanFont"), FActPlanFont);
    FClockFont = AReader.ReadVclFont(QStringLiteral("ClockFont"), FClockFont);
    // Must come after all reading. For an older file the colours and fonts just read are replaced
    // by the defaults, while its groups stay, because InitViewDefaults adds one only to an empty
    // list.
    if (FFileVersionID < CurrentFileVersion)
        InitViewDefaults();
    // The views take group 0 as the current selection: there is always one.
    if (FGruppen->Count() == 0)
        InitViewDefaults();
}

void TTesmarOptions::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    using namespace uOptions_;
    TMarletDataStorage::WriteProperties(AWriter);
    // The current version is written, not the one that was read, so an older file is no longer
    // treated as old after its first save and keeps its colours and fonts from then on.
    AWriter.WriteLongInt(QStringLiteral("FileVersionID"), CurrentFileVersion);
    // The leading colons select the free function: the running program's version goes into the
    // file, not FProductVersion, which holds the one read.
    AWriter.WriteString(QStringLiteral("ProductRelease"), ::ProductVersion());
#define TESMAR_OPTION_WRITE(Kind, Type, Property, Key, New, Missing, Rule)                                           \
    WriteOption<K##Kind>(AWriter, QStringLiteral(Key), F##Property, TOptionRule::Rule, Type(Missing));
    // Uses the same table as reading, so key, kind and Missing value agree in both directions. The
    // passwords after it pass through StoredSecret, which may call the secret store and log a
    // warning during the save.
    TESMAR_PLAIN_OPTIONS(TESMAR_OPTION_WRITE)
#undef TESMAR_OPTION_WRITE
#define TESMAR_SECRET_WRITE(Property, Key, Legacy, Rule)                                                             \
    WriteOption<KText>(AWriter, QStringLiteral(Key), StoredSecret(QStringLiteral(Key), F##Property),                \
                       TOptionRule::Rule, QString());
    TESMAR_SECRET_OPTIONS(TESMAR_SECRET_WRITE)
#undef TESMAR_SECRET_WRITE
#define TESMAR_VERIFIER_WRITE(Property, Key) AWriter.WriteString(QStringLiteral(Key), F##Property, QString());
    TESMAR_VERIFIER_OPTIONS(TESMAR_VERIFIER_WRITE)
#undef TESMAR_VERIFIER_WRITE
    AWriter.WriteDataList(QStringLiteral("Gruppen"), FGruppen);
    AWriter.WriteDataList(QStringLiteral("Detailkalender"), FDetailkalender);
    AWriter.WriteDataList(QStringLiteral("ViewInfoList"), FViewInfoList);
    AWriter.WriteDataObject(QStringLiteral("ViewInfo1"), FViewInfo1);
    AWriter.WriteDataObject(QStringLiteral("ViewInfo2"), FViewInfo2);
    AWriter.WriteDataObject(QStringLiteral("ViewInfo3"), FViewInfo3);
    AWriter.WriteIntegerArray(QStringLiteral("SchedulerColors"), *FSchedulerColors);
    AWriter.WriteVclFont(QStringLiteral("StandInFont"), FStandInFont);
    AWriter.WriteVclFont(QStringLiteral("ActPlanFont"), FActPlanFont);
    AWriter.WriteVclFont(QStringLiteral("ClockFont"), FClockFont);
}

// ---------------------------------------------------------------------------
// Routines

TTesmarOptions* GetOptions()
{
    return uOptions_::GOptions;
}

// Builds the new options completely before the current ones are touched. An empty AFileName means
// the default file.
void LoadOptions(const QString& AFileName)
{
    using namespace uOptions_;
    auto* options = NewDataObject<TTesmarOptions>();
    const QString fileName = AFileName.isEmpty() ? options->GetDefaultFileName() : AFileName;
    options->SetFileName(fileName);
    try {
        options->LoadFromFile(fileName);
    } catch (...) {
        // No file, a damaged one or one without a required element: the
        // defaults, silently. The file is kept aside first, since the next
        // save replaces it.
        KeepUnreadableFile(fileName);
        // An object that failed halfway may hold a mixture of read and default values, so it is
        // thrown away and a fresh one takes its place, with the same file name for the next save.
        TMarletDataAbstractObject::Release(options);
        options = NewDataObject<TTesmarOptions>();
        options->SetFileName(fileName);
    }
    // The new object and its plan adapter are in place before the old object goes, so neither
    // registration points to a released object. A pointer obtained from GetOptions before this
    // call must not be used after it.
    TTesmarOptions* old = GOptions;
    GOptions = options;
    platform::SetPlanOptions(options->PlanOptionsInterface());
    TMarletDataAbstractObject::Release(old);
}

void LoadLanguageFile()
{
    TTesmarOptions* options = GetOptions();
    // Without options, a language or a translation manager there is nothing to load, and the
    // built-in texts remain.
    if (!options || options->Language().isEmpty() || !I18nManager())
        return;
    try {
        const QString fileName = platform::LanguageFileName(options->Language());
        if (!fileName.isEmpty())
            I18nManager()->LoadStrings(fileName);
    } catch (...) {
        // A language file that can't be read leaves the German texts.
    }
}

void InitAutoUpdatePackage()
{
    TTesmarOptions* options = GetOptions();
    // Fills in the default just for an empty option, so an address the user has set is kept.
    if (options && options->AutoUpdatePackage().isEmpty())
        options->SetAutoUpdatePackage(GetDefaultUpdateInfoURL());
}

QString GetDefaultUpdateInfoURL()
{
    const TTesmarOptions* options = GetOptions();
    // The whole code is compared, without regard to case: "EN" counts as English, while "en-US"
    // and any other language get the German address, as does a call without options.
    const bool english = options && options->Language().compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("https://%1/bin/%2/tesmar/v6/tesmar6ondo.updateinfo")
        .arg(uOptions_::GUpdateInfoHost, english ? QStringLiteral("en") : QStringLiteral("de"));
}

void SetUpdateInfoHost(const QString& AHost)
{
    // Affects addresses built from now on. InitAutoUpdatePackage leaves a filled option alone, so
    // the host has to be set before InitializeOptions if the default is to contain it.
    uOptions_::GUpdateInfoHost = AHost;
}

QString UpdateInfoHost()
{
    return uOptions_::GUpdateInfoHost;
}

void SetSchoolPortalHost(const QString& AHost)
{
    uOptions_::GSchoolPortalHost = AHost;
}

QString SchoolPortalHost()
{
    return uOptions_::GSchoolPortalHost;
}

platform::TSecretStore* OptionsSecretStore()
{
    // Created at the first use; a store that was set from elsewhere beforehand is kept and used
    // instead.
    if (!platform::SecretStore()) {
        QString folder = OndoUserDataFolder();
        // Falls back to the platform's folder for application data, so that the key file does not
        // end up at the root of the file system.
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        platform::SetSecretStore(platform::CreateDefaultSecretStore(
            QStringLiteral("Tesmar 6 Ondo"), folder + QStringLiteral("/TesmarOndo.key")));
    }
    return platform::SecretStore();
}

// Inverse of TimeScaleIndex for indices 0 to 5. Any other index, negative ones included, gives 60
// minutes.
int32_t TimeScaleMinutes(int32_t AIndex)
{
    switch (AIndex) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 10;
    case 3: return 15;
    case 4: return 30;
    default: return 60;
    }
}

// Minutes without a step of their own get index 5, so the way back does not always return the same
// number: 20 becomes index 5 and then 60.
int32_t TimeScaleIndex(int32_t AMinutes)
{
    switch (AMinutes) {
    case 5: return 0;
    case 6: return 1;
    case 10: return 2;
    case 15: return 3;
    case 30: return 4;
    default: return 5;
    }
}

// An index other than 0 or 1 means a full year.
int32_t YearScaleMonths(int32_t AIndex)
{
    switch (AIndex) {
    case 0: return 3;
    case 1: return 6;
    default: return 12;
    }
}

// Counterpart of YearScaleMonths: 3, 6 and 12 survive the way there and back, while 9 gives index
// 2 and returns as 12.
int32_t YearScaleIndex(int32_t AMonths)
{
    switch (AMonths) {
    case 3: return 0;
    case 6: return 1;
    default: return 2;
    }
}

void InitializeOptions()
{
    // The order matters: the classes are registered before a file with such objects is read, the
    // language file needs the Language option, and the default update address depends on both the
    // options and their language.
    GetDataClassRegistry()->AddClass(TZETViewInfo::StaticDataClass());
    GetDataClassRegistry()->AddClass(TZETDetailkalender::StaticDataClass());
    LoadOptions();
    LoadLanguageFile();
    InitAutoUpdatePackage();
}

void FinalizeOptions()
{
    TTesmarOptions* options = uOptions_::GOptions;
    // Cleared before the release, so code that runs during it gets null from GetOptions and not an
    // object being taken apart. The plan adapter is withdrawn by the object's own
    // BeforeDestruction.
    uOptions_::GOptions = nullptr;
    TMarletDataAbstractObject::Release(options);
}
