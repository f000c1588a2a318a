/*
 * Gives calendar entries, their lists and the calendar their start values, copying, loading,
 * saving, sorting and release. InitProperties creates the child lists that setters, Assign and
 * ReadProperties then use without a null check, so it has to run first; FreeProperties releases
 * them again. A load runs from the calendar through its two lists to the entries, where the plan's
 * format version decides how the texts are read. Entries and lists share one counter, which
 * alterations raise and against which the cached selection of lesson-free entries is checked.
 */
#include "plan/uPlandaten.h"

#include <QRegularExpression>
#include <QtGlobal>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlaneintraege.h"

namespace {

MARLET_RESOURCESTRING(SKalendereintrag, "Kalendereintrag");
MARLET_RESOURCESTRING(SAufgabe, "Aufgabe");
MARLET_RESOURCESTRING(SKalender, "Kalender");
MARLET_RESOURCESTRING(SHauptkalender, "Hauptkalender");

// Plan files before this format stored description and address as one text.
constexpr const char* FirstFormatWithLineLists = "6.0.140";

// Looks at the first element alone and cuts it at its first line break, because an old plan file
// leaves the whole text in one element. "Hall A\r\nMain Road" has the break at index 6 and gives
// "Hall A"; an element starting with a break gives an empty string.
QString FirstLine(const QStringList& ALines)
{
    if (ALines.isEmpty())
        return QString();
    const QString& first = ALines.first();
    const qsizetype end = first.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? first : first.left(end);
}

// A list read from a file holds only items of its class; anything else is
// damaged data (the checked item access raises).
template <class L>
void CheckItems(const L* AList)
{
    // The result is dropped because the call itself is the check. GetItem is virtual, so a task
    // list tests its items for TZETAufgabe and an entry list for TZETKalendereintrag.
    for (int32_t i = 0; i < AList->Count(); ++i)
        AList->GetItem(i);
}

// Counts every alteration of a calendar entry (any setter passes through
// Change) and of a calendar entry list (through its hooks): what was
// worked out from them and kept with an older count is stale.
uint64_t GKalenderStand = 1;

// The counter starts at 1 and only rises, so the stand 0 of a new list never matches it. It is
// shared by all calendars: an alteration in one makes the caches of the others stale too, which
// costs them a rebuild.
void KalenderGeaendert()
{
    ++GKalenderStand;
}

// Milliseconds of a date-time, so that values equal to the millisecond compare equal.
int64_t Milliseconds(double ADateTime)
{
    // A day has 86400000 milliseconds, so 0.5 gives 43200000.
    return qRound64(ADateTime * 86400000.0);
}

bool IsOldFormat(const TMarletDataObjectReader& AReader, const TZETKalendereintrag* AnEntry)
{
    // The storage being read is asked first; if it is no plan, the entry's own plan decides.
    // Version 6.0.140 itself compares as equal and counts as new, and so does an entry for which
    // no plan is found.
    const TZETPlan* plan = dynamic_cast<const TZETPlan*>(AReader.Storage());
    if (!plan)
        plan = AnEntry->Plan();
    return plan && CompareVersions(plan->DataformatVersion(), QString::fromLatin1(FirstFormatWithLineLists)) < 0;
}

// Description and address: one text in old plan files, a line list since.
void ReadLines(TMarletDataObjectReader& AReader, const QString& ATag, bool OldFormat, QStringList& ALines)
{
    if (!OldFormat) {
        AReader.ReadStringArray(ATag, ALines);
        return;
    }
    // The old text becomes a single element with its line breaks still inside. An empty text gives
    // an empty list, not a list holding one empty string, so tests with isEmpty work for both
    // formats.
    const QString text = AReader.ReadString(ATag, QString());
    ALines.clear();
    if (!text.isEmpty())
        ALines.append(text);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETKalendereintrag

void TZETKalendereintrag::SetTeilnehmer(const TZETTeilnehmerListe* Value)
{
    // The entry keeps its own list object, so pointers obtained from Teilnehmer() stay valid.
    // Assigning the list to itself is skipped, as there is nothing to take over.
    if (Value != FTeilnehmer)
        FTeilnehmer->Assign(Value);
}

void TZETKalendereintrag::SetRessourcen(const TZETRessourcenliste* Value)
{
    if (Value == FRessourcen)
        return;
    // Has to come before Assign: it is given the old and the new list, and afterwards the old
    // contents would be gone.
    ReplaceReferences(this, FRessourcen, Value);
    FRessourcen->Assign(Value);
}

QString TZETKalendereintrag::Ort() const
{
    return FirstLine(FAdresse);
}

TMarletDataAbstractObject* TZETKalendereintrag::Kalender() const
{
    // Goes up two steps, from the entry to its list and from there to the list's owner. The cast
    // also yields nullptr for a missing owner, so that case needs no test of its own.
    TMarletDataAbstractObject* list = Owner();
    return dynamic_cast<TMarletDataList*>(list) ? list->Owner() : nullptr;
}

void TZETKalendereintrag::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETKalendereintrag*>(AnObject);
    // Tested before the base class copies anything, so nullptr or an object of another class
    // leaves this entry entirely unchanged. A task is accepted as a source because it is a
    // calendar entry too.
    if (!source)
        return;
    TZETAbstrakterTermin::Assign(AnObject);
    SetGanztaegig(source->FGanztaegig);
    SetKategorie(source->FKategorie);
    SetAnzeige(source->FAnzeige);
    SetBeschreibung(source->FBeschreibung);
    SetTeilnehmer(source->FTeilnehmer);
    SetRessourcen(source->FRessourcen);
    SetRaum(source->FRaum);
    SetKlasse(source->FKlasse);
    // Copied directly, just as SetStufe does it, without Change. The other fields go through their
    // setters.
    FStufe = source->FStufe;
    SetAdresse(source->FAdresse);
    SetErfuellt(source->FErfuellt);
    SetDauer(source->FDauer);
    SetStatus(source->FStatus);
    SetVisibility(source->FVisibility);
    SetPrioritaet(source->FPrioritaet);
    SetUnterrichtsfrei(source->FUnterrichtsfrei);
    SetZeitkonto(source->FZeitkonto);
    SetPruefung(source->FPruefung);
    SetBlock(source->FBlock);
}

void TZETKalendereintrag::Change()
{
    // Raised before the base class passes the change on, so whatever that call sets off already
    // finds the cached selections stale.
    KalenderGeaendert();
    TZETAbstrakterTermin::Change();
}

QString TZETKalendereintrag::GetDisplayName() const
{
    // TZETAufgabe does not override this method, so the label for tasks is chosen here.
    const bool task = dynamic_cast<const TZETAufgabe*>(this) != nullptr;
    return VerbindeMitDoppelpunkt(platform::ResStr(task ? SAufgabe : SKalendereintrag), GetKalendereintragTitel(this));
}

void TZETKalendereintrag::InitProperties()
{
    // InitProperties, FreeProperties and ReadProperties write the fields directly and so bypass
    // Change. Each raises the counter itself, or a cached selection could go on listing entries by
    // their former values.
    KalenderGeaendert();
    TZETAbstrakterTermin::InitProperties();
    FAdresse = QStringList();
    FAnzeige = QString();
    FBeschreibung = QStringList();
    FGanztaegig = false;
    FKategorie = nullptr;
    FZeitkonto = nullptr;
    FRaum = nullptr;
    // The old pointers are overwritten without a release, so InitProperties must not run a second
    // time before FreeProperties.
    FTeilnehmer = NewDataList<TZETTeilnehmerListe>(this, true);
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FUnterrichtsfrei = false;
    FErfuellt = TZETErfuellt::zetNotStarted;
    FPrioritaet = 0;
    FDauer = 0;
    FStatus = TZETKalenderEintragStatus::esBestaetigt;
    FModified = 0;
    FPruefung = QString();
    FBlock = QString();
    FKlasse = nullptr;
    FStufe = 0;
    FVisibility = TZETVisibility::zetPublic;
}

void TZETKalendereintrag::FreeProperties()
{
    KalenderGeaendert();
    // Absences booked to the entry keep their data but lose the entry.
    if (NeedsReleaseCleanup()) {
        TZETFehlzeitenliste* absences = Plan()->Fehlzeiten();
        // Without an absence list the index starts at -1 and the loop does not run; with three
        // absences it goes 2, 1, 0. Walking from the end keeps the remaining indexes right even if
        // the current item should leave the list.
        for (int32_t i = absences ? absences->Count() - 1 : -1; i >= 0; --i) {
            TZETFehlzeit* absence = absences->GetItem(i);
            if (absence->Termin() == this)
                absence->SetTermin(nullptr);
        }
    }
    Release(FTeilnehmer);
    FTeilnehmer = nullptr;
    Release(FRessourcen);
    FRessourcen = nullptr;
    FAdresse.clear();
    FBeschreibung.clear();
    TZETAbstrakterTermin::FreeProperties();
}

void TZETKalendereintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    KalenderGeaendert();
    TZETAbstrakterTermin::ReadProperties(AReader);
    // Determined once for both texts, so description and address of an entry are read in the same
    // format.
    const bool oldFormat = IsOldFormat(AReader, this);
    FGanztaegig = AReader.ReadBoolean(QStringLiteral("AllDay"), false);
    FKategorie = AReader.ReadDataObjectRefAs<TZETKalendereintragKategorie>(QStringLiteral("Category"));
    FAnzeige = AReader.ReadString(QStringLiteral("Display"), QString());
    ReadLines(AReader, QStringLiteral("Description"), oldFormat, FBeschreibung);
    FPruefung = AReader.ReadString(QStringLiteral("Audit"), QString());
    FBlock = AReader.ReadString(QStringLiteral("Block"), QString());
    AReader.ReadDataList(QStringLiteral("Member"), FTeilnehmer);
    CheckItems(FTeilnehmer);
    AReader.ReadDataList(QStringLiteral("Resources"), FRessourcen);
    CheckItems(FRessourcen);
    FRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
    FKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("Class"));
    FStufe = AReader.ReadByte(QStringLiteral("Level"), 0);
    ReadLines(AReader, QStringLiteral("Address"), oldFormat, FAdresse);
    // The stored number is the value of the enumerator, as with State and Visibility below.
    // Renumbering one of these enums would change the meaning of existing files.
    FErfuellt = TZETErfuellt(uint8_t(AReader.ReadShortInt(QStringLiteral("Completed"), 0)));
    FDauer = AReader.ReadSingle(QStringLiteral("Duration"), 0);
    FStatus = TZETKalenderEintragStatus(uint8_t(AReader.ReadShortInt(QStringLiteral("State"), 0)));
    FVisibility = TZETVisibility(uint8_t(AReader.ReadShortInt(QStringLiteral("Visibility"), 0)));
    FModified = AReader.ReadDateTime(QStringLiteral("Modified"), 0);
    FPrioritaet = AReader.ReadLongInt(QStringLiteral("Priority"), 0);
    // A missing value is read as true, although InitProperties starts a new entry with false.
    // WriteProperties names the same default, so the two must be changed together.
    FUnterrichtsfrei = AReader.ReadBoolean(QStringLiteral("FreePeriod"), true);
    FZeitkonto = AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsSchluessel>(QStringLiteral("TimeAccount"));
}

void TZETKalendereintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("AllDay"), FGanztaegig, false);
    AWriter.WriteDataObjectRef(QStringLiteral("Category"), FKategorie);
    AWriter.WriteString(QStringLiteral("Display"), FAnzeige, QString());
    // Written as a line list whatever form was read, and so is the address. The plan has to carry
    // format version 6.0.140 or later when saved, or IsOldFormat would make the next load expect a
    // single text.
    AWriter.WriteStringArray(QStringLiteral("Description"), FBeschreibung);
    AWriter.WriteString(QStringLiteral("Audit"), FPruefung, QString());
    AWriter.WriteString(QStringLiteral("Block"), FBlock, QString());
    AWriter.WriteDataList(QStringLiteral("Member"), FTeilnehmer);
    AWriter.WriteDataList(QStringLiteral("Resources"), FRessourcen);
    AWriter.WriteDataObjectRef(QStringLiteral("Room"), FRaum);
    AWriter.WriteDataObjectRef(QStringLiteral("Class"), FKlasse);
    AWriter.WriteByte(QStringLiteral("Level"), uint8_t(FStufe), 0);
    AWriter.WriteStringArray(QStringLiteral("Address"), FAdresse);
    AWriter.WriteShortInt(QStringLiteral("Completed"), int8_t(FErfuellt), 0);
    AWriter.WriteSingle(QStringLiteral("Duration"), FDauer);
    AWriter.WriteShortInt(QStringLiteral("State"), int8_t(FStatus), 0);
    AWriter.WriteShortInt(QStringLiteral("Visibility"), int8_t(FVisibility), 0);
    AWriter.WriteDateTime(QStringLiteral("Modified"), FModified, 0);
    AWriter.WriteLongInt(QStringLiteral("Priority"), FPrioritaet, 0);
    AWriter.WriteBoolean(QStringLiteral("FreePeriod"), FUnterrichtsfrei, true);
    AWriter.WriteDataObjectRef(QStringLiteral("TimeAccount"), FZeitkonto);
}

