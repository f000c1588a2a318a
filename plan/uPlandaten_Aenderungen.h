#pragma once
// Changes: how the day-to-day plan differs from the regular timetable for a
// span of time. Substitutions, supervision substitutions and room changes
// rewrite one occurrence of a regular appointment or supervision; messages,
// additional lessons and assignments stand by themselves. Files of older
// data formats are repaired while they are read.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

#include <utility>
#include <vector>

enum class TZETAenderungsStatus : uint8_t { aeOpen = 0, aeFinished = 1, aePublished = 2, aeNotPublic = 3, aeNotPublicAbsence = 4, aeInvalid = 5, aeClosed = 6, aeNotified = 7 };
enum class TZETFehlstellengrund : uint8_t { vaKein = 0, vaLehrerFehlzeit = 1, vaKlassenFehlzeit = 2, vaRaumFehlzeit = 3, vaWeggezogen = 4, vaVerschoben = 5, vaFreigestellt = 6, vaFehlstelle = 7, vaLehrerRaumTausch = 8, vaTausch = 9, vaPruefung = 10 };
enum class TZETVertretungsmerkmal : uint8_t { vmKein = 0, vmAenderung = 1, vmLehrerRaumTausch = 2, vmLehrerTausch = 3, vmRaumTausch = 4, vmVorgezogen = 5, vmZusaetzlich = 6, vmFaelltAus = 7, vmKlasseFrei = 8, vmEntfaellt = 9, vmWeggezogen = 10, vmKlasseFehlt = 11 };
enum class TZETVertretungslehrermerkmal : uint8_t { vlmKein = 0, vlmVerschoben = 1, vlmZusaetzlich = 2, vlmFreigestellt = 3, vlmMehrfach = 4 };
enum class TZETVerrechnungsart : uint8_t { vaKeine = 0, vaAusfallstunde = 1, vaVertretungsstunde = 2 };

