/*
 * Keeps the user's additional calendars and ties each entry to a calendar storage held in the
 * process-wide list. The setters report through Change, while reading and initialising write the
 * fields directly. AddItem and RemoveItem create and remove the storage together with the entry,
 * so entries have to pass through them and not through plain Add and Remove.
 */
#include "plan/uDetailkalender.h"

#include "plan/uZusatzkalender.h"

// ---------------------------------------------------------------------------
// TZETDetailkalender

void TZETDetailkalender::SetTitel(const QString& Value)
{
    // An equal value ends here, so Change reports real alterations only.
    if (FTitel == Value)
        return;
    FTitel = Value;
    Change();
}

void TZETDetailkalender::SetAdresse(const QString& Value)
{
    if (FAdresse == Value)
        return;
    FAdresse = Value;
    Change();
}

void TZETDetailkalender::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Change();
}

void TZETDetailkalender::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETDetailkalender*>(AnObject);
    if (!source)
        return;
    // The storage pointer and the Enabled flag are not taken over: they belong to the running
    // program, and a copy must not share the source's calendar.
    SetTitel(source->FTitel);
    SetAdresse(source->FAdresse);
    SetVisible(source->FVisible);
}

void TZETDetailkalender::InitProperties()
{
    TMarletDataObject::InitProperties();
    FTitel.clear();
    FAdresse.clear();
    FVisible = true;
    FZusatzkalender = nullptr;
    FEnabled = false;
}

void TZETDetailkalender::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FTitel = AReader.ReadString(QStringLiteral("Titel"), QString());
    FAdresse = AReader.ReadString(QStringLiteral("Adresse"), QString());
    FVisible = AReader.ReadBoolean(QStringLiteral("Visible"), true);
}

void TZETDetailkalender::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Titel"), FTitel, QString());
    AWriter.WriteString(QStringLiteral("Adresse"), FAdresse, QString());
    AWriter.WriteBoolean(QStringLiteral("Visible"), FVisible);
}

// ---------------------------------------------------------------------------
// TZETDetailkalenderListe

TZETDetailkalender* TZETDetailkalenderListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETDetailkalender>(TMarletDataList::GetItem(Index));
}

void TZETDetailkalenderListe::AddItem(TZETDetailkalender* AnItem)
{
    if (!AnItem)
        return;
    Add(AnItem);
    // The storage enters the process-wide list before the entry points at it.
    auto* calendar = NewDataObject<TZETZusatzkalender>();
    GetZusatzkalenderListe()->Add(calendar);
    AnItem->SetZusatzkalender(calendar);
}

void TZETDetailkalenderListe::RemoveItem(TZETDetailkalender* AnItem)
{
    if (!AnItem)
        return;
    if (TZETZusatzkalender* calendar = AnItem->Zusatzkalender()) {
        // The pointer is cleared before the calendar is removed, so the entry does not refer to a
        // freed object in between.
        AnItem->SetZusatzkalender(nullptr);
        GetZusatzkalenderListe()->Remove(calendar, true);
    }
    Remove(AnItem);
}

void InitializeDetailkalender()
{
    GetDataClassRegistry()->AddClass(TZETDetailkalender::StaticDataClass());
}

void FinalizeDetailkalender()
{
    platform::SetPlanOptions(nullptr);
}
