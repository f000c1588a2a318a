// The statistics bag and its JSON file.
#include "plan/uStatistikLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <memory>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletJson.h"
#include "foundation/PlatformErrors.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"

namespace uStatistikLib_ {

// The dot is part of the text, because the constructor of the bag appends it directly to the year.
MARLET_RESOURCESTRING(SDateiendung, ".sc");
// The placeholders of these texts are filled by position, so their number, kind and order must
// match the arguments of the ResFormat calls below. In the two file messages the path comes first
// and the error text second.
MARLET_RESOURCESTRING(SFalschesElement, "Das Element %d der Statistikliste hat eine falsche Klasse.");
MARLET_RESOURCESTRING(SKeinDatum, "\"%s\" ist kein gültiges Datum.");
MARLET_RESOURCESTRING(SKeineZahl, "\"%s\" ist keine gültige Zahl.");
MARLET_RESOURCESTRING(SNichtGespeichert, "Die Statistikdatei \"%s\" konnte nicht gespeichert werden: %s");
MARLET_RESOURCESTRING(SNichtGelesen, "Die Statistikdatei \"%s\" konnte nicht gelesen werden: %s");

// Returns the holder by reference, so that start-up, shutdown and first use can fill, replace or
// empty the same pointer. The static is set up on the first call and starts out null.
std::unique_ptr<TZETStatisticBag>& BagInstance()
{
    static std::unique_ptr<TZETStatisticBag> bag;
    return bag;
}

// Checked access to an item, shared by the GetItem functions of the three list classes. A null
// item comes back as null, while an item of another class throws with its index.
template <class T>
T* StatistikItem(const TMarletArrayList* List, int32_t Index)
{
    // The qualified name pins the call to the base list. The GetItem functions of the derived
    // lists call this function, so a dispatch to them from here would never end.
    TMarletObject* item = List->TMarletArrayList::GetItem(Index);
    auto* typed = dynamic_cast<T*>(item);
    if (item && !typed)
        throw platform::EInvalidCast(platform::ResFormat(SFalschesElement, Index));
    return typed;
}

// Deletes every item whose date lies in [Von, Bis]; the index stays where an
// item went, so neighbours that match go too.
template <class T, class D>
void LoescheImBereich(TMarletArrayList* List, double Von, double Bis, D DatumVon)
{
    // Both bounds are inclusive. With dates 1, 2, 2, 3 and the range 2 to 2, index 0 stays, index
    // 1 is deleted twice because the second 2 moves up into it, and the 3 is then kept at index 1.
    int32_t i = 0;
    while (i < List->Count()) {
        // The cast is unchecked, so the caller must name the item type the list really holds, and
        // the list must have no null items.
        const double d = DatumVon(static_cast<T*>(List->TMarletArrayList::GetItem(i)));
        if (d >= Von && d <= Bis)
            List->Delete(i, true);
        else
            ++i;
    }
}

// --- Writing ------------------------------------------------------------------

QString DatumText(TZETDateTime D)
{
    // The time of day is cut off before the date is split, so an event's start is written as its
    // day only. The zero padding gives a fixed width of ten characters for four-digit years, as in
    // 2024-03-05.
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(std::floor(D), y, m, d);
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// The new number is handed over to the object; nothing here keeps or frees it. The names in the
// file are plain Latin-1 literals and must match those used by the readers further down.
void Zahl(TMarletJSONObject* O, const char* Name, float Wert)
{
    O->AddPair(QString::fromLatin1(Name), new TMarletJSONNumber(double(Wert)));
}

void Ganzzahl(TMarletJSONObject* O, const char* Name, int32_t Wert)
{
    O->AddPair(QString::fromLatin1(Name), new TMarletJSONNumber(int(Wert)));
}

void Text(TMarletJSONObject* O, const char* Name, const QString& Wert)
{
    O->AddPair(QString::fromLatin1(Name), new TMarletJSONString(Wert));
}

// Writes one object per item, in list order, and returns a new array that the caller has to take
// over; ToJsonText puts it into the root object. Items are used without a null check, so the list
// must not contain null.
TMarletJSONArray* SchreibeLehrerAenderungen(const TZETTeacherStatisticList* L)
{
    auto* a = new TMarletJSONArray();
    for (int32_t i = 0; i < L->Count(); ++i) {
        const TZETTeacherStatistic* s = L->GetItem(i);
        auto* o = new TMarletJSONObject();
        Text(o, "date", DatumText(s->Datum));
        Text(o, "teacher", s->Lehrer);
        Text(o, "substitution", s->Vertreter);
        Text(o, "reason", s->Fehlgrund);
        Text(o, "subject", s->Fach);
        Text(o, "no-substitution", s->Vertretungsentfall);
        // The mark goes out as its numeric enum value. Renumbering the enum would therefore change
        // the meaning of files already written.
        Ganzzahl(o, "substitution-type", int32_t(s->Vertretungslehrermerkmal));
        Zahl(o, "planned", s->Stunden);
        Zahl(o, "charged", s->Anrechenstd);
        Zahl(o, "additional", s->Zusatzstd);
        a->Add(o);
    }
    return a;
}

// Only the Value of each sum is written, not its Count, so the counts do not survive saving and
// loading.
TMarletJSONArray* SchreibeTagesAenderungen(const TZETDayStatisticList* L)
{
    auto* a = new TMarletJSONArray();
    for (int32_t i = 0; i < L->Count(); ++i) {
        const TZETDayStatistic* s = L->GetItem(i);
        const TZETDaySums& u = s->Sums;
        auto* o = new TMarletJSONObject();
        Text(o, "date", DatumText(s->Date));
        Ganzzahl(o, "teacher-count", u.Lehreranzahl);
        Ganzzahl(o, "teacher-absent", u.LehrerAusfall);
        Zahl(o, "charged", u.Anrechenstd);
        Zahl(o, "additional", u.Zusatzstd);
        // The names are specific to this array: "planned" is Stunden and "cancelled" is
        // StundenAusfall here, whereas the day statistic uses the same two names for Geplant and
        // Entfallen. A writer must be changed together with its own reader.
        Zahl(o, "planned", u.Stunden.Value);
        Zahl(o, "cancelled", u.StundenAusfall.Value);
        Zahl(o, "reason", u.Fehlgrund.Value);
        Zahl(o, "other-reason", u.AndereFehlgruende.Value);
        Zahl(o, "substitution", u.LehrerVertretungen.Value);
        Zahl(o, "other-substitution", u.AndereVertretungen.Value);
        Zahl(o, "overtake", u.Mitbetreuung.Value);
        Zahl(o, "learn-self", u.SOL.Value);
        Zahl(o, "total", u.Unterrichtsausfall.Value);
        a->Add(o);
    }
    return a;
}

// Uses the same item class as the day changes but another set of fields. Kategorie and Key are
// written here, and Stunden appears as "scheduled" because "planned" holds Geplant.
TMarletJSONArray* SchreibeTagesstatistik(const TZETDayStatisticList* L)
{
    auto* a = new TMarletJSONArray();
    for (int32_t i = 0; i < L->Count(); ++i) {
        const TZETDayStatistic* s = L->GetItem(i);
        const TZETDaySums& u = s->Sums;
        auto* o = new TMarletJSONObject();
        Text(o, "date", DatumText(s->Date));
        Zahl(o, "planned", u.Geplant.Value);
        Zahl(o, "scheduled", u.Stunden.Value);
        Text(o, "category", s->Kategorie);
        Text(o, "key", s->Key);
        Zahl(o, "charged", u.Anrechenstd);
        Zahl(o, "changed", u.Geaendert.Value);
        Zahl(o, "teacherabsent", u.StundenAusfall.Value);
        Zahl(o, "cancelled", u.Entfallen.Value);
        Text(o, "reason", s->Fehlgrund);
        a->Add(o);
    }
    return a;
}

// Each event keeps its own entry, with no merging by day. Position and the names of classes,
// teacher and room are stored as plain text, so reading them back needs no plan.
TMarletJSONArray* SchreibeEreignisse(const TZETEventStatisticList* L)
{
    auto* a = new TMarletJSONArray();
    for (int32_t i = 0; i < L->Count(); ++i) {
        const TZETEventStatistic* s = L->GetItem(i);
        auto* o = new TMarletJSONObject();
        Text(o, "date", DatumText(s->Start));
        Text(o, "position", s->Position);
        Zahl(o, "planned", s->Geplant);
        Zahl(o, "scheduled", s->Stunden);
        Text(o, "block", s->Block);
        Text(o, "classes", s->Klassen);
        Text(o, "subject", s->Fach);
        Text(o, "teacher", s->Lehrer);
        Text(o, "room", s->Raum);
        Zahl(o, "charged", s->Anrechenstd);
        Zahl(o, "additional", s->Zusatzstd);
        Text(o, "type", s->Art);
        Text(o, "info", s->Info);
        Text(o, "remarks", s->Bemerkung);
        Text(o, "reason", s->Fehlgrund);
        a->Add(o);
    }
    return a;
}

// --- Reading --------------------------------------------------------------------

// The text of a member; empty when it is missing or null.
QString LiesText(const TMarletJSONObject* O, const char* Name)
{
    const TMarletJSONPair* p = O->Get(QString::fromLatin1(Name));
    if (!p || !p->JsonValue() || p->JsonValue()->Null())
        return QString();
    // Numbers are turned into their JSON text, so the numeric readers accept a value both as a
    // number and as a quoted string.
    if (auto* n = dynamic_cast<const TMarletJSONNumber*>(p->JsonValue()))
        return n->ToString();
    return p->JsonValue()->Value();
}

// A number with a point as decimal separator; 0 when the member is missing.
double LiesZahl(const TMarletJSONObject* O, const char* Name)
{
    const QString text = LiesText(O, Name).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // The conversion ignores the system's language settings: "2.5" gives 2.5, while "1,5" is
    // refused. The check for a finite value is needed because Qt also converts texts such as "inf"
    // and "nan" successfully.
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw platform::EConvertError(platform::ResFormat(SKeineZahl, text));
    return v;
}

// Stricter than LiesZahl: a text with a decimal point, such as "3.0", is not an integer and
// throws. A missing or blank member still gives 0.
int32_t LiesGanzzahl(const TMarletJSONObject* O, const char* Name)
{
    const QString text = LiesText(O, Name).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int32_t v = text.toInt(&ok);
    if (!ok)
        throw platform::EConvertError(platform::ResFormat(SKeineZahl, text));
    return v;
}

// A missing or empty date gives 0. Unlike the numbers, the text is not trimmed before it is
// parsed.
TZETDateTime LiesDatum(const TMarletJSONObject* O, const char* Name)
{
    const QString text = LiesText(O, Name);
    if (text.isEmpty())
        return 0;
    // A parser error is turned into a conversion error that names the offending text, so bad dates
    // and bad numbers reach the caller as the same exception type.
    try {
        return ISO8601ToDateTime(text);
    } catch (const EMarletException&) {
        throw platform::EConvertError(platform::ResFormat(SKeinDatum, text));
    }
}

// Gives null for an element that is not an object, which lets LiesListe keep going instead of
// failing. The returned pointer belongs to the parsed tree and is valid only as long as that tree.
const TMarletJSONObject* Element(const TMarletJSONArray* A, int I)
{
    TMarletJSONObject* o = nullptr;
    if (!A->Get(I, o) || !o)
        return nullptr;
    return o;
}

// Each reader fills a new list; the bag takes it only when all went well.
// An element that is no object gives an item with its defaults.
template <class TList, class TItem, class TFill>
std::unique_ptr<TList> LiesListe(const TMarletJSONArray* A, TFill AFill)
{
    auto list = std::make_unique<TList>();
    for (int i = 0; i < A->Size(); ++i) {
        // The item joins the list before it is filled. If AFill throws on a bad value, the list
        // already holds the item and releases it together with the others while the exception
        // passes through.
        auto* s = new TItem();
        list->Add(s);
        if (const TMarletJSONObject* o = Element(A, i))
            AFill(*s, o);
    }
    return list;
}

// Counterpart of SchreibeLehrerAenderungen. The first unreadable number or date ends the whole
// read with an exception, so no partly filled list is returned.
std::unique_ptr<TZETTeacherStatisticList> LiesLehrerAenderungen(const TMarletJSONArray* A)
{
    return LiesListe<TZETTeacherStatisticList, TZETTeacherStatistic>(A, [](auto& s, const TMarletJSONObject* o) {
        s.Datum = LiesDatum(o, "date");
        s.Lehrer = LiesText(o, "teacher");
        s.Vertreter = LiesText(o, "substitution");
        s.Fehlgrund = LiesText(o, "reason");
        s.Fach = LiesText(o, "subject");
        s.Vertretungsentfall = LiesText(o, "no-substitution");
        // Read as a general number and rounded, so 2 and 2.0 both give mark 2. The range check has
        // to come before the cast to the enum, as the file can contain any number.
        const long long art = std::llround(LiesZahl(o, "substitution-type"));
        // Marks outside the known ones read as none.
        s.Vertretungslehrermerkmal = art >= 0 && art <= int(TZETVertretungslehrermerkmal::vlmMehrfach)
                                          ? TZETVertretungslehrermerkmal(art)
                                          : TZETVertretungslehrermerkmal::vlmKein;
        s.Stunden = float(LiesZahl(o, "planned"));
        s.Anrechenstd = float(LiesZahl(o, "charged"));
        s.Zusatzstd = float(LiesZahl(o, "additional"));
    });
}

// Counterpart of SchreibeTagesAenderungen. The two teacher counts must be whole numbers; the other
// figures may have fractions and are narrowed to float.
std::unique_ptr<TZETDayStatisticList> LiesTagesAenderungen(const TMarletJSONArray* A)
{
    return LiesListe<TZETDayStatisticList, TZETDayStatistic>(A, [](auto& s, const TMarletJSONObject* o) {
        TZETDaySums& u = s.Sums;
        s.Date = LiesDatum(o, "date");
        u.Lehreranzahl = LiesGanzzahl(o, "teacher-count");
        u.LehrerAusfall = LiesGanzzahl(o, "teacher-absent");
        u.Anrechenstd = float(LiesZahl(o, "charged"));
        u.Zusatzstd = float(LiesZahl(o, "additional"));
        u.Stunden.Value = float(LiesZahl(o, "planned"));
        u.StundenAusfall.Value = float(LiesZahl(o, "cancelled"));
        s.Fehlgrund = LiesText(o, "reason");
        u.Fehlgrund.Value = float(LiesZahl(o, "reason"));
        u.AndereFehlgruende.Value = float(LiesZahl(o, "other-reason"));
        u.LehrerVertretungen.Value = float(LiesZahl(o, "substitution"));
        u.AndereVertretungen.Value = float(LiesZahl(o, "other-substitution"));
        u.Mitbetreuung.Value = float(LiesZahl(o, "overtake"));
        u.SOL.Value = float(LiesZahl(o, "learn-self"));
        u.Unterrichtsausfall.Value = float(LiesZahl(o, "total"));
    });
}

// Counterpart of SchreibeTagesstatistik. It fills the same item class as LiesTagesAenderungen from
// differently assigned names, so the two readers cannot be exchanged.
std::unique_ptr<TZETDayStatisticList> LiesTagesstatistik(const TMarletJSONArray* A)
{
    return LiesListe<TZETDayStatisticList, TZETDayStatistic>(A, [](auto& s, const TMarletJSONObject* o) {
        TZETDaySums& u = s.Sums;
        s.Date = LiesDatum(o, "date");
        u.Geplant.Value = float(LiesZahl(o, "planned"));
        u.Stunden.Value = float(LiesZahl(o, "scheduled"));
        s.Kategorie = LiesText(o, "category");
        s.Key = LiesText(o, "key");
        u.Anrechenstd = float(LiesZahl(o, "charged"));
        u.Geaendert.Value = float(LiesZahl(o, "changed"));
        u.StundenAusfall.Value = float(LiesZahl(o, "teacherabsent"));
        u.Entfallen.Value = float(LiesZahl(o, "cancelled"));
        s.Fehlgrund = LiesText(o, "reason");
    });
}

// Counterpart of SchreibeEreignisse. Start comes back without the time of day it may have had
// before saving, since only the day is in the file.
std::unique_ptr<TZETEventStatisticList> LiesEreignisse(const TMarletJSONArray* A)
{
    return LiesListe<TZETEventStatisticList, TZETEventStatistic>(A, [](auto& s, const TMarletJSONObject* o) {
        s.Start = LiesDatum(o, "date");
        s.Position = LiesText(o, "position");
        s.Geplant = float(LiesZahl(o, "planned"));
        s.Stunden = float(LiesZahl(o, "scheduled"));
        s.Block = LiesText(o, "block");
        s.Klassen = LiesText(o, "classes");
        s.Fach = LiesText(o, "subject");
        s.Lehrer = LiesText(o, "teacher");
        s.Raum = LiesText(o, "room");
        s.Anrechenstd = float(LiesZahl(o, "charged"));
        s.Zusatzstd = float(LiesZahl(o, "additional"));
        s.Art = LiesText(o, "type");
        s.Info = LiesText(o, "info");
        s.Bemerkung = LiesText(o, "remarks");
        s.Fehlgrund = LiesText(o, "reason");
    });
}

// A member that is missing and one that is not an array both give null. FromJsonText takes this as
// no data for that list and leaves the list alone.
const TMarletJSONArray* ArrayMember(const TMarletJSONObject* O, const char* Name)
{
    const TMarletJSONPair* p = O->Get(QString::fromLatin1(Name));
    return p ? dynamic_cast<const TMarletJSONArray*>(p->JsonValue()) : nullptr;
}

// Moves the items of Source into Target, which is emptied first.
void UebernimmListe(TMarletArrayList* Target, TMarletArrayList* Source)
{
    // The old items go first, then the pointers are copied over, so for a moment both lists refer
    // to the same items.
    Target->Clear(true);
    for (int32_t i = 0; i < Source->Count(); ++i)
        Target->Add(Source->TMarletArrayList::GetItem(i));
    // Source must give up ownership, or its destructor would delete the items that Target now
    // holds.
    Source->SetItemOwner(false);
}

} // namespace uStatistikLib_

namespace usl = uStatistikLib_;

// Adds to the sum and counts the contribution, even one of 0. Adding 1.5 and then 0.5 to an empty
// statistic gives Value 2 and Count 2.
void AddStatistikWert(TZETStatistic& Statistic, float X)
{
    Statistic.Value += X;
    ++Statistic.Count;
}

// Hides the cast from callers: they get the concrete item type, null for a null item, or an
// exception for an item of a foreign class.
TZETTeacherStatistic* TZETTeacherStatisticList::GetItem(int32_t Index) const
{
    return usl::StatistikItem<TZETTeacherStatistic>(this, Index);
}

TZETEventStatistic* TZETEventStatisticList::GetItem(int32_t Index) const
{
    return usl::StatistikItem<TZETEventStatistic>(this, Index);
}

TZETDayStatistic* TZETDayStatisticList::GetItem(int32_t Index) const
{
    return usl::StatistikItem<TZETDayStatistic>(this, Index);
}

// Searches from the front and returns the first match, or null. The dates are compared exactly, so
// Value must be a whole day if the items hold whole days: 100.5 does not find 100.
TZETDayStatistic* TZETDayStatisticList::GetDay(TZETDate Value) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (GetItem(i)->Date == Value)
            return GetItem(i);
    }
    return nullptr;
}

