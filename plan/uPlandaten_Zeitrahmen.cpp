/*
 * Implements how time frames, their rows and markings, and the lists of them are filled with
 * defaults, copied, loaded, saved and released. InitProperties creates the three sub-lists of a
 * time frame; copying, reading, writing and Clear then work on those same list objects until
 * FreeProperties releases them. Each field of a frame, row or marking therefore appears in its
 * class's Assign, InitProperties, ReadProperties and WriteProperties, and a new one has to be
 * added to all four. Reading and writing share element names and fallback values, which must stay
 * in step.
 */
#include "plan/uPlandaten.h"

#include "foundation/MarletI18n.h"

namespace {

MARLET_RESOURCESTRING(SZeitrahmen, "Zeitrahmen \"%s\"");
MARLET_RESOURCESTRING(SZeitrahmenzeile, "Zeitrahmenzeile \"%s\"");
MARLET_RESOURCESTRING(SZeitrahmenmarkierung, "Zeitrahmenmarkierung");

} // namespace

// ---------------------------------------------------------------------------
// TZETZeitrahmen

void TZETZeitrahmen::SetMarkierungen(const TZETZeitrahmenmarkierungsliste* Value)
{
    // The check compares addresses, so handing a frame its own list changes nothing. Any other
    // list is copied into the existing one: the pointer in FMarkierungen stays the same and the
    // caller keeps its list.
    if (Value != FMarkierungen)
        FMarkierungen->Assign(Value);
}

void TZETZeitrahmen::SetZeilen(const TZETZeitrahmenzeilenliste* Value)
{
    if (Value != FZeilen)
        FZeilen->Assign(Value);
}

void TZETZeitrahmen::SetPositionsschemata(const TZETPositionsschemata* Value)
{
    if (Value != FPositionsschemata)
        FPositionsschemata->Assign(Value);
}

float TZETZeitrahmen::MinutenProEinheit() const
{
    // Both operands become float before the division, so fractions survive: 45 minutes in 2 units
    // give 22.5, where integer division would give 22. With 0 units the divisor is 1 and the
    // result is 45.
    return float(FMinutenProStd) / float(FEinheitenProStd != 0 ? FEinheitenProStd : 1);
}

void TZETZeitrahmen::Clear()
{
    // The lists are emptied, not released, so the frame can be filled again at once and pointers
    // handed out by Markierungen(), Zeilen() and Positionsschemata() still refer to its lists.
    FMarkierungen->Clear();
    FZeilen->Clear();
    FPositionsschemata->Clear();
}

void TZETZeitrahmen::Assign(const TMarletObject* AnObject)
{
    // The cast yields null both for a null argument and for an object of another class; in either
    // case the frame keeps all its values.
    const auto* source = dynamic_cast<const TZETZeitrahmen*>(AnObject);
    if (!source)
        return;
    // The custom ID stays: the base is not copied.
    SetBemerkung(source->Bemerkung());
    SetEinheitenProStd(source->EinheitenProStd());
    SetDefaultStdSichtbar(source->DefaultStdSichtbar());
    SetKuerzel(source->Kuerzel());
    // The three list setters copy the contents, so source and copy share no list object
    // afterwards. Copying the pointers instead would make both frames release the same lists in
    // FreeProperties.
    SetMarkierungen(source->Markierungen());
    SetMinutenProStd(source->MinutenProStd());
    SetStdProTag(source->StdProTag());
    SetVormittagBisStd(source->VormittagBisStd());
    SetZeilen(source->Zeilen());
    SetPositionsschemata(source->Positionsschemata());
    SetBookAdaptive(source->BookAdaptive());
    SetKeinePauseInTermin(source->KeinePauseInTermin());
    SetTerminPassgenau(source->TerminPassgenau());
    SetDoppelStdPosBeachten(source->DoppelStdPosBeachten());
}

QString TZETZeitrahmen::GetDisplayName() const
{
    return platform::ResFormat(SZeitrahmen, FKuerzel);
}

void TZETZeitrahmen::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBemerkung = QString();
    // These values repeat the member initializers in the header and must be changed together with
    // them. They give a new frame 10 lessons of 45 minutes, so 450 minutes per day, and one unit
    // of 45 minutes per lesson.
    FEinheitenProStd = 1;
    FDefaultStdSichtbar = 10;
    FKuerzel = QString();
    // Setters, Clear, reading and writing use the lists without a null check, so all three must be
    // created here before any of those runs.
    FMarkierungen = NewDataList<TZETZeitrahmenmarkierungsliste>(this, true);
    FMinutenProStd = 45;
    FStdProTag = 10;
    FVormittagBisStd = 6;
    FZeilen = NewDataList<TZETZeitrahmenzeilenliste>(this, true);
    FPositionsschemata = NewDataList<TZETPositionsschemata>(this, true);
    FBookAdaptive = true;
    FTerminPassgenau = false;
    FKeinePauseInTermin = false;
    FDoppelStdPosBeachten = false;
}

