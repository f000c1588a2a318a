/*
 * Copies, stores and orders bookings of lessons to a teacher. InitProperties sets the defaults,
 * ReadProperties or Assign fills in the values, and WriteProperties puts them out under the same
 * keys the reader asks for, so a key has to change on both sides at once. The teacher, the absence
 * and the change go out as references, not as copies. The list narrows its items to bookings and
 * supplies their order.
 */
#include "plan/uPlandaten.h"

#include "foundation/MarletStrUtils.h"

void TZETAnrechnung::Assign(const TMarletObject* AnObject)
{
    // A source that is null or of another class leaves this booking untouched.
    const auto* source = dynamic_cast<const TZETAnrechnung*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    // Copied through the setters and thus through ZETSetField, as an edit would be; InitProperties
    // and ReadProperties write the fields directly.
    SetStart(source->FStart);
    SetEnde(source->FEnde);
    SetBemerkung(source->FBemerkung);
    SetStunden(source->FStunden);
    SetLehrer(source->FLehrer);
    SetFehlzeit(source->FFehlzeit);
    SetAenderung(source->FAenderung);
}

QString TZETAnrechnung::GetDisplayName() const
{
    return QStringLiteral("Anrechnung");
}

void TZETAnrechnung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FStart = 0;
    FEnde = 0;
    FBemerkung = QString();
    FStunden = 0;
    FLehrer = nullptr;
    FFehlzeit = nullptr;
    FAenderung = nullptr;
}

void TZETAnrechnung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
    // Stored as a double and narrowed to the float held in memory.
    FStunden = float(AReader.ReadDouble(QStringLiteral("Lessons")));
    FLehrer = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher"));
    FFehlzeit = AReader.ReadDataObjectRefAs<TZETFehlzeit>(QStringLiteral("AbsenceTime"));
    FAenderung = AReader.ReadDataObjectRefAs<TZETAenderung>(QStringLiteral("Change"));
}

void TZETAnrechnung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
    // Held as a single, stored as a double: always written.
    AWriter.WriteDouble(QStringLiteral("Lessons"), double(FStunden));
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceTime"), FFehlzeit);
    AWriter.WriteDataObjectRef(QStringLiteral("Change"), FAenderung);
}

TZETAnrechnung* TZETAnrechnungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAnrechnung>(TMarletDataList::GetItem(Index));
}

QString TZETAnrechnungsliste::GetListDisplayName() const
{
    return QStringLiteral("Anrechnungsliste");
}

// Start, then the teacher's code ignoring the case of A to Z only.
int32_t TZETAnrechnungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    // The list takes items of its class only; should another item stand in
    // it, it sorts in front instead of being read as one of this class.
    const auto* a = DataCast<TZETAnrechnung>(Item1);
    const auto* b = DataCast<TZETAnrechnung>(Item2);
    // An item of another class counts as 0, a booking as 1: with only b a booking the result is 0
    // - 1 = -1, and with neither it is 0.
    if (!a || !b)
        return int32_t(a != nullptr) - int32_t(b != nullptr);
    // Any difference of a millisecond or more in the start decides; the teacher is looked at only
    // for equal starts.
    if (int32_t result = ZETCompareDateTimes(a->Start(), b->Start()))
        return result;
    // A booking without teacher compares with an empty code and so stands before those with a code
    // at the same start.
    const int c = QString::compare(UpperCaseAscii(GetStammobjektKuerzel(a->Lehrer())),
                                   UpperCaseAscii(GetStammobjektKuerzel(b->Lehrer())), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
