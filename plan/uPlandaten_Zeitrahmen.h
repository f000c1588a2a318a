/*
 * Declares the time frame, its rows and markings, and a typed list for each of the three. A frame
 * holds its rows, markings and position schemes in lists of its own, hands these out as modifiable
 * pointers and takes new contents by copying. Simple values are set through ZETSetField, which
 * also receives the object being changed. The constructors are protected and leave the list
 * pointers null, so a frame is usable only after InitProperties has run.
 */
#pragma once
// Time frames: the lesson grid of a school day (lessons per day, minutes and
// planning units per lesson, the rows with their clock times, marked cells
// and position schemes).
#include "plan/uPlandaten_Basis.h"

// The root of the grid: rows and markings hang below it in its own lists, while classes, teachers,
// rooms, pupils and supervision areas of the plan point to it from outside. Those pointers are why
// this class has more to do on release than rows and markings.
class TZETZeitrahmen : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETZeitrahmen, TZETBasisObject, "TimeFrame")
public:
    const QString& Bemerkung() const { return FBemerkung; }
    // Going through ZETSetField rather than writing the field lets the change be handled together
    // with its object; code that changes a frame from outside should use the setters.
    // ReadProperties and InitProperties write the fields directly.
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    int32_t EinheitenProStd() const { return FEinheitenProStd; }
    void SetEinheitenProStd(int32_t Value) { ZETSetField(this, FEinheitenProStd, Value); }
    int32_t DefaultStdSichtbar() const { return FDefaultStdSichtbar; }
    void SetDefaultStdSichtbar(int32_t Value) { ZETSetField(this, FDefaultStdSichtbar, Value); }
    const QString& Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const QString& Value) { ZETSetField(this, FKuerzel, Value); }
    // Returns the frame's own list, not a copy, and does so even for a const frame. Changes made
    // through the pointer change the frame, and the caller must not release it.
    TZETZeitrahmenmarkierungsliste* Markierungen() const { return FMarkierungen; }
    void SetMarkierungen(const TZETZeitrahmenmarkierungsliste* Value);
    int32_t MinutenProStd() const { return FMinutenProStd; }
    void SetMinutenProStd(int32_t Value) { ZETSetField(this, FMinutenProStd, Value); }
    int32_t StdProTag() const { return FStdProTag; }
    void SetStdProTag(int32_t Value) { ZETSetField(this, FStdProTag, Value); }
    int32_t VormittagBisStd() const { return FVormittagBisStd; }
    void SetVormittagBisStd(int32_t Value) { ZETSetField(this, FVormittagBisStd, Value); }
    TZETZeitrahmenzeilenliste* Zeilen() const { return FZeilen; }
    // Copies the rows into the existing list; the frame does not take over the list passed in. The
    // same holds for the other two list setters.
    void SetZeilen(const TZETZeitrahmenzeilenliste* Value);
    TZETPositionsschemata* Positionsschemata() const { return FPositionsschemata; }
    void SetPositionsschemata(const TZETPositionsschemata* Value);
    // This flag is true in a new frame and when its element is missing from a file.
    bool BookAdaptive() const { return FBookAdaptive; }
    void SetBookAdaptive(bool Value) { ZETSetField(this, FBookAdaptive, Value); }
    bool TerminPassgenau() const { return FTerminPassgenau; }
    void SetTerminPassgenau(bool Value) { ZETSetField(this, FTerminPassgenau, Value); }
    bool KeinePauseInTermin() const { return FKeinePauseInTermin; }
    void SetKeinePauseInTermin(bool Value) { ZETSetField(this, FKeinePauseInTermin, Value); }
    bool DoppelStdPosBeachten() const { return FDoppelStdPosBeachten; }
    void SetDoppelStdPosBeachten(bool Value) { ZETSetField(this, FDoppelStdPosBeachten, Value); }

    // Lessons per day times minutes per lesson.
    int32_t MinutenProTag() const { return FStdProTag * FMinutenProStd; }
    // Minutes per planning unit; a stored 0 units per lesson counts as 1.
    float MinutenProEinheit() const;
    // Empties the markings, rows and position schemes; the rest stays.
    void Clear();

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    // Overridden only here, because rows and markings hold plain values and have no lists to
    // release.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZeitrahmen() = default;