// Like GetDay, but the key must match as well, including upper and lower case. This allows several
// items for one day, one per key.
TZETDayStatistic* TZETDayStatisticList::GetDayKey(TZETDate Value, const QString& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (GetItem(i)->Date == Value && GetItem(i)->Key == AKey)
            return GetItem(i);
    }
    return nullptr;
}

// The bag creates its five lists itself and deletes them in its destructor. The default file name
// is the year at construction, for example "2024.sc"; it does not follow a change of year while
// the program runs.
TZETStatisticBag::TZETStatisticBag()
    : FEvents(new TZETEventStatisticList())
    , FDays(new TZETDayStatisticList())
    , FChanges(new TZETTeacherStatisticList())
    , FChangeDays(new TZETDayStatisticList())
    , FLessonDays(new TZETDayStatisticList())
{
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(platform::Clock::Today(), y, m, d);
    FFileName = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')) + platform::ResStr(usl::SDateiendung);
}

TZETStatisticBag::~TZETStatisticBag()
{
    delete FEvents;
    delete FDays;
    delete FChanges;
    delete FChangeDays;
    delete FLessonDays;
}

// Empties the lists but keeps the list objects and the file name, so pointers to the lists remain
// valid while pointers to their items do not.
void TZETStatisticBag::Clear()
{
    FEvents->Clear(true);
    FDays->Clear(true);
    FChanges->Clear(true);
    FChangeDays->Clear(true);
    FLessonDays->Clear(true);
}