// ---------------------------------------------------------------------------
// Lists

TZETKalendereintrag* TZETKalenderEintragList::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETKalendereintrag>(TMarletDataList::GetItem(Index));
}

QString TZETKalenderEintragList::GetListDisplayName() const
{
    return QStringLiteral("Liste der Kalendereinträge");
}

int32_t TZETKalenderEintragList::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    // Never raises inside a sort: the list takes entries only, and another
    // item would sort in front.
    const auto* a = DataCast<TZETKalendereintrag>(Item1);
    const auto* b = DataCast<TZETKalendereintrag>(Item2);
    // The subtraction turns the two tests into an order: with only the first item missing or
    // foreign it is 0 - 1 = -1, which puts that item in front; with both it is 0.
    if (!a || !b)
        return int32_t(a != nullptr) - int32_t(b != nullptr);
    const int64_t startA = Milliseconds(a->Start());
    const int64_t startB = Milliseconds(b->Start());
    // Compared, not subtracted, because a difference in milliseconds can exceed the int32_t
    // result: 25 days are already 2160000000, above the limit of 2147483647.
    if (startA != startB)
        return startA < startB ? -1 : 1;
    const QString lineBreak = QStringLiteral("\r\n");
    // Decides between entries with the same start. Joining the lines makes an old one-element text
    // "A\r\nB" equal to the two lines "A" and "B".
    const int compared = QString::compare(a->Beschreibung().join(lineBreak), b->Beschreibung().join(lineBreak),
                                          Qt::CaseSensitive);
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}

