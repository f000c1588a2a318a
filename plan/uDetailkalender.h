#pragma once
// The additional calendars the user has set up, as the program's options
// keep them: each names a calendar file by address and points at its loaded
// storage. The options object belongs to the program's shell, above the plan
// model; the plan model reaches the list through the options interface of
// PlanOptions.h, which the shell implements and sets at start-up.
#include <QString>

#include "foundation/MarletDataObjects.h"
#include "plan/PlanOptions.h"

class TZETZusatzkalender;

class TZETDetailkalender : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETDetailkalender, TMarletDataObject, "Detailkalender")
public:
    const QString& Titel() const { return FTitel; }
    void SetTitel(const QString& Value);
    const QString& Adresse() const { return FAdresse; }
    void SetAdresse(const QString& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The loaded calendar (owned by the process-wide calendar list); not stored.
    TZETZusatzkalender* Zusatzkalender() const { return FZusatzkalender; }
    void SetZusatzkalender(TZETZusatzkalender* Value) { FZusatzkalender = Value; }
    // Not stored.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETDetailkalender() = default;

private:
    QString FTitel;
    QString FAdresse;
    bool FVisible = true;
    TZETZusatzkalender* FZusatzkalender = nullptr;
    bool FEnabled = false;
};

class TZETDetailkalenderListe : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETDetailkalenderListe, TMarletDataList, "TZETDetailkalenderListe")
public:
    TZETDetailkalender* GetItem(int32_t Index) const override;
    // Adds the entry and gives it a new, empty calendar storage, which the
    // process-wide calendar list keeps.
    void AddItem(TZETDetailkalender* AnItem);
    // Frees the entry's calendar (through the process-wide list), then
    // removes the entry.
    void RemoveItem(TZETDetailkalender* AnItem);

protected:
    TZETDetailkalenderListe() = default;
};

void InitializeDetailkalender();
void FinalizeDetailkalender();