class TZETAenderung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETAenderung, TZETBasisObject, "TZETAenderung")
public:
    TZETAenderungsStatus Aenderungsstatus() const { return FAenderungsstatus; }
    void SetAenderungsstatus(TZETAenderungsStatus Value) { ZETSetField(this, FAenderungsstatus, Value); }
    bool NotPublic() const { return FNotPublic; }
    void SetNotPublic(bool Value) { ZETSetField(this, FNotPublic, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETDateTime Ende() const { return FEnde; }
    void SetEnde(TZETDateTime Value) { ZETSetField(this, FEnde, Value); }
    const QString& Information() const { return FInformation; }
    void SetInformation(const QString& Value) { ZETSetField(this, FInformation, Value); }
    const QString& Mitteilung() const { return FMitteilung; }
    void SetMitteilung(const QString& Value) { ZETSetField(this, FMitteilung, Value); }
    TZETAenderung* SpiegelAenderung() const { return FSpiegelAenderung; }
    void SetSpiegelAenderung(TZETAenderung* Value) { ZETSetField(this, FSpiegelAenderung, Value); }
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { ZETSetField(this, FStart, Value); }
    float VerrechneteStd() const { return FVerrechneteStd; }
    void SetVerrechneteStd(float Value) { ZETSetField(this, FVerrechneteStd, Value); }
    TZETDateTime Modified() const { return FModified; }
    void SetModified(TZETDateTime Value) { ZETSetField(this, FModified, Value); }
    TZETVertretungsentfall* Vertretungsentfall() const { return FVertretungsentfall; }
    void SetVertretungsentfall(TZETVertretungsentfall* Value) { ZETSetField(this, FVertretungsentfall, Value); }
    TZETFehlgrund* Fehlgrund() const { return FFehlgrund; }
    void SetFehlgrund(TZETFehlgrund* Value) { ZETSetField(this, FFehlgrund, Value); }
    TZETAbstrakterTermin* ATermin() const { return FATermin; }
    void SetATermin(TZETAbstrakterTermin* Value) { ZETSetField(this, FATermin, Value); }
    TZETPlanobjektliste* Neu() const { return FNeu; }
    void SetNeu(const TZETPlanobjektliste* Value);
    TZETPlanobjektliste* Fehlend() const { return FFehlend; }
    void SetFehlend(const TZETPlanobjektliste* Value);
    TZETPlanobjektliste* Original() const { return FOriginal; }
    void SetOriginal(const TZETPlanobjektliste* Value);
    TZETFach* NeuesFach() const { return FNeuesFach; }
    void SetNeuesFach(TZETFach* Value) { ZETSetField(this, FNeuesFach, Value); }
    TZETFach* OriginalFach() const { return FOriginalFach; }
    void SetOriginalFach(TZETFach* Value) { ZETSetField(this, FOriginalFach, Value); }
    TZETFehlzeit* Fehlzeit() const { return FFehlzeit; }
    void SetFehlzeit(TZETFehlzeit* Value) { ZETSetField(this, FFehlzeit, Value); }
    // Marker of plan logic, apart from the data object's tag.
    int32_t Tag() const { return FAenderungTag; }
    void SetTag(int32_t Value) { FAenderungTag = Value; }

    // The effective state: not public when the change or its absence is not.
    virtual TZETAenderungsStatus Status() const;
    bool IsNotPublic() const;
    // ATermin as an appointment or as a supervision, else none.
    TZETTermin* Termin() const;
    TZETAufsicht* Aufsicht() const;

    void Assign(const TMarletObject* AnObject) override;
    // Stamps Modified while the plan logs modifications.
    void Change() override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AfterPlayback(int AKind, TMarletDataList* AList) override;

protected:
    TZETAenderung() = default;
    // Sets the stored state without stamping (initial values, fix-ups).
    void SetAenderungsstatusDirect(TZETAenderungsStatus Value) { FAenderungsstatus = Value; }
    // Sets the changed appointment while an old file is read.
    void SetATerminDirect(TZETAbstrakterTermin* Value) { FATermin = Value; }

private:
    TZETAenderungsStatus FAenderungsstatus = TZETAenderungsStatus::aeOpen;
    bool FNotPublic = false;
    QString FBemerkung{};
    TZETDateTime FEnde = 0;
    QString FInformation{};
    QString FMitteilung{};
    TZETAenderung* FSpiegelAenderung = nullptr;
    TZETDateTime FStart = 0;
    float FVerrechneteStd = 0;
    TZETDateTime FModified = 0;
    TZETVertretungsentfall* FVertretungsentfall = nullptr;
    TZETFehlgrund* FFehlgrund = nullptr;
    TZETAbstrakterTermin* FATermin = nullptr;
    TZETPlanobjektliste* FNeu = nullptr;
    TZETPlanobjektliste* FFehlend = nullptr;
    TZETPlanobjektliste* FOriginal = nullptr;
    TZETFach* FNeuesFach = nullptr;
    TZETFach* FOriginalFach = nullptr;
    TZETFehlzeit* FFehlzeit = nullptr;
    int32_t FAenderungTag = 0;
};

class TZETZusatzAenderung : public TZETAenderung
{
    MARLET_DATA_CLASS(TZETZusatzAenderung, TZETAenderung, "TZETZusatzAenderung")
public:
    // Filled only while files of old data formats are read; never written.
    TZETPlanobjektliste* AlteLehrer() const { return FAlteLehrer; }
    TZETPlanobjektliste* AlteKlassen() const { return FAlteKlassen; }
    TZETPlanobjektliste* AlteRaeume() const { return FAlteRaeume; }
    TZETPlanobjektliste* AlteRessourcen() const { return FAlteRessourcen; }

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

    void FreeProperties() override;

protected:
    TZETZusatzAenderung() = default;

private:
    TZETPlanobjektliste* FAlteLehrer = nullptr;
    TZETPlanobjektliste* FAlteKlassen = nullptr;
    TZETPlanobjektliste* FAlteRaeume = nullptr;
    TZETPlanobjektliste* FAlteRessourcen = nullptr;
};

class TZETMitteilung : public TZETZusatzAenderung
{
    MARLET_DATA_CLASS(TZETMitteilung, TZETZusatzAenderung, "Message")
public:
    bool AlleKlassen() const { return FAlleKlassen; }
    void SetAlleKlassen(bool Value) { ZETSetField(this, FAlleKlassen, Value); }
    bool AlleLehrer() const { return FAlleLehrer; }
    void SetAlleLehrer(bool Value) { ZETSetField(this, FAlleLehrer, Value); }
    // True when neither start nor end has a time of day.
    bool Ganztaegig() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETMitteilung() = default;

private:
    bool FAlleKlassen = false;
    bool FAlleLehrer = false;
};

class TZETZusatzunterricht : public TZETZusatzAenderung
{
    MARLET_DATA_CLASS(TZETZusatzunterricht, TZETZusatzAenderung, "AdditionalLesson")
public:
    bool Entfaellt() const { return FEntfaellt; }
    void SetEntfaellt(bool Value) { ZETSetField(this, FEntfaellt, Value); }
    TZETUnterrichtsart* Kursart() const { return FKursart; }
    void SetKursart(TZETUnterrichtsart* Value) { ZETSetField(this, FKursart, Value); }
    int32_t KursNr() const { return FKursNr; }
    void SetKursNr(int32_t Value);
    // The participants: the same list as Original.
    TZETPlanobjektliste* Teilnehmer() const { return Original(); }
    // The time frame of the first participant, else the plan settings' one.
    TZETZeitrahmen* Zeitrahmen() const;
    // The participants' short texts, joined by ", ".
    QString Member() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZusatzunterricht() = default;

private:
    bool FEntfaellt = false;
    TZETUnterrichtsart* FKursart = nullptr;
    int32_t FKursNr = 0;
};

class TZETZuweisung : public TZETZusatzAenderung
{
    MARLET_DATA_CLASS(TZETZuweisung, TZETZusatzAenderung, "Assignment")
public:
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZuweisung() = default;
};

class TZETVertretung : public TZETAenderung
{
    MARLET_DATA_CLASS(TZETVertretung, TZETAenderung, "Stand-in")
public:
    TZETFehlstellengrund Fehlstellengrund() const { return FFehlstellengrund; }
    void SetFehlstellengrund(TZETFehlstellengrund Value) { ZETSetField(this, FFehlstellengrund, Value); }
    // Filled only while files of old data formats are read; never written.
    TZETPlanobjektliste* AlteFehlobjekte() const { return FAlteFehlobjekte; }
    TZETLehrer* AlterLehrer() const { return FAlterLehrer; }
    TZETRaum* AlterRaum() const { return FAlterRaum; }
    bool Fuellen() const { return FFuellen; }
    void SetFuellen(bool Value) { ZETSetField(this, FFuellen, Value); }
    bool Konflikt() const { return FKonflikt; }
    void SetKonflikt(bool Value) { ZETSetField(this, FKonflikt, Value); }
    TZETTermin* NeuerTermin() const { return FNeuerTermin; }
    void SetNeuerTermin(TZETTermin* Value) { ZETSetField(this, FNeuerTermin, Value); }
    TZETDateTime NeuesTerminDatum() const { return FNeuesTerminDatum; }
    void SetNeuesTerminDatum(TZETDateTime Value) { ZETSetField(this, FNeuesTerminDatum, Value); }
    TZETTermin* TauschTermin() const { return FTauschTermin; }
    void SetTauschTermin(TZETTermin* Value) { ZETSetField(this, FTauschTermin, Value); }
    bool TauschTerminLehrer() const { return FTauschTerminLehrer; }
    void SetTauschTerminLehrer(bool Value) { ZETSetField(this, FTauschTerminLehrer, Value); }
    bool TauschTerminRaum() const { return FTauschTerminRaum; }
    void SetTauschTerminRaum(bool Value) { ZETSetField(this, FTauschTerminRaum, Value); }
    TZETVerrechnungsart Verrechnungsart() const { return FVerrechnungsart; }
    void SetVerrechnungsart(TZETVerrechnungsart Value) { ZETSetField(this, FVerrechnungsart, Value); }
    TZETVertretungslehrerart* Vertretungslehrerart() const { return FVertretungslehrerart; }
    void SetVertretungslehrerart(TZETVertretungslehrerart* Value) { ZETSetField(this, FVertretungslehrerart, Value); }
    TZETVertretungslehrermerkmal Vertretungslehrermerkmal() const { return FVertretungslehrermerkmal; }
    void SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal Value) { ZETSetField(this, FVertretungslehrermerkmal, Value); }
    TZETVertretungsmerkmal Vertretungsmerkmal() const { return FVertretungsmerkmal; }
    void SetVertretungsmerkmal(TZETVertretungsmerkmal Value) { ZETSetField(this, FVertretungsmerkmal, Value); }
    TZETVertretungsqualitaet* Vertretungsqualitaet() const { return FVertretungsqualitaet; }
    void SetVertretungsqualitaet(TZETVertretungsqualitaet* Value) { ZETSetField(this, FVertretungsqualitaet, Value); }

    // The new start and end of a moved lesson; 0 unless the change is tied
    // to an appointment and has a new date. The end keeps the lesson's
    // length, on the following day when it runs past midnight.
    TZETDateTime NeuStart() const;
    TZETDateTime NeuEnde() const;
    // The first teacher in Neu, in Fehlend.
    TZETLehrer* Vertreter() const;
    TZETLehrer* Fehlender() const;
    QString GetFehlstellengrund() const;
    QString GetVertretungsmerkmal() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void FreeProperties() override;

protected:
    TZETVertretung() = default;

private:
    TZETFehlstellengrund FFehlstellengrund = TZETFehlstellengrund::vaKein;
    TZETPlanobjektliste* FAlteFehlobjekte = nullptr;
    bool FFuellen = false;
    bool FKonflikt = false;
    TZETLehrer* FAlterLehrer = nullptr;
    TZETTermin* FNeuerTermin = nullptr;
    TZETDateTime FNeuesTerminDatum = 0;
    TZETTermin* FTauschTermin = nullptr;
    bool FTauschTerminLehrer = false;
    bool FTauschTerminRaum = false;
    TZETRaum* FAlterRaum = nullptr;
    TZETVerrechnungsart FVerrechnungsart = TZETVerrechnungsart::vaKeine;
    TZETVertretungslehrerart* FVertretungslehrerart = nullptr;
    TZETVertretungslehrermerkmal FVertretungslehrermerkmal = TZETVertretungslehrermerkmal::vlmKein;
    TZETVertretungsmerkmal FVertretungsmerkmal = TZETVertretungsmerkmal::vmKein;
    TZETVertretungsqualitaet* FVertretungsqualitaet = nullptr;
};

