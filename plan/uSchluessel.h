#pragma once
// The code tables of a plan: entries with code, name, key and validity,
// kept in 34 lists of one container (plan element "Directories").
//
// Skeleton: the classes and the container's lists; the stored fields,
// reading, writing and the reference clean-up are filled in by the code
// tables issue.
#include "plan/uPlandaten_Basis.h"

class TZETSchluessel : public TZETDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETSchluessel, TZETDataObject, "TZETSchluessel")
public:
    const QString& Bezeichnung() const { return FBezeichnung; }
    void SetBezeichnung(const QString& Value) { ZETSetField(this, FBezeichnung, Value); }
    TZETDateTime GueltigBis() const { return FGueltigBis; }
    void SetGueltigBis(TZETDateTime Value) { ZETSetField(this, FGueltigBis, Value); }
    TZETDateTime GueltigVon() const { return FGueltigVon; }
    void SetGueltigVon(TZETDateTime Value) { ZETSetField(this, FGueltigVon, Value); }
    const QString& Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const QString& Value) { ZETSetField(this, FKuerzel, Value); }
    const QString& Schluessel() const { return FSchluessel; }
    void SetSchluessel(const QString& Value) { ZETSetField(this, FSchluessel, Value); }
    int32_t HalvikID() const { return FHalvikID; }
    void SetHalvikID(int32_t Value) { ZETSetField(this, FHalvikID, Value); }

    // Removes the references the plan holds to this entry.
    virtual void ClearReferences() {}

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETSchluessel() = default;

private:
    QString FBezeichnung;
    TZETDateTime FGueltigBis = 0;
    TZETDateTime FGueltigVon = 0;
    QString FKuerzel;
    QString FSchluessel;
    int32_t FHalvikID = 0;
};

class TZETFarbSchluessel : public TZETSchluessel
{
    MARLET_ABSTRACT_DATA_CLASS(TZETFarbSchluessel, TZETSchluessel, "TZETFarbSchluessel")
public:
    int32_t Farbe() const { return FFarbe; }
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }
    void InitProperties() override;

protected:
    TZETFarbSchluessel() = default;

private:
    int32_t FFarbe = 0x1FFFFFFF;
};

class TZETFehlgrund : public TZETFarbSchluessel
{
    MARLET_DATA_CLASS(TZETFehlgrund, TZETFarbSchluessel, "AbsenceReason")
protected:
    TZETFehlgrund() = default;
};

class TZETBildungsgang : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETBildungsgang, TZETSchluessel, "ProfessionalTrainingCourse")
protected:
    TZETBildungsgang() = default;
};

class TZETDienststelle : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETDienststelle, TZETSchluessel, "Site")
protected:
    TZETDienststelle() = default;
};

class TZETFachschwerpunkt : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETFachschwerpunkt, TZETSchluessel, "SubjectTopicArea")
protected:
    TZETFachschwerpunkt() = default;
};

class TZETFachstatus : public TZETFarbSchluessel
{
    MARLET_DATA_CLASS(TZETFachstatus, TZETFarbSchluessel, "SubjectStatus")
protected:
    TZETFachstatus() = default;
};

class TZETKalendereintragKategorie : public TZETFarbSchluessel
{
    MARLET_DATA_CLASS(TZETKalendereintragKategorie, TZETFarbSchluessel, "CalendarEventCategory")
protected:
    TZETKalendereintragKategorie() = default;
};

class TZETKlassenfehlgrund : public TZETFehlgrund
{
    MARLET_DATA_CLASS(TZETKlassenfehlgrund, TZETFehlgrund, "ClassAbsenceReason")
protected:
    TZETKlassenfehlgrund() = default;
};

class TZETKlassenmerkmal : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETKlassenmerkmal, TZETSchluessel, "ClassFeature")
protected:
    TZETKlassenmerkmal() = default;
};

class TZETLehrbereich : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrbereich, TZETSchluessel, "TeachingArea")
protected:
    TZETLehrbereich() = default;
};