namespace {

// A template, because the plan's lists hold different element types. An element type only needs
// Zeitrahmen() and SetZeitrahmen().
template <class L>
void ClearZeitrahmenIn(L* AList, const TZETZeitrahmen* AFrame)
{
    // A list the plan does not have is skipped, so callers can pass the plan's pointers unchecked.
    if (!AList)
        return;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        auto* item = AList->GetItem(i);
        // The match is by address, so another frame with the same code is left alone. The entry
        // itself stays in its list and only loses its reference, which keeps the index loop valid.
        if (item->Zeitrahmen() == AFrame)
            item->SetZeitrahmen(nullptr);
    }
}

} // namespace

void TZETZeitrahmen::FreeProperties()
{
    // Plan objects refer to the frame by plain pointer, so they must drop it before it goes away.
    // Plan() is used without a null check and must be available whenever this condition holds.
    // Another plan list whose entries refer to time frames would need its own call here.
    if (NeedsReleaseCleanup()) {
        TZETPlan* plan = Plan();
        ClearZeitrahmenIn(plan->Klassen(), this);
        ClearZeitrahmenIn(plan->Lehrer(), this);
        ClearZeitrahmenIn(plan->Raeume(), this);
        ClearZeitrahmenIn(plan->Schueler(), this);
        ClearZeitrahmenIn(plan->Aufsichtsbereiche(), this);
        // The settings own their time frame and let go of it themselves.
    }
    // The sub-lists go in the reverse order of their creation, and each pointer is set to null so
    // that it does not dangle. The base class comes last, mirroring InitProperties, where it comes
    // first.
    Release(FPositionsschemata);
    FPositionsschemata = nullptr;
    Release(FZeilen);
    FZeilen = nullptr;
    Release(FMarkierungen);
    FMarkierungen = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETZeitrahmen::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Element names differ from field names: the code is stored as "Code" and the remark as
    // "Name". Changing one here without WriteProperties breaks the round trip.
    FKuerzel = AReader.ReadString(QStringLiteral("Code"));
    FBemerkung = AReader.ReadString(QStringLiteral("Name"), QString());
    FStdProTag = AReader.ReadLongInt(QStringLiteral("LessonsPerDay"));
    FMinutenProStd = AReader.ReadLongInt(QStringLiteral("MinutesPerHour"));
    FEinheitenProStd = AReader.ReadLongInt(QStringLiteral("UnitsPerHour"));
    // The element is called "FirstHour" although it carries FDefaultStdSichtbar; the name is part
    // of the file format.
    FDefaultStdSichtbar = AReader.ReadLongInt(QStringLiteral("FirstHour"));
    FVormittagBisStd = AReader.ReadLongInt(QStringLiteral("MorningLessonTo"));
    // The reader is handed the lists that already exist, so InitProperties must have run before.
    AReader.ReadDataList(QStringLiteral("Rows"), FZeilen);
    AReader.ReadDataList(QStringLiteral("Markings"), FMarkierungen);
    AReader.ReadDataList(QStringLiteral("Positions"), FPositionsschemata);
    FBookAdaptive = AReader.ReadBoolean(QStringLiteral("BookAdaptive"), true);
    FKeinePauseInTermin = AReader.ReadBoolean(QStringLiteral("NoGapInLesson"), false);
    FTerminPassgenau = AReader.ReadBoolean(QStringLiteral("LessonFitsSlot"), false);
    // A file without the element means true, while a new time frame starts
    // with false: the writer therefore always writes a false value.
    FDoppelStdPosBeachten = AReader.ReadBoolean(QStringLiteral("DoubleLessonsPos"), true);
}

void TZETZeitrahmen::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Code"), FKuerzel);
    AWriter.WriteString(QStringLiteral("Name"), FBemerkung, QString());
    AWriter.WriteLongInt(QStringLiteral("LessonsPerDay"), FStdProTag);
    AWriter.WriteLongInt(QStringLiteral("MinutesPerHour"), FMinutenProStd);
    AWriter.WriteLongInt(QStringLiteral("UnitsPerHour"), FEinheitenProStd);
    AWriter.WriteLongInt(QStringLiteral("FirstHour"), FDefaultStdSichtbar);
    AWriter.WriteLongInt(QStringLiteral("MorningLessonTo"), FVormittagBisStd);
    AWriter.WriteDataList(QStringLiteral("Rows"), FZeilen);
    AWriter.WriteDataList(QStringLiteral("Markings"), FMarkierungen);
    AWriter.WriteDataList(QStringLiteral("Positions"), FPositionsschemata);
    // The last argument is the value assumed for a missing element and must equal the fallback in
    // ReadProperties. Otherwise a value left out on writing would come back changed.
    AWriter.WriteBoolean(QStringLiteral("BookAdaptive"), FBookAdaptive, true);
    AWriter.WriteBoolean(QStringLiteral("NoGapInLesson"), FKeinePauseInTermin, false);
    AWriter.WriteBoolean(QStringLiteral("LessonFitsSlot"), FTerminPassgenau, false);
    AWriter.WriteBoolean(QStringLiteral("DoubleLessonsPos"), FDoppelStdPosBeachten, true);
}