class TZETAufsichtsVertretung : public TZETAenderung
{
    MARLET_DATA_CLASS(TZETAufsichtsVertretung, TZETAenderung, "SupervisionStandIn")
public:
    // Read only from files of old data formats; never written.
    TZETAufsicht* AlteAufsicht() const { return FAlteAufsicht; }
    TZETLehrer* AlterLehrer() const { return FAlterLehrer; }
    bool Konflikt() const { return FKonflikt; }
    void SetKonflikt(bool Value) { ZETSetField(this, FKonflikt, Value); }
    bool KeineVertretung() const { return FKeineVertretung; }
    void SetKeineVertretung(bool Value) { ZETSetField(this, FKeineVertretung, Value); }
    // The substituting teacher: the first object of Neu.
    TZETLehrer* Lehrer() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAufsichtsVertretung() = default;

private:
    TZETAufsicht* FAlteAufsicht = nullptr;
    TZETLehrer* FAlterLehrer = nullptr;
    bool FKonflikt = false;
    bool FKeineVertretung = false;
};

class TZETRaumaenderung : public TZETAenderung
{
    MARLET_DATA_CLASS(TZETRaumaenderung, TZETAenderung, "RoomChange")
public:
    bool Entfaellt() const { return FEntfaellt; }
    void SetEntfaellt(bool Value) { ZETSetField(this, FEntfaellt, Value); }
    bool Konflikt() const { return FKonflikt; }
    void SetKonflikt(bool Value) { ZETSetField(this, FKonflikt, Value); }
    // The new room: the first object of Neu.
    TZETRaum* Raum() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRaumaenderung() = default;

private:
    bool FEntfaellt = false;
    bool FKonflikt = false;
};