class TZETLehrerfehlgrund : public TZETFehlgrund
{
    MARLET_DATA_CLASS(TZETLehrerfehlgrund, TZETFehlgrund, "TeacherAbsenceReason")
public:
    // Whether absences with this reason are settled.
    bool Verrechnen() const { return FVerrechnen; }
    void SetVerrechnen(bool Value) { ZETSetField(this, FVerrechnen, Value); }

protected:
    TZETLehrerfehlgrund() = default;

private:
    bool FVerrechnen = false;
};

class TZETLehrerfehlgrunddetail : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrerfehlgrunddetail, TZETSchluessel, "TeacherAbsenceReasonDetails")
protected:
    TZETLehrerfehlgrunddetail() = default;
};

class TZETLehrerSollAenderungsgrund : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderungsgrund, TZETSchluessel, "TeacherSetChangeReason")
protected:
    TZETLehrerSollAenderungsgrund() = default;
};

class TZETLehrerSollAenderungsArt : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderungsArt, TZETSchluessel, "TeacherSetChangeType")
protected:
    TZETLehrerSollAenderungsArt() = default;
};

class TZETLehrerSollAenderungsSchluessel : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderungsSchluessel, TZETSchluessel, "TeacherSetChangeKey")
public:
    int32_t Kategorie() const { return FKategorie; }
    void SetKategorie(int32_t Value) { ZETSetField(this, FKategorie, Value); }
    double Faktor() const { return FFaktor; }
    void SetFaktor(double Value) { ZETSetField(this, FFaktor, Value); }
    const QString& Operator() const { return FOperator; }
    void SetOperator(const QString& Value) { ZETSetField(this, FOperator, Value); }

protected:
    TZETLehrerSollAenderungsSchluessel() = default;

private:
    int32_t FKategorie = 0;
    double FFaktor = 0;
    QString FOperator;
};

class TZETLehrertyp : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETLehrertyp, TZETSchluessel, "TeacherType")
protected:
    TZETLehrertyp() = default;
};

class TZETProfil : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETProfil, TZETSchluessel, "Profile")
protected:
    TZETProfil() = default;
};

class TZETRaumfehlgrund : public TZETFehlgrund
{
    MARLET_DATA_CLASS(TZETRaumfehlgrund, TZETFehlgrund, "RoomUnavailableReason")
protected:
    TZETRaumfehlgrund() = default;
};

class TZETRaumtyp : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETRaumtyp, TZETSchluessel, "RoomType")
protected:
    TZETRaumtyp() = default;
};

class TZETRessourcenkategorie : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETRessourcenkategorie, TZETSchluessel, "ResourceCategory")
public:
    // Run-time counters of the resource dialogs: neither stored nor copied.
    int32_t ResGeplant() const { return FResGeplant; }
    void SetResGeplant(int32_t Value) { FResGeplant = Value; }
    int32_t ResAnzahl() const { return FResAnzahl; }
    void SetResAnzahl(int32_t Value) { FResAnzahl = Value; }

protected:
    TZETRessourcenkategorie() = default;

private:
    int32_t FResGeplant = 0;
    int32_t FResAnzahl = 0;
};

class TZETRessourcenmerkmal : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETRessourcenmerkmal, TZETSchluessel, "ResourceFeature")
protected:
    TZETRessourcenmerkmal() = default;
};

class TZETRolle : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETRolle, TZETSchluessel, "Role")
protected:
    TZETRolle() = default;
};

class TZETSchulform : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETSchulform, TZETSchluessel, "SchoolType")
protected:
    TZETSchulform() = default;
};

class TZETSchulstelle : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETSchulstelle, TZETSchluessel, "SchoolSite")
protected:
    TZETSchulstelle() = default;
};

class TZETSchultyp : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETSchultyp, TZETSchluessel, "SchoolType")
protected:
    TZETSchultyp() = default;
};

class TZETSchulzweig : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETSchulzweig, TZETSchluessel, "SchoolBranch")
protected:
    TZETSchulzweig() = default;
};

class TZETSperrungskategorie : public TZETFarbSchluessel
{
    MARLET_DATA_CLASS(TZETSperrungskategorie, TZETFarbSchluessel, "BlockCategory")
protected:
    TZETSperrungskategorie() = default;
};

class TZETUnterrichtsart : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETUnterrichtsart, TZETSchluessel, "LessonType")
protected:
    TZETUnterrichtsart() = default;
};

