/*
 * Declares a booking of lessons and the list that holds such bookings. A booking carries its span,
 * its amount and links to the teacher and to the absence or change it belongs to; edits go through
 * the setters, while loading fills the fields directly.
 */
#pragma once
// Totals: lessons booked to a teacher for a span of time, credited for an
// absence, settled for a substitution or entered by hand.
#include "plan/uPlandaten_Basis.h"

class TZETAnrechnung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETAnrechnung, TZETBasisObject, "Total")
public:
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { ZETSetField(this, FStart, Value); }
    TZETDateTime Ende() const { return FEnde; }
    void SetEnde(TZETDateTime Value) { ZETSetField(this, FEnde, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    // Single precision here, although the stored form is a double.
    float Stunden() const { return FStunden; }
    void SetStunden(float Value) { ZETSetField(this, FStunden, Value); }
    TZETLehrer* Lehrer() const { return FLehrer; }
    void SetLehrer(TZETLehrer* Value) { ZETSetField(this, FLehrer, Value); }
    TZETFehlzeit* Fehlzeit() const { return FFehlzeit; }
    void SetFehlzeit(TZETFehlzeit* Value) { ZETSetField(this, FFehlzeit, Value); }
    TZETAenderung* Aenderung() const { return FAenderung; }
    void SetAenderung(TZETAenderung* Value) { ZETSetField(this, FAenderung, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAnrechnung() = default;

private:
    TZETDateTime FStart = 0;
    TZETDateTime FEnde = 0;
    QString FBemerkung{};
    float FStunden = 0;
    // Plain references that start as none; this class overrides no FreeProperties and so releases
    // none of them itself.
    TZETLehrer* FLehrer = nullptr;
    TZETFehlzeit* FFehlzeit = nullptr;
    TZETAenderung* FAenderung = nullptr;
};

// Declaring the order does not switch sorting on: CompareItems has to be handed to the list and
// sorting enabled, as TZETPlanobjekt does for its absences.
class TZETAnrechnungsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETAnrechnungsliste, TZETDataList, "TZETAnrechnungsliste")
public:
    // Narrows the item to a booking, so that callers need no cast of their own.
    TZETAnrechnung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);

protected:
    TZETAnrechnungsliste() = default;
};