class TZETAenderungsliste : public TZETMeldendeListe<TZETDataList>
{
    MARLET_DATA_CLASS(TZETAenderungsliste, TZETDataList, "TZETAenderungsliste")
public:
    TZETAenderung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);

    // The latest end among the items from the first to each index, in list
    // order: in a list sorted by start, the first index whose value lies
    // after a moment is the first item that still reaches past it, however
    // long before it started. OhneFreistellungen leaves out the releases
    // (Fehlstellengrund vaFreigestellt). Built on the first call after the
    // list or any change was altered.
    const std::vector<TZETDateTime>& LaufendeEnden(bool OhneFreistellungen) const;
    // The changes of each appointment: its changes' positions in the list,
    // with their times, sorted by appointment, then position, so that an
    // appointment's changes stand together in list order and a test of
    // their times reads no change. Built on the first call after the list or
    // any change was altered.
    struct TTerminPosition
    {
        const TZETTermin* Termin;
        TZETDateTime Start;
        TZETDateTime Ende;
        int32_t Position;
    };
    const std::vector<TTerminPosition>& TerminPositionen() const;
    // The appointment's run of TerminPositionen, [first, last); empty when
    // it has no change. Found in a table by appointment built with them: a
    // search of the whole array would read a dozen of its cache lines.
    std::pair<const TTerminPosition*, const TTerminPosition*> TerminAenderungsPositionen(
        const TZETTermin* Termin) const;
    // Builds both of the above now: a load does, so that the first week
    // shown after it does not.
    void Vorbereiten() const;
    // Moves on with every alteration of the list's members or order; no
    // two lists, and no two states of one list, share a value. With
    // GetAenderungenStand it tells whether what was worked out from the
    // list is still current.
    uint64_t ListenStand() const { return FListenStand; }

    // The stand and what was worked out from the items go with them.
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETAenderungsliste() = default;

