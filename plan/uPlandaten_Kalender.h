#pragma once
// Calendar entries, tasks and the plan calendar. A plan keeps its calendar
// as one object that owns the entries (kept sorted by start) and the tasks;
// additional calendars hold entries and tasks of the same classes in
// storages of their own.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"
#include "plan/uPlandaten_Termine.h"

#include <vector>

enum class TZETErfuellt : uint8_t { zetNotStarted = 0, zet25Complete = 1, zet50Complete = 2, zet75Complete = 3, zetCompleted = 4, zetCancelled = 5 };
enum class TZETKalenderEintragStatus : uint8_t { esBestaetigt = 0, esVorlaeufig = 1, esAbgebrochen = 2 };
// zetPrivate: the editors offer it as a third choice; lists show no entry
// or task of that value.
enum class TZETVisibility : uint8_t { zetPublic = 0, zetMembersOnly = 1, zetPrivate = 2 };

class TZETKalendereintrag : public TZETAbstrakterTermin
{
    MARLET_DATA_CLASS(TZETKalendereintrag, TZETAbstrakterTermin, "CalendarEvent")
public:
    const QStringList& Adresse() const { return FAdresse; }
    void SetAdresse(const QStringList& Value) { ZETSetField(this, FAdresse, Value); }
    const QString& Anzeige() const { return FAnzeige; }
    void SetAnzeige(const QString& Value) { ZETSetField(this, FAnzeige, Value); }
    const QStringList& Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const QStringList& Value) { ZETSetField(this, FBeschreibung, Value); }
    bool Ganztaegig() const { return FGanztaegig; }
    void SetGanztaegig(bool Value) { ZETSetField(this, FGanztaegig, Value); }
    TZETKalendereintragKategorie* Kategorie() const { return FKategorie; }
    void SetKategorie(TZETKalendereintragKategorie* Value) { ZETSetField(this, FKategorie, Value); }
    TZETLehrerSollAenderungsSchluessel* Zeitkonto() const { return FZeitkonto; }
    void SetZeitkonto(TZETLehrerSollAenderungsSchluessel* Value) { ZETSetField(this, FZeitkonto, Value); }
    TZETRaum* Raum() const { return FRaum; }
    void SetRaum(TZETRaum* Value) { ZETSetField(this, FRaum, Value); }
    TZETTeilnehmerListe* Teilnehmer() const { return FTeilnehmer; }
    void SetTeilnehmer(const TZETTeilnehmerListe* Value);
    TZETRessourcenliste* Ressourcen() const { return FRessourcen; }
    void SetRessourcen(const TZETRessourcenliste* Value);
    bool Unterrichtsfrei() const { return FUnterrichtsfrei; }
    void SetUnterrichtsfrei(bool Value) { ZETSetField(this, FUnterrichtsfrei, Value); }
    TZETErfuellt Erfuellt() const { return FErfuellt; }
    void SetErfuellt(TZETErfuellt Value) { ZETSetField(this, FErfuellt, Value); }
    int32_t Prioritaet() const { return FPrioritaet; }
    void SetPrioritaet(int32_t Value) { ZETSetField(this, FPrioritaet, Value); }
    float Dauer() const { return FDauer; }
    void SetDauer(float Value) { ZETSetField(this, FDauer, Value); }
    TZETKalenderEintragStatus Status() const { return FStatus; }
    void SetStatus(TZETKalenderEintragStatus Value) { ZETSetField(this, FStatus, Value); }
    TZETDateTime Modified() const { return FModified; }
    void SetModified(TZETDateTime Value) { ZETSetField(this, FModified, Value); }
    const QString& Pruefung() const { return FPruefung; }
    void SetPruefung(const QString& Value) { ZETSetField(this, FPruefung, Value); }
    const QString& Block() const { return FBlock; }
    void SetBlock(const QString& Value) { ZETSetField(this, FBlock, Value); }
    TZETKlasse* Klasse() const { return FKlasse; }
    void SetKlasse(TZETKlasse* Value) { ZETSetField(this, FKlasse, Value); }
    // A plain field: stored as one byte, set without Change.
    int32_t Stufe() const { return FStufe; }
    void SetStufe(int32_t Value) { FStufe = Value; }
    TZETVisibility Visibility() const { return FVisibility; }
    void SetVisibility(TZETVisibility Value) { ZETSetField(this, FVisibility, Value); }
    bool Reoccur() const override { return false; }

    // The first line of the address; empty without address.
    QString Ort() const;
    // The object that owns the list holding the entry: the plan's calendar
    // or an additional calendar's storage; none outside a list.
    TMarletDataAbstractObject* Kalender() const;

    void Assign(const TMarletObject* AnObject) override;
    void Change() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETKalendereintrag() = default;