void TZETKalenderEintragList::Veraendert()
{
    // Adding or removing an item need not alter a field of any entry, so the list has to raise the
    // counter itself.
    KalenderGeaendert();
}

const std::vector<TZETKalendereintrag*>& TZETKalenderEintragList::UnterrichtsfreiEintraege() const
{
    const int32_t n = Count();
    // A new list has stand 0 and count -1, neither of which can match, so the first call builds
    // the selection. The returned reference is the cache itself: a call after an alteration clears
    // and refills it, which invalidates iterators a caller still holds. The vector only points to
    // entries and does not own them.
    if (FUnterrichtsfreiStand != GKalenderStand || FUnterrichtsfreiAnzahl != n) {
        FUnterrichtsfrei.clear();
        for (int32_t i = 0; i < n; ++i)
            if (TZETKalendereintrag* entry = GetItem(i); entry->Unterrichtsfrei())
                FUnterrichtsfrei.push_back(entry);
        FUnterrichtsfreiStand = GKalenderStand;
        FUnterrichtsfreiAnzahl = n;
    }
    return FUnterrichtsfrei;
}

TZETAufgabe* TZETAufgabenListe::GetItem(int32_t Index) const
{
    // Calls the basic list access, not the parent's GetItem, and casts straight to the task class.
    // A plain calendar entry in a task list fails this check.
    return CheckedDataCast<TZETAufgabe>(TMarletDataList::GetItem(Index));
}