private:
    void Veraendert() override;

    uint64_t FListenStand = 0;
    mutable std::vector<TZETDateTime> FLaufendeEnden;
    mutable std::vector<TZETDateTime> FLaufendeEndenOhneFreistellungen;
    // The stands the two were built at; 0: never.
    mutable uint64_t FEndenStand = 0;
    mutable uint64_t FEndenListenStand = 0;
    mutable std::vector<TTerminPosition> FTerminPositionen;
    // Open addressing by appointment, a power of two of slots, at most half
    // of them used: each used slot names the run of one appointment.
    struct TTerminRun
    {
        const TZETTermin* Termin = nullptr;
        int32_t First = 0;
        int32_t Last = 0;
    };
    mutable std::vector<TTerminRun> FTerminRuns;
    mutable uint64_t FPositionenStand = 0;
    mutable uint64_t FPositionenListenStand = 0;
    mutable int32_t FPositionenAnzahl = -1;
};

class TZETZuweisungsliste : public TZETAenderungsliste
{
    MARLET_DATA_CLASS(TZETZuweisungsliste, TZETAenderungsliste, "TZETZuweisungsliste")
public:
    TZETZuweisung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZuweisungsliste() = default;
};

// Counts the alterations of every change and every change list: what was
// worked out from them and kept with an older count is stale.
uint64_t GetAenderungenStand();

// Compares two date-times to the millisecond: values that round to the same
// millisecond are equal. Used by the orders of changes, absences and totals.
int32_t ZETCompareDateTimes(TZETDateTime A, TZETDateTime B);