private:
    QString FBemerkung{};
    int32_t FEinheitenProStd = 1;
    int32_t FDefaultStdSichtbar = 10;
    QString FKuerzel{};
    // Null until InitProperties creates the list and again after FreeProperties; the same goes for
    // the other two list pointers.
    TZETZeitrahmenmarkierungsliste* FMarkierungen = nullptr;
    int32_t FMinutenProStd = 45;
    int32_t FStdProTag = 10;
    int32_t FVormittagBisStd = 6;
    TZETZeitrahmenzeilenliste* FZeilen = nullptr;
    TZETPositionsschemata* FPositionsschemata = nullptr;
    bool FBookAdaptive = true;
    bool FTerminPassgenau = false;
    bool FKeinePauseInTermin = false;
    bool FDoppelStdPosBeachten = false;
};

// One row of the grid with its label, clock times, double lesson flag and separator line colour.
// It has no pointer to its frame and no number of its own.
class TZETZeitrahmenzeile : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETZeitrahmenzeile, TZETBasisObject, "TimeFrameRow")
public:
    const QString& Bezeichnung() const { return FBezeichnung; }
    void SetBezeichnung(const QString& Value) { ZETSetField(this, FBezeichnung, Value); }
    bool DoppelStd() const { return FDoppelStd; }
    void SetDoppelStd(bool Value) { ZETSetField(this, FDoppelStd, Value); }
    // Start and end are stored independently; neither setter adjusts the other, so callers that
    // move a row must set both.
    TZETTime Ende() const { return FEnde; }
    void SetEnde(TZETTime Value) { ZETSetField(this, FEnde, Value); }
    TZETTime Start() const { return FStart; }
    void SetStart(TZETTime Value) { ZETSetField(this, FStart, Value); }
    int32_t Trennlinienfarbe() const { return FTrennlinienfarbe; }
    void SetTrennlinienfarbe(int32_t Value) { ZETSetField(this, FTrennlinienfarbe, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZeitrahmenzeile() = default;

private:
    QString FBezeichnung{};
    bool FDoppelStd = false;
    TZETTime FEnde = 0;
    TZETTime FStart = 0;
    int32_t FTrennlinienfarbe = 536870911;
};

// Marks a place in the grid by row and subline number, not by a pointer to a row. Inserting or
// removing rows therefore does not adjust existing markings.
class TZETZeitrahmenmarkierung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETZeitrahmenmarkierung, TZETBasisObject, "TimeFrameMarking")
public:
    int32_t Farbe() const { return FFarbe; }
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }
    int32_t Unterzeile() const { return FUnterzeile; }
    void SetUnterzeile(int32_t Value) { ZETSetField(this, FUnterzeile, Value); }
    int32_t Zeile() const { return FZeile; }
    void SetZeile(int32_t Value) { ZETSetField(this, FZeile, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZeitrahmenmarkierung() = default;

private:
    int32_t FFarbe = 536870911;
    int32_t FUnterzeile = 0;
    int32_t FZeile = 0;
};

class TZETZeitrahmenzeilenliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETZeitrahmenzeilenliste, TZETDataList, "TZETZeitrahmenzeilenliste")
public:
    // Narrows the return type of the base method. The compiler accepts this only if the row class
    // is already complete, so the entry classes must stay above their lists.
    TZETZeitrahmenzeile* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZeitrahmenzeilenliste() = default;
};

class TZETZeitrahmenmarkierungsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETZeitrahmenmarkierungsliste, TZETDataList, "TZETZeitrahmenmarkierungsliste")
public:
    TZETZeitrahmenmarkierung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZeitrahmenmarkierungsliste() = default;
};

// Holds whole time frames, whereas the two lists above hold the parts of one frame. It adds a
// lookup by code but does not keep codes unique.
class TZETZeitrahmenliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETZeitrahmenliste, TZETDataList, "TZETZeitrahmenliste")
public:
    TZETZeitrahmen* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first time frame whose code equals the text exactly, or none.
    TZETZeitrahmen* FindKuerzel(const QString& AKuerzel) const;

protected:
    TZETZeitrahmenliste() = default;
};
