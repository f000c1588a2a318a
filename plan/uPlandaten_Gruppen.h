/*
 * Declares data classes for part of the plan and, for each of them, a list class that gives typed
 * access to its items. Numbers, strings and single references are changed through ZETSetField,
 * which receives the object along with the field, so writing a field directly would bypass the
 * reporting of changes. List fields and the position array have setters defined elsewhere that
 * take a const source. The item classes override the same group of life cycle and storage methods,
 * so a new field also needs its place in Assign, InitProperties, ReadProperties and
 * WriteProperties.
 */
#pragma once
// Groups, buildings, supervision areas, periods, time windows and position schemes.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

// Email is the one field added here; everything else comes from TZETStammobjekt. The getter
// returns a reference to the stored string, so a caller that needs the old text after a later
// SetEmail has to take a copy first.
class TZETTeam : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETTeam, TZETStammobjekt, "Group")
public:
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, as in the other classes here, so outside code can neither declare such an object
    // nor create one with a plain new.
    TZETTeam() = default;

private:
    void ReleaseReferences();

    QString FEmail{};
};

class TZETGebaeude : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETGebaeude, TZETStammobjekt, "Building")
public:
    int32_t Wegzeit() const { return FWegzeit; }
    void SetWegzeit(int32_t Value) { ZETSetField(this, FWegzeit, Value); }
    // Stored as text, not as a pointer to another object, so changing it in one building leaves
    // the other buildings as they are.
    const QString& Campus() const { return FCampus; }
    void SetCampus(const QString& Value) { ZETSetField(this, FCampus, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETGebaeude() = default;

private:
    void ReleaseReferences();

    int32_t FWegzeit = 0;
    QString FCampus{};
};

// The three list fields are nullptr straight after construction, so the lists cannot be used
// before the object has been initialised.
class TZETAufsichtsbereich : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETAufsichtsbereich, TZETStammobjekt, "SupervisionArea")
public:
    TZETAufsichtsliste* Aufsichten() const { return FAufsichten; }
    // The const parameter cannot simply be stored in the non-const field: the list passed in is a
    // source to take items from, not an object to adopt.
    void SetAufsichten(const TZETAufsichtsliste* Value);
    TZETRaumliste* Raeume() const { return FRaeume; }
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);
    TZETZeitrahmen* Zeitrahmen() const { return FZeitrahmen; }
    // Keeps a pointer to the time frame, not a copy of it. With nullptr the area has none of its
    // own, and Timeframe() takes its fallback.
    void SetZeitrahmen(TZETZeitrahmen* Value) { ZETSetField(this, FZeitrahmen, Value); }

    // The area's own time frame, else the plan settings' one.
    TZETZeitrahmen* Timeframe() const override;
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAufsichtsbereich() = default;

private:
    void ReleaseReferences();

    TZETAufsichtsliste* FAufsichten = nullptr;
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FTeams = nullptr;
    TZETZeitrahmen* FZeitrahmen = nullptr;
};