QString TZETAufgabenListe::GetListDisplayName() const
{
    return QStringLiteral("Aufgabenliste");
}

// ---------------------------------------------------------------------------
// TZETKalender

void TZETKalender::SetEintraege(const TZETKalenderEintragList* Value)
{
    if (Value != FEintraege)
        FEintraege->Assign(Value);
}

void TZETKalender::SetAufgaben(const TZETAufgabenListe* Value)
{
    if (Value != FAufgaben)
        FAufgaben->Assign(Value);
}

void TZETKalender::Clear()
{
    // Only the contents go; the list objects and the two weekend days stay.
    FEintraege->Clear();
    FAufgaben->Clear();
}

void TZETKalender::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETKalender*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    SetEintraege(source->FEintraege);
    SetAufgaben(source->FAufgaben);
    SetWochenendeErsterTag(source->FWochenendeErsterTag);
    SetWochenendeLetzterTag(source->FWochenendeLetzterTag);
}

QString TZETKalender::GetDisplayName() const
{
    return VerbindeMitDoppelpunkt(platform::ResStr(SKalender), platform::ResStr(SHauptkalender));
}

void TZETKalender::InitProperties()
{
    TZETBasisObject::InitProperties();
    FEintraege = NewDataList<TZETKalenderEintragList>(this, true);
    FAufgaben = NewDataList<TZETAufgabenListe>(this, true);
    FWochenendeErsterTag = TZETDay::zetNoDay;
    FWochenendeLetzterTag = TZETDay::zetNoDay;
}

void TZETKalender::FreeProperties()
{
    // The lists are released in the reverse order of their creation and before the base class
    // clears its own part.
    Release(FAufgaben);
    FAufgaben = nullptr;
    Release(FEintraege);
    FEintraege = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETKalender::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TZETKalender>(AnOther);
    // Without a matching partner nothing is exchanged, not even the base class fields.
    if (!other)
        return;
    TZETBasisObject::ExchangeContent(AnOther);
    // The lists stay, with what they hold exchanged.
    FEintraege->ExchangeContent(*other->FEintraege);
    // Exchanging the contents instead of the pointers leaves each list with its own calendar, and
    // pointers obtained from Eintraege() or Aufgaben() stay valid.
    FAufgaben->ExchangeContent(*other->FAufgaben);
    std::swap(FWochenendeErsterTag, other->FWochenendeErsterTag);
    std::swap(FWochenendeLetzterTag, other->FWochenendeLetzterTag);
}

void TZETKalender::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Entries"), FEintraege);
    // An item of a wrong class raises here, during the load, and not later when some caller
    // happens to reach it.
    CheckItems(FEintraege);
    AReader.ReadDataList(QStringLiteral("Tasks"), FAufgaben);
    CheckItems(FAufgaben);
    // Both weekend days fall back to 0, the default that WriteProperties names as well; the two
    // sides have to agree.
    FWochenendeErsterTag = TZETDay(AReader.ReadByte(QStringLiteral("WeekendFirstDay"), 0));
    FWochenendeLetzterTag = TZETDay(AReader.ReadByte(QStringLiteral("WeekendLastDay"), 0));
}

void TZETKalender::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Entries"), FEintraege);
    AWriter.WriteDataList(QStringLiteral("Tasks"), FAufgaben);
    AWriter.WriteByte(QStringLiteral("WeekendFirstDay"), uint8_t(FWochenendeErsterTag), 0);
    AWriter.WriteByte(QStringLiteral("WeekendLastDay"), uint8_t(FWochenendeLetzterTag), 0);
}