private:
    QStringList FAdresse{};
    QString FAnzeige{};
    QStringList FBeschreibung{};
    bool FGanztaegig = false;
    TZETKalendereintragKategorie* FKategorie = nullptr;
    TZETLehrerSollAenderungsSchluessel* FZeitkonto = nullptr;
    TZETRaum* FRaum = nullptr;
    TZETTeilnehmerListe* FTeilnehmer = nullptr;
    TZETRessourcenliste* FRessourcen = nullptr;
    bool FUnterrichtsfrei = false;
    TZETErfuellt FErfuellt = TZETErfuellt::zetNotStarted;
    int32_t FPrioritaet = 0;
    float FDauer = 0;
    TZETKalenderEintragStatus FStatus = TZETKalenderEintragStatus::esBestaetigt;
    TZETDateTime FModified = 0;
    QString FPruefung{};
    QString FBlock{};
    TZETKlasse* FKlasse = nullptr;
    int32_t FStufe = 0;
    TZETVisibility FVisibility = TZETVisibility::zetPublic;
};

// A task: a calendar entry whose completion is Erfuellt and whose due date
// is Ende.
class TZETAufgabe : public TZETKalendereintrag
{
    MARLET_DATA_CLASS(TZETAufgabe, TZETKalendereintrag, "Task")
protected:
    TZETAufgabe() = default;
};

class TZETKalenderEintragList : public TZETMeldendeListe<TZETDataList>
{
    MARLET_DATA_CLASS(TZETKalenderEintragList, TZETDataList, "TZETKalenderEintragList")
public:
    TZETKalendereintrag* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);
    // The lesson-free entries in list order: what the timetable's searches
    // walk instead of the whole calendar. Built on the first call after the
    // list or any calendar entry was altered; a load builds it, so that the
    // first week shown does not walk the calendar.
    const std::vector<TZETKalendereintrag*>& UnterrichtsfreiEintraege() const;

protected:
    TZETKalenderEintragList() = default;

private:
    void Veraendert() override;

    mutable std::vector<TZETKalendereintrag*> FUnterrichtsfrei;
    // The calendar stand it was built at; 0: never.
    mutable uint64_t FUnterrichtsfreiStand = 0;
    mutable int32_t FUnterrichtsfreiAnzahl = -1;
};

class TZETAufgabenListe : public TZETKalenderEintragList
{
    MARLET_DATA_CLASS(TZETAufgabenListe, TZETKalenderEintragList, "TZETAufgabenListe")
public:
    TZETAufgabe* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAufgabenListe() = default;
};

class TZETKalender : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETKalender, TZETBasisObject, "Calendar")
public:
    TZETKalenderEintragList* Eintraege() const { return FEintraege; }
    void SetEintraege(const TZETKalenderEintragList* Value);
    TZETAufgabenListe* Aufgaben() const { return FAufgaben; }
    void SetAufgaben(const TZETAufgabenListe* Value);
    TZETDay WochenendeErsterTag() const { return FWochenendeErsterTag; }
    void SetWochenendeErsterTag(TZETDay Value) { ZETSetField(this, FWochenendeErsterTag, Value); }
    TZETDay WochenendeLetzterTag() const { return FWochenendeLetzterTag; }
    void SetWochenendeLetzterTag(TZETDay Value) { ZETSetField(this, FWochenendeLetzterTag, Value); }
    // Empties entries and tasks (the plan reset).
    void Clear();

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETKalender() = default;

private:
    TZETKalenderEintragList* FEintraege = nullptr;
    TZETAufgabenListe* FAufgaben = nullptr;
    TZETDay FWochenendeErsterTag = TZETDay::zetNoDay;
    TZETDay FWochenendeLetzterTag = TZETDay::zetNoDay;
};