class TZETUnterrichtsform : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETUnterrichtsform, TZETSchluessel, "LessonForm")
protected:
    TZETUnterrichtsform() = default;
};

class TZETVeranstaltungskategorie : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETVeranstaltungskategorie, TZETSchluessel, "EventCategory")
protected:
    TZETVeranstaltungskategorie() = default;
};

class TZETVeranstaltungsmerkmal : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETVeranstaltungsmerkmal, TZETSchluessel, "EventFeature")
protected:
    TZETVeranstaltungsmerkmal() = default;
};

class TZETVertretungsentfall : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETVertretungsentfall, TZETSchluessel, "SkipStandInReason")
protected:
    TZETVertretungsentfall() = default;
};

class TZETVertretungslehrerart : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETVertretungslehrerart, TZETSchluessel, "StandInTeacherType")
protected:
    TZETVertretungslehrerart() = default;
};

class TZETVertretungsqualitaet : public TZETSchluessel
{
    MARLET_DATA_CLASS(TZETVertretungsqualitaet, TZETSchluessel, "StandInQuality")
protected:
    TZETVertretungsqualitaet() = default;
};

class TZETZeitpraeferenzkategorie : public TZETFarbSchluessel
{
    MARLET_DATA_CLASS(TZETZeitpraeferenzkategorie, TZETFarbSchluessel, "TimePreferenceCategory")
protected:
    TZETZeitpraeferenzkategorie() = default;
};

class TZETSchluesselverzeichnis : public TZETDataList
{
    MARLET_DATA_CLASS(TZETSchluesselverzeichnis, TZETDataList, "TZETSchluesselverzeichnis")
public:
    TZETSchluessel* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETSchluesselverzeichnis() = default;
};