// The dates limit only the list entries. The removal of the markings is given the plan without a
// range, and a null plan skips it. The other range functions below follow the same pattern, each
// with its own list.
void TZETStatisticBag::ClearChanges(TZETPlan* Plan, TZETDate Start, TZETDate Finish)
{
    if (Plan)
        LoescheAenderungMarkierungen(Plan);
    usl::LoescheImBereich<TZETTeacherStatistic>(FChanges, Start, Finish,
                                                [](const TZETTeacherStatistic* S) { return S->Datum; });
}

void TZETStatisticBag::ClearChangeDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish)
{
    if (Plan)
        LoescheAenderungMarkierungen(Plan);
    usl::LoescheImBereich<TZETDayStatistic>(FChangeDays, Start, Finish,
                                            [](const TZETDayStatistic* S) { return S->Date; });
}

void TZETStatisticBag::ClearDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish)
{
    if (Plan)
        LoescheAenderungMarkierungen(Plan);
    usl::LoescheImBereich<TZETDayStatistic>(FDays, Start, Finish, [](const TZETDayStatistic* S) { return S->Date; });
}

void TZETStatisticBag::ClearLessonDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish)
{
    if (Plan)
        LoescheAenderungMarkierungen(Plan);
    usl::LoescheImBereich<TZETDayStatistic>(FLessonDays, Start, Finish,
                                            [](const TZETDayStatistic* S) { return S->Date; });
}