// A period can hold further periods in FPerioden, so code that has to reach all of them must
// descend level by level. Start and end are set separately and neither setter compares them, so a
// caller may change the two in either order.
class TZETPeriode : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETPeriode, TZETStammobjekt, "Period")
public:
    TZETDate Start() const { return FStart; }
    void SetStart(TZETDate Value) { ZETSetField(this, FStart, Value); }
    TZETDate Ende() const { return FEnde; }
    void SetEnde(TZETDate Value) { ZETSetField(this, FEnde, Value); }
    float Faktor() const { return FFaktor; }
    void SetFaktor(float Value) { ZETSetField(this, FFaktor, Value); }
    float Faktor2() const { return FFaktor2; }
    void SetFaktor2(float Value) { ZETSetField(this, FFaktor2, Value); }
    // Returns a copy. Altering the returned weeks leaves the period as it was; the result has to
    // go back through SetWochen.
    TZETWeeks Wochen() const { return FWochen; }
    void SetWochen(const TZETWeeks& Value) { ZETSetField(this, FWochen, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    // TZETPeriodenliste is defined further down, so at this point the list can be handled as a
    // pointer but its members cannot be used.
    TZETPeriodenliste* Perioden() const { return FPerioden; }
    void SetPerioden(const TZETPeriodenliste* Value);

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPeriode() = default;

private:
    void ReleaseReferences();

    TZETDate FStart = 0;
    TZETDate FEnde = 0;
    // Starts at 1 like FFaktor2, unlike the dates, which start at 0. A different start value in
    // InitProperties would contradict this one.
    float FFaktor = 1.0f;
    float FFaktor2 = 1.0f;
    TZETWeeks FWochen{};
    TZETTeam* FTeam = nullptr;
    TZETPeriodenliste* FPerioden = nullptr;
};

class TZETZeitraum : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETZeitraum, TZETStammobjekt, "TimeWindow")
public:
    // Marks a window without a colour and is the start value of FFarbe. Test against this
    // constant, not against 0.
    static constexpr int32_t NoColor = 536870911;

    int32_t Farbe() const { return FFarbe; }
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }
    TZETDate Start() const { return FStart; }
    void SetStart(TZETDate Value) { ZETSetField(this, FStart, Value); }
    // The lower and upper bound are independent fields that both start at 0; neither setter checks
    // one against the other.
    int32_t MinStdAnzahl() const { return FMinStdAnzahl; }
    void SetMinStdAnzahl(int32_t Value) { ZETSetField(this, FMinStdAnzahl, Value); }
    int32_t MaxStdAnzahl() const { return FMaxStdAnzahl; }
    void SetMaxStdAnzahl(int32_t Value) { ZETSetField(this, FMaxStdAnzahl, Value); }
    TZETDate Ende() const { return FEnde; }
    void SetEnde(TZETDate Value) { ZETSetField(this, FEnde, Value); }
    // Refers to another window of the same class, so windows can form a chain. A walk upwards ends
    // at the window whose parent is nullptr.
    TZETZeitraum* ParentZeitraum() const { return FParentZeitraum; }
    void SetParentZeitraum(TZETZeitraum* Value) { ZETSetField(this, FParentZeitraum, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZeitraum() = default;

private:
    void ReleaseReferences();

    int32_t FFarbe = NoColor;
    TZETDate FStart = 0;
    int32_t FMinStdAnzahl = 0;
    int32_t FMaxStdAnzahl = 0;
    TZETDate FEnde = 0;
    TZETZeitraum* FParentZeitraum = nullptr;
};

// For one lesson duration, the start times of a day's lesson positions.
class TZETPositionsschema : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETPositionsschema, TZETBasisObject, "PositionScheme")
public:
    // A scheme covers one duration, 90 unless set otherwise, so lessons of another length need a
    // scheme of their own.
    int32_t Dauer() const { return FDauer; }
    void SetDauer(int32_t Value) { ZETSetField(this, FDauer, Value); }
    // Start times in minutes after midnight; the scheme owns the array.
    TMarletIntegerArray* Positionen() const { return FPositionen; }
    // Copies the values; reports a change every time.
    void SetPositionen(const TMarletIntegerArray* Value);

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPositionsschema() = default;

private:
    int32_t FDauer = 90;
    // An entry of 475 means 7:55, as 7 * 60 + 55 = 475. Positionen() hands out this array itself,
    // so edits made through that pointer do not pass through SetPositionen and its change report.
    TMarletIntegerArray* FPositionen = nullptr;
};

// GetItem narrows its return type to TZETTeam, which spares callers a cast. C++ accepts this only
// if TZETTeam is already fully defined, so the list classes have to stay below their item classes.
class TZETTeamsliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETTeamsliste, TZETStammobjektliste, "TZETTeamsliste")
public:
    TZETTeam* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETTeamsliste() = default;
};

class TZETGebaeudeliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETGebaeudeliste, TZETStammobjektliste, "TZETGebaeudeliste")
public:
    TZETGebaeude* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETGebaeudeliste() = default;
};

class TZETAufsichtsbereichsliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETAufsichtsbereichsliste, TZETStammobjektliste, "TZETAufsichtsbereichsliste")
public:
    TZETAufsichtsbereich* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAufsichtsbereichsliste() = default;
};

// Also the type of the list inside each period, so a change here affects nested periods as well.
class TZETPeriodenliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETPeriodenliste, TZETStammobjektliste, "TZETPeriodenliste")
public:
    TZETPeriode* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETPeriodenliste() = default;
};

class TZETZeitraumliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETZeitraumliste, TZETStammobjektliste, "TZETZeitraumliste")
public:
    TZETZeitraum* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZeitraumliste() = default;
};

// Derives from TZETDataList and not from TZETStammobjektliste, in line with its items, which are
// no TZETStammobjekt. It therefore cannot be passed where a TZETStammobjektliste is expected.
class TZETPositionsschemata : public TZETDataList
{
    MARLET_DATA_CLASS(TZETPositionsschemata, TZETDataList, "TZETPositionsschemata")
public:
    TZETPositionsschema* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETPositionsschemata() = default;
};