// ---------------------------------------------------------------------------
// Rows and markings

void TZETZeitrahmenzeile::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETZeitrahmenzeile*>(AnObject);
    if (!source)
        return;
    // Only the row's own fields are copied, as the base class is not called. The setters do not
    // compare start and end, so their order here does not matter.
    SetBezeichnung(source->Bezeichnung());
    SetDoppelStd(source->DoppelStd());
    SetEnde(source->Ende());
    SetStart(source->Start());
    SetTrennlinienfarbe(source->Trennlinienfarbe());
}

QString TZETZeitrahmenzeile::GetDisplayName() const
{
    return platform::ResFormat(SZeitrahmenzeile, FBezeichnung);
}

void TZETZeitrahmenzeile::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBezeichnung = QString();
    FDoppelStd = false;
    // Zero is also the fallback for both times when reading and writing, so a stored 0 and a
    // missing element load alike.
    FEnde = 0;
    FStart = 0;
    FTrennlinienfarbe = TZETPlanobjekt::NoColor;
}

void TZETZeitrahmenzeile::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FBezeichnung = AReader.ReadString(QStringLiteral("Name"), QString());
    FDoppelStd = AReader.ReadBoolean(QStringLiteral("DoubleLesson"), false);
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FTrennlinienfarbe = AReader.ReadLongInt(QStringLiteral("SeparatorLineColor"), TZETPlanobjekt::NoColor);
}

void TZETZeitrahmenzeile::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FBezeichnung, QString());
    AWriter.WriteBoolean(QStringLiteral("DoubleLesson"), FDoppelStd, false);
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteLongInt(QStringLiteral("SeparatorLineColor"), FTrennlinienfarbe, TZETPlanobjekt::NoColor);
}

void TZETZeitrahmenmarkierung::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETZeitrahmenmarkierung*>(AnObject);
    if (!source)
        return;
    // The row and subline numbers are copied as they are and not matched against the rows of any
    // frame.
    SetFarbe(source->Farbe());
    SetUnterzeile(source->Unterzeile());
    SetZeile(source->Zeile());
}

QString TZETZeitrahmenmarkierung::GetDisplayName() const
{
    // The text has no placeholder, so all markings show the same name, whatever their row or
    // colour.
    return platform::ResStr(SZeitrahmenmarkierung);
}

void TZETZeitrahmenmarkierung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FFarbe = TZETPlanobjekt::NoColor;
    FUnterzeile = 0;
    FZeile = 0;
}

void TZETZeitrahmenmarkierung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Color"), TZETPlanobjekt::NoColor);
    // Unlike the colour, row and subline have no fallback here, and WriteProperties passes none
    // for them either.
    FZeile = AReader.ReadLongInt(QStringLiteral("Row"));
    FUnterzeile = AReader.ReadLongInt(QStringLiteral("Subline"));
}

void TZETZeitrahmenmarkierung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Color"), FFarbe, TZETPlanobjekt::NoColor);
    AWriter.WriteLongInt(QStringLiteral("Row"), FZeile);
    AWriter.WriteLongInt(QStringLiteral("Subline"), FUnterzeile);
}

// ---------------------------------------------------------------------------
// Lists

TZETZeitrahmenzeile* TZETZeitrahmenzeilenliste::GetItem(int32_t Index) const
{
    // The index goes unchanged to the base list; this override only narrows the entry to the row
    // type, so callers need no cast of their own.
    return CheckedDataCast<TZETZeitrahmenzeile>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenzeilenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeilen");
}

TZETZeitrahmenmarkierung* TZETZeitrahmenmarkierungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitrahmenmarkierung>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenmarkierungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Markierungen");
}

TZETZeitrahmen* TZETZeitrahmenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitrahmen>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeitrahmen");
}

TZETZeitrahmen* TZETZeitrahmenliste::FindKuerzel(const QString& AKuerzel) const
{
    // Linear search in list order, so with duplicate codes the frame with the lowest index wins.
    // The comparison is case-sensitive: "a1" does not find "A1". An empty text finds the first
    // frame without a code.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Kuerzel() == AKuerzel)
            return GetItem(i);
    // Also reached for an empty list; callers must check for null.
    return nullptr;
}