// Events are compared by their Start, which can include a time. The upper bound is a day later
// than in the other functions, so an event at noon on the last day, at Finish + 0.5, is still in
// the range.
void TZETStatisticBag::ClearEvents(TZETPlan* Plan, TZETDate Start, TZETDate Finish)
{
    if (Plan)
        LoescheAenderungMarkierungen(Plan);
    usl::LoescheImBereich<TZETEventStatistic>(FEvents, Start, Finish + 1,
                                              [](const TZETEventStatistic* S) { return S->Start; });
}

// FDays has no member here, so its contents exist only in memory.
QString TZETStatisticBag::ToJsonText() const
{
    TMarletJSONObject root;
    // This pair must stay the first one, because FromJsonText recognises the format by looking
    // only at the pair with index 0.
    root.AddPair(QStringLiteral("statistic"), QStringLiteral("changes"));
    root.AddPair(QStringLiteral("teacher-changes"), usl::SchreibeLehrerAenderungen(FChanges));
    root.AddPair(QStringLiteral("day-changes"), usl::SchreibeTagesAenderungen(FChangeDays));
    root.AddPair(QStringLiteral("day-statistic"), usl::SchreibeTagesstatistik(FLessonDays));
    root.AddPair(QStringLiteral("events"), usl::SchreibeEreignisse(FEvents));
    return root.ToString();
}