class TZETVerzeichnisse : public TZETDataObject
{
    MARLET_DATA_CLASS(TZETVerzeichnisse, TZETDataObject, "Directories")
public:
    TZETSchluesselverzeichnis* Ausfallgruende() const { return FAusfallgruende; }
    void SetAusfallgruende(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Bildungsgaenge() const { return FBildungsgaenge; }
    void SetBildungsgaenge(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Dienststellen() const { return FDienststellen; }
    void SetDienststellen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Fachschwerpunkte() const { return FFachschwerpunkte; }
    void SetFachschwerpunkte(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Fachstatus() const { return FFachstatus; }
    void SetFachstatus(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Kalendereintragkategorien() const { return FKalendereintragkategorien; }
    void SetKalendereintragkategorien(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Klassenfehlgruende() const { return FKlassenfehlgruende; }
    void SetKlassenfehlgruende(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Klassenmerkmale() const { return FKlassenmerkmale; }
    void SetKlassenmerkmale(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Lehrbereiche() const { return FLehrbereiche; }
    void SetLehrbereiche(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Lehrerfehlgruende() const { return FLehrerfehlgruende; }
    void SetLehrerfehlgruende(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* LehrerfehlgrundDetails() const { return FLehrerfehlgrundDetails; }
    void SetLehrerfehlgrundDetails(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* LehrerSollAenderungsgruende() const { return FLehrerSollAenderungsgruende; }
    void SetLehrerSollAenderungsgruende(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* LehrerSollArten() const { return FLehrerSollArten; }
    void SetLehrerSollArten(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* LehrerSollSchluessel() const { return FLehrerSollSchluessel; }
    void SetLehrerSollSchluessel(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Lehrertypen() const { return FLehrertypen; }
    void SetLehrertypen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Profile() const { return FProfile; }
    void SetProfile(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Raumfehlgruende() const { return FRaumfehlgruende; }
    void SetRaumfehlgruende(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Raumtypen() const { return FRaumtypen; }
    void SetRaumtypen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Ressourcenkategorien() const { return FRessourcenkategorien; }
    void SetRessourcenkategorien(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Ressourcenmerkmale() const { return FRessourcenmerkmale; }
    void SetRessourcenmerkmale(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Rollen() const { return FRollen; }
    void SetRollen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Schulformen() const { return FSchulformen; }
    void SetSchulformen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Schulstellen() const { return FSchulstellen; }
    void SetSchulstellen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Schultypen() const { return FSchultypen; }
    void SetSchultypen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Schulzweige() const { return FSchulzweige; }
    void SetSchulzweige(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Sperrungskategorien() const { return FSperrungskategorien; }
    void SetSperrungskategorien(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Unterrichtsarten() const { return FUnterrichtsarten; }
    void SetUnterrichtsarten(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Unterrichtsformen() const { return FUnterrichtsformen; }
    void SetUnterrichtsformen(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Veranstaltungskategorien() const { return FVeranstaltungskategorien; }
    void SetVeranstaltungskategorien(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Veranstaltungsmerkmale() const { return FVeranstaltungsmerkmale; }
    void SetVeranstaltungsmerkmale(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Vertretungsentfaelle() const { return FVertretungsentfaelle; }
    void SetVertretungsentfaelle(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Vertretungslehrerarten() const { return FVertretungslehrerarten; }
    void SetVertretungslehrerarten(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Vertretungsqualitaeten() const { return FVertretungsqualitaeten; }
    void SetVertretungsqualitaeten(const TZETSchluesselverzeichnis* Value);
    TZETSchluesselverzeichnis* Zeitpraeferenzkategorien() const { return FZeitpraeferenzkategorien; }
    void SetZeitpraeferenzkategorien(const TZETSchluesselverzeichnis* Value);

    // Empties every list (the plan reset).
    void Clear();

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETVerzeichnisse() = default;

private:
    TZETSchluesselverzeichnis* FAusfallgruende = nullptr;
    TZETSchluesselverzeichnis* FBildungsgaenge = nullptr;
    TZETSchluesselverzeichnis* FDienststellen = nullptr;
    TZETSchluesselverzeichnis* FFachschwerpunkte = nullptr;
    TZETSchluesselverzeichnis* FFachstatus = nullptr;
    TZETSchluesselverzeichnis* FKalendereintragkategorien = nullptr;
    TZETSchluesselverzeichnis* FKlassenfehlgruende = nullptr;
    TZETSchluesselverzeichnis* FKlassenmerkmale = nullptr;
    TZETSchluesselverzeichnis* FLehrbereiche = nullptr;
    TZETSchluesselverzeichnis* FLehrerfehlgruende = nullptr;
    TZETSchluesselverzeichnis* FLehrerfehlgrundDetails = nullptr;
    TZETSchluesselverzeichnis* FLehrerSollAenderungsgruende = nullptr;
    TZETSchluesselverzeichnis* FLehrerSollArten = nullptr;
    TZETSchluesselverzeichnis* FLehrerSollSchluessel = nullptr;
    TZETSchluesselverzeichnis* FLehrertypen = nullptr;
    TZETSchluesselverzeichnis* FProfile = nullptr;
    TZETSchluesselverzeichnis* FRaumfehlgruende = nullptr;
    TZETSchluesselverzeichnis* FRaumtypen = nullptr;
    TZETSchluesselverzeichnis* FRessourcenkategorien = nullptr;
    TZETSchluesselverzeichnis* FRessourcenmerkmale = nullptr;
    TZETSchluesselverzeichnis* FRollen = nullptr;
    TZETSchluesselverzeichnis* FSchulformen = nullptr;
    TZETSchluesselverzeichnis* FSchulstellen = nullptr;
    TZETSchluesselverzeichnis* FSchultypen = nullptr;
    TZETSchluesselverzeichnis* FSchulzweige = nullptr;
    TZETSchluesselverzeichnis* FSperrungskategorien = nullptr;
    TZETSchluesselverzeichnis* FUnterrichtsarten = nullptr;
    TZETSchluesselverzeichnis* FUnterrichtsformen = nullptr;
    TZETSchluesselverzeichnis* FVeranstaltungskategorien = nullptr;
    TZETSchluesselverzeichnis* FVeranstaltungsmerkmale = nullptr;
    TZETSchluesselverzeichnis* FVertretungsentfaelle = nullptr;
    TZETSchluesselverzeichnis* FVertretungslehrerarten = nullptr;
    TZETSchluesselverzeichnis* FVertretungsqualitaeten = nullptr;
    TZETSchluesselverzeichnis* FZeitpraeferenzkategorien = nullptr;
};

void InitializeSchluessel();
void FinalizeSchluessel();