// Text that is not JSON, or has another first pair, is ignored without an error and the bag stays
// unchanged. An unreadable number or date inside a recognised text, however, throws.
void TZETStatisticBag::FromJsonText(const QString& Text)
{
    // Owns the parsed tree. The root and array pointers used below point into it, so it has to
    // live until the last reader is done.
    std::unique_ptr<TMarletJSONValue> value;
    try {
        value = TMarletJSONObject::ParseJSONValue(Text);
    } catch (const EMarletJSONError&) {
        return;
    }
    auto* root = dynamic_cast<TMarletJSONObject*>(value.get());
    if (!root || root->Size() == 0)
        return;
    const TMarletJSONPair* first = root->Get(0);
    if (!first->JsonString() || first->JsonString()->Value() != QLatin1String("statistic") || !first->JsonValue()
        || dynamic_cast<const TMarletJSONNumber*>(first->JsonValue())
        || first->JsonValue()->Value() != QLatin1String("changes"))
        return;

    // Everything is read into new lists first, so that a value that cannot
    // be read leaves the bag as it was.
    std::unique_ptr<TZETTeacherStatisticList> changes;
    std::unique_ptr<TZETDayStatisticList> changeDays, lessonDays;
    std::unique_ptr<TZETEventStatisticList> events;
    if (const TMarletJSONArray* a = usl::ArrayMember(root, "teacher-changes"))
        changes = usl::LiesLehrerAenderungen(a);
    if (const TMarletJSONArray* a = usl::ArrayMember(root, "day-changes"))
        changeDays = usl::LiesTagesAenderungen(a);
    if (const TMarletJSONArray* a = usl::ArrayMember(root, "day-statistic"))
        lessonDays = usl::LiesTagesstatistik(a);
    if (const TMarletJSONArray* a = usl::ArrayMember(root, "events"))
        events = usl::LiesEreignisse(a);

    // From here on nothing is parsed any more. A pointer still null means the array was not in the
    // text, and the current list is kept; an empty array gives an empty list and so clears the
    // current one.
    if (changes)
        usl::UebernimmListe(FChanges, changes.get());
    if (changeDays)
        usl::UebernimmListe(FChangeDays, changeDays.get());
    if (lessonDays)
        usl::UebernimmListe(FLessonDays, lessonDays.get());
    if (events)
        usl::UebernimmListe(FEvents, events.get());
}

// An empty name, an absolute name and the case without a user data folder give the name unchanged.
// Otherwise a relative name such as "2024.sc" is placed in the user data folder.
QString TZETStatisticBag::GetFilePath() const
{
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isRelative() || OndoUserDataFolder().isEmpty())
        return FFileName;
    return QDir(OndoUserDataFolder()).filePath(FFileName);
}

// An empty argument saves under the current name. A given name becomes the current one before
// writing and stays so even if the save fails.
void TZETStatisticBag::SaveToFile(const QString& AFileName)
{
    if (!AFileName.isEmpty())
        FFileName = AFileName;
    const QString path = GetFilePath();
    if (const QString folder = QFileInfo(path).absolutePath(); !folder.isEmpty())
        QDir().mkpath(folder);
    const QByteArray content = ToJsonText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, an existing file keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw platform::EStreamError(platform::ResFormat(usl::SNichtGespeichert, path, file.errorString()));
}

// Unlike SaveToFile, an empty name does not stand for the current one; opening the file then fails
// and throws.
void TZETStatisticBag::LoadFromFile(const QString& AFileName)
{
    const QString previous = FFileName;
    // Has to be set before GetFilePath, which works on the member. The handler below puts the old
    // name back on any exception, including one from a bad value in the text.
    FFileName = AFileName;
    try {
        const QString path = GetFilePath();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::EStreamError(platform::ResFormat(usl::SNichtGelesen, path, file.errorString()));
        FromJsonText(QString::fromUtf8(file.readAll()));
    } catch (...) {
        FFileName = previous;
        throw;
    }
}

// Creates the bag on demand, so the result is not null even before start-up or after shutdown. The
// bag stays owned by the holder, and callers must not delete it.
TZETStatisticBag* ZETStatisticBag()
{
    auto& bag = usl::BagInstance();
    if (!bag)
        bag = std::make_unique<TZETStatisticBag>();
    return bag.get();
}

// Replaces a bag that already exists and destroys it with its contents, so pointers obtained
// earlier become invalid.
void InitializeStatistikLib()
{
    usl::BagInstance() = std::make_unique<TZETStatisticBag>();
}

// Frees the bag without saving it. A later call of ZETStatisticBag would create a new, empty one.
void FinalizeStatistikLib()
{
    usl::BagInstance().reset();
}
