/*
 * Declares the plan's classes, students and course choices together with their list types. A class
 * holds a list of students, a student holds a link to its class and owns a list of choices, and a
 * choice finds its student through the owner of that list. Most setters go through ZETSetField for
 * a single field; those with side effects or list content are implemented separately.
 * InitProperties must run before an object is used, because it creates the lists, and
 * FreeProperties undoes the links and lists again. Other objects, such as rooms and teachers, are
 * merely referred to.
 */
#pragma once
// Classes (forms of students or course groups), students and their course
// choices. A student's class and the class's student list mirror each
// other: the student's class setter keeps both sides, and the file stores
// both, so that reading restores them without the setter.
#include "plan/uPlandaten_Basis.h"

// Stored as a byte under ClassMode, so the numbers are part of the file format: new modes may be
// added, but existing values must not be renumbered.
enum class TZETKlassenmodus : uint8_t { cmClass = 0, cmCourse = 1 };
// Stored by number as well. The values 1 to 3 equal the days in their names, but 4 does not mean
// four days, so the number cannot be used as a day count without a check.
enum class TZETTagesabstand : int32_t { zetDefault = 0, zet1day = 1, zet2Days = 2, zet3Days = 3, zetWeekend1day = 4 };
// Stored as a byte under Gender; the numbers must stay as they are. A new student starts with
// gUnbekannt.
enum class TZETGeschlecht : uint8_t { gUnbekannt = 0, gMaennlich = 1, gWeiblich = 2 };
// A grade level from -1 (none) to 13.
using TZETKlassenstufe = int8_t;

// A class or, depending on its mode, a course group. It is the side that other objects point to:
// students, lessons, absences and other classes, all of which have to be untied when it goes.
class TZETKlasse : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETKlasse, TZETPlanobjekt, "Class")
public:
    // A one-way link: setting it does not change the other class. ReleaseReferences therefore
    // searches all classes for links to the one being freed.
    TZETKlasse* AssoziierteKlasse() const { return FAssoziierteKlasse; }
    void SetAssoziierteKlasse(TZETKlasse* Value) { ZETSetField(this, FAssoziierteKlasse, Value); }
    TZETGebaeude* Gebaeude() const { return FGebaeude; }
    void SetGebaeude(TZETGebaeude* Value) { ZETSetField(this, FGebaeude, Value); }
    TZETBildungsgang* Bildungsgang() const { return FBildungsgang; }
    void SetBildungsgang(TZETBildungsgang* Value) { ZETSetField(this, FBildungsgang, Value); }
    // Gives out the class's own list, not a copy, so changes made through the pointer change the
    // class. It is null before InitProperties and after FreeProperties.
    TZETBlockInfoListe* BlockInfos() const { return FBlockInfos; }
    // Hands over the content of Value; the pointer is not kept.
    void SetBlockInfos(const TZETBlockInfoListe* Value);
    float Faktor() const { return FFaktor; }
    void SetFaktor(float Value) { ZETSetField(this, FFaktor, Value); }
    // Independent of the associated class; both may name the same class, and each is cleared
    // separately.
    TZETKlasse* IntegrierteKlasse() const { return FIntegrierteKlasse; }
    void SetIntegrierteKlasse(TZETKlasse* Value) { ZETSetField(this, FIntegrierteKlasse, Value); }
    bool Jahressummen() const { return FJahressummen; }
    void SetJahressummen(bool Value) { ZETSetField(this, FJahressummen, Value); }
    TZETKlassenmerkmal* Klassenmerkmal() const { return FKlassenmerkmal; }
    void SetKlassenmerkmal(TZETKlassenmerkmal* Value) { ZETSetField(this, FKlassenmerkmal, Value); }
    TZETVeranstaltungsmerkmal* Kursmerkmal() const { return FKursmerkmal; }
    void SetKursmerkmal(TZETVeranstaltungsmerkmal* Value) { ZETSetField(this, FKursmerkmal, Value); }
    TZETLehrer* Lehrer1() const { return FLehrer1; }
    void SetLehrer1(TZETLehrer* Value) { ZETSetField(this, FLehrer1, Value); }
    TZETLehrer* Lehrer2() const { return FLehrer2; }
    void SetLehrer2(TZETLehrer* Value) { ZETSetField(this, FLehrer2, Value); }
    int32_t MaxStdAnzahl() const { return FMaxStdAnzahl; }
    void SetMaxStdAnzahl(int32_t Value) { ZETSetField(this, FMaxStdAnzahl, Value); }
    int32_t MaxSpringStdAnzahl() const { return FMaxSpringStdAnzahl; }
    void SetMaxSpringStdAnzahl(int32_t Value) { ZETSetField(this, FMaxSpringStdAnzahl, Value); }
    // Text here and in the course choice, but a number in the student, although all three are
    // stored under the name Attributes.
    const QString& Attribute() const { return FAttribute; }
    void SetAttribute(const QString& Value) { ZETSetField(this, FAttribute, Value); }
    int32_t MinStdAnzahl() const { return FMinStdAnzahl; }
    void SetMinStdAnzahl(int32_t Value) { ZETSetField(this, FMinStdAnzahl, Value); }
    int32_t MittagspauseDauer() const { return FMittagspauseDauer; }
    void SetMittagspauseDauer(int32_t Value) { ZETSetField(this, FMittagspauseDauer, Value); }
    int32_t MittagspauseMaxStd() const { return FMittagspauseMaxStd; }
    void SetMittagspauseMaxStd(int32_t Value) { ZETSetField(this, FMittagspauseMaxStd, Value); }
    int32_t MittagspauseMinStd() const { return FMittagspauseMinStd; }
    void SetMittagspauseMinStd(int32_t Value) { ZETSetField(this, FMittagspauseMinStd, Value); }
    TZETKlassenmodus Modus() const { return FModus; }
    void SetModus(TZETKlassenmodus Value) { ZETSetField(this, FModus, Value); }
    TZETPeriode* Periode() const { return FPeriode; }
    void SetPeriode(TZETPeriode* Value) { ZETSetField(this, FPeriode, Value); }
    TZETRaum* Raum() const { return FRaum; }
    void SetRaum(TZETRaum* Value) { ZETSetField(this, FRaum, Value); }
    // One half of the link between class and student. Adding to or removing from this list
    // directly leaves the student's Klasse() as it is; SetKlasse on the student changes both.
    TZETSchuelerliste* Schueler() const { return FSchueler; }
    void SetSchueler(const TZETSchuelerliste* Value);
    // A number kept on its own. It is neither counted from Schueler() nor updated when students
    // join or leave, so the two can differ.
    int32_t SchuelerAnzahl() const { return FSchuelerAnzahl; }
    void SetSchuelerAnzahl(int32_t Value) { ZETSetField(this, FSchuelerAnzahl, Value); }
    TZETSchulform* Schulform() const { return FSchulform; }
    void SetSchulform(TZETSchulform* Value) { ZETSetField(this, FSchulform, Value); }
    const QString& Schulnummer() const { return FSchulnummer; }
    void SetSchulnummer(const QString& Value) { ZETSetField(this, FSchulnummer, Value); }
    TZETSchulstelle* Schulstelle() const { return FSchulstelle; }
    void SetSchulstelle(TZETSchulstelle* Value) { ZETSetField(this, FSchulstelle, Value); }
    // -1 stands for no level. Students of the class get this value from Klassenstufe(), whatever
    // their own level is.
    TZETKlassenstufe Stufe() const { return FStufe; }
    void SetStufe(TZETKlassenstufe Value) { ZETSetField(this, FStufe, Value); }
    TZETStundentafel* Stundentafel() const { return FStundentafel; }
    void SetStundentafel(TZETStundentafel* Value) { ZETSetField(this, FStundentafel, Value); }
    TZETTagesabstand Tagesabstand() const { return FTagesabstand; }
    void SetTagesabstand(TZETTagesabstand Value) { ZETSetField(this, FTagesabstand, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& Value) { ZETSetField(this, FUsername, Value); }
    int32_t Wochentage() const { return FWochentage; }
    void SetWochentage(int32_t Value) { ZETSetField(this, FWochentage, Value); }
    int32_t StartJahr() const { return FStartJahr; }
    void SetStartJahr(int32_t Value) { ZETSetField(this, FStartJahr, Value); }
    int32_t Halbjahr() const { return FHalbjahr; }
    void SetHalbjahr(int32_t Value) { ZETSetField(this, FHalbjahr, Value); }
    int32_t Dauer() const { return FDauer; }
    void SetDauer(int32_t Value) { ZETSetField(this, FDauer, Value); }
    const QString& Fachwahlskript() const { return FFachwahlskript; }
    void SetFachwahlskript(const QString& Value) { ZETSetField(this, FFachwahlskript, Value); }
    const QString& Verordnungstyp() const { return FVerordnungstyp; }
    void SetVerordnungstyp(const QString& Value) { ZETSetField(this, FVerordnungstyp, Value); }
    // Start and end are plain dates with 0 as the default, stored as ValidFrom and ValidTo. They
    // are separate from the Zeitraum reference below; setting one does not change the others.
    TZETDate ZeitraumStart() const { return FZeitraumStart; }
    void SetZeitraumStart(TZETDate Value) { ZETSetField(this, FZeitraumStart, Value); }
    TZETDate ZeitraumEnde() const { return FZeitraumEnde; }
    void SetZeitraumEnde(TZETDate Value) { ZETSetField(this, FZeitraumEnde, Value); }
    TZETZeitraum* Zeitraum() const { return FZeitraum; }
    void SetZeitraum(TZETZeitraum* Value) { ZETSetField(this, FZeitraum, Value); }

    // Copies through the setters from another class. Any other type of object, or null, is ignored
    // without a message.
    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    // Gives each field its default and creates both lists. The initial values of the fields below
    // repeat those defaults, apart from the lists, which stay null until then.
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, so outside code cannot simply create an object whose lists are still null.
    TZETKlasse() = default;

private:
    // Called from FreeProperties before the lists are released, because it still needs the student
    // list.
    void ReleaseReferences();

    // The raw pointers to other plan objects are references without ownership: FreeProperties
    // releases FBlockInfos and FSchueler and nothing else.
    TZETKlasse* FAssoziierteKlasse = nullptr;
    TZETGebaeude* FGebaeude = nullptr;
    TZETBildungsgang* FBildungsgang = nullptr;
    // Created in InitProperties with the class as owner, and released in FreeProperties.
    TZETBlockInfoListe* FBlockInfos = nullptr;
    float FFaktor = 1.0f;
    TZETKlasse* FIntegrierteKlasse = nullptr;
    bool FJahressummen = false;
    TZETKlassenmerkmal* FKlassenmerkmal = nullptr;
    TZETVeranstaltungsmerkmal* FKursmerkmal = nullptr;
    TZETLehrer* FLehrer1 = nullptr;
    TZETLehrer* FLehrer2 = nullptr;
    int32_t FMaxStdAnzahl = 0;
    int32_t FMaxSpringStdAnzahl = 0;
    QString FAttribute{};
    int32_t FMinStdAnzahl = 0;
    int32_t FMittagspauseDauer = 0;
    int32_t FMittagspauseMaxStd = 0;
    int32_t FMittagspauseMinStd = 0;
    TZETKlassenmodus FModus = TZETKlassenmodus::cmClass;
    TZETPeriode* FPeriode = nullptr;
    TZETRaum* FRaum = nullptr;
    // The list belongs to the class, but its students are also listed in the plan and can move to
    // another class.
    TZETSchuelerliste* FSchueler = nullptr;
    int32_t FSchuelerAnzahl = 0;
    TZETSchulform* FSchulform = nullptr;
    QString FSchulnummer{};
    TZETSchulstelle* FSchulstelle = nullptr;
    // An 8-bit value, while the file holds 32 bits; ToKlassenstufe does the narrowing on reading.
    TZETKlassenstufe FStufe = -1;
    TZETStundentafel* FStundentafel = nullptr;
    TZETTagesabstand FTagesabstand = TZETTagesabstand::zetDefault;
    TZETTeam* FTeam = nullptr;
    QString FUsername{};
    int32_t FWochentage = 0;
    int32_t FStartJahr = 0;
    int32_t FHalbjahr = 0;
    int32_t FDauer = 0;
    QString FFachwahlskript{};
    QString FVerordnungstyp{};
    TZETDate FZeitraumStart = 0;
    TZETDate FZeitraumEnde = 0;
    TZETZeitraum* FZeitraum = nullptr;
};

// A student with personal data, an optional class and a list of course choices. When there is a
// class, it decides the grade level and the time frame.
class TZETSchueler : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETSchueler, TZETPlanobjekt, "Student")
public:
    // A number, unlike the text of the same name in class and course choice.
    int32_t Attribute() const { return FAttribute; }
    void SetAttribute(int32_t Value) { ZETSetField(this, FAttribute, Value); }
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }
    TZETDate GebDatum() const { return FGebDatum; }
    void SetGebDatum(TZETDate Value) { ZETSetField(this, FGebDatum, Value); }
    TZETGeschlecht Geschlecht() const { return FGeschlecht; }
    void SetGeschlecht(TZETGeschlecht Value) { ZETSetField(this, FGeschlecht, Value); }
    // Null for a student without a class. Klassenstufe() and Timeframe() then use the student's
    // own data.
    TZETKlasse* Klasse() const { return FKlasse; }
    // Leaves the old class's list, joins the new one without a double entry, and reports the
    // change once. Null takes the student out of its class.
    void SetKlasse(TZETKlasse* Value);
    // The student's own list. A choice must be in it for TZETKurswahl::Schueler() to find the
    // student.
    TZETKurswahlliste* Kurswahlen() const { return FKurswahlen; }
    void SetKurswahlen(const TZETKurswahlliste* Value);
    int32_t Lerngruppe() const { return FLerngruppe; }
    void SetLerngruppe(int32_t Value) { ZETSetField(this, FLerngruppe, Value); }
    const QString& Mittelname() const { return FMittelname; }
    void SetMittelname(const QString& Value) { ZETSetField(this, FMittelname, Value); }
    const QString& Nachname() const { return FNachname; }
    void SetNachname(const QString& Value) { ZETSetField(this, FNachname, Value); }
    const QString& Ort() const { return FOrt; }
    void SetOrt(const QString& Value) { ZETSetField(this, FOrt, Value); }
    const QString& Pruefung() const { return FPruefung; }
    void SetPruefung(const QString& Value) { ZETSetField(this, FPruefung, Value); }
    const QString& Postleitzahl() const { return FPostleitzahl; }
    void SetPostleitzahl(const QString& Value) { ZETSetField(this, FPostleitzahl, Value); }
    const QString& Schluessel() const { return FSchluessel; }
    void SetSchluessel(const QString& Value) { ZETSetField(this, FSchluessel, Value); }
    const QString& Schulnummer() const { return FSchulnummer; }
    void SetSchulnummer(const QString& Value) { ZETSetField(this, FSchulnummer, Value); }
    // Nothing here keeps the number unique; FindSchuelerNr returns the first match in list order.
    const QString& SchuelerNr() const { return FSchuelerNr; }
    void SetSchuelerNr(const QString& Value) { ZETSetField(this, FSchuelerNr, Value); }
    const QString& Strasse() const { return FStrasse; }
    void SetStrasse(const QString& Value) { ZETSetField(this, FStrasse, Value); }
    TZETLehrer* Tutor() const { return FTutor; }
    void SetTutor(TZETLehrer* Value) { ZETSetField(this, FTutor, Value); }
    const QString& Vorname() const { return FVorname; }
    void SetVorname(const QString& Value) { ZETSetField(this, FVorname, Value); }
    const QString& Telefon() const { return FTelefon; }
    void SetTelefon(const QString& Value) { ZETSetField(this, FTelefon, Value); }
    const QString& Hinweis() const { return FHinweis; }
    void SetHinweis(const QString& Value) { ZETSetField(this, FHinweis, Value); }
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& Value) { ZETSetField(this, FUsername, Value); }
    bool KeineFachwahl() const { return FKeineFachwahl; }
    void SetKeineFachwahl(bool Value) { ZETSetField(this, FKeineFachwahl, Value); }
    // The personal level, which is what gets stored and copied. Code that needs the level in force
    // should ask Klassenstufe() instead.
    TZETKlassenstufe Stufe() const { return FStufe; }
    void SetStufe(TZETKlassenstufe Value) { ZETSetField(this, FStufe, Value); }
    // Neither stored nor copied.
    int32_t Temperature = 0;

    // The class's grade level when the student has a class, else its own.
    TZETKlassenstufe Klassenstufe() const;

    // Answers from the class if there is one, so a change to the class's time frame reaches its
    // students without touching them.
    TZETZeitrahmen* Timeframe() const override;
    // Also moves this student into the source's class, since the class is set through SetKlasse.
    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    // Takes the student out of the classes' and lessons' lists first, then releases the choices.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETSchueler() = default;

private:
    void ReleaseReferences();

    int32_t FAttribute = 0;
    QString FEmail{};
    TZETDate FGebDatum = 0;
    TZETGeschlecht FGeschlecht = TZETGeschlecht::gUnbekannt;
    // Written by SetKlasse and by reading, which skips the list update because the class reads its
    // own list.
    TZETKlasse* FKlasse = nullptr;
    // Created with the student as owner; the way from a choice back to its student depends on
    // that.
    TZETKurswahlliste* FKurswahlen = nullptr;
    int32_t FLerngruppe = 0;
    QString FMittelname{};
    QString FNachname{};
    QString FOrt{};
    QString FPruefung{};
    QString FPostleitzahl{};
    QString FSchluessel{};
    QString FSchulnummer{};
    QString FSchuelerNr{};
    QString FStrasse{};
    TZETLehrer* FTutor = nullptr;
    QString FVorname{};
    QString FTelefon{};
    QString FHinweis{};
    QString FUsername{};
    bool FKeineFachwahl = false;
    TZETKlassenstufe FStufe = -1;
};

// One student's choice of a subject, with the course it leads to once there is one. It stores no
// link to the student, which follows from the list it is in.
class TZETKurswahl : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETKurswahl, TZETBasisObject, "CourseSelection")
public:
    const QString& Attribute() const { return FAttribute; }
    void SetAttribute(const QString& Value) { ZETSetField(this, FAttribute, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETFach* Fach() const { return FFach; }
    // A different subject clears the course, so code that sets both must set the subject first.
    // Setting the same subject keeps the course.
    void SetFach(TZETFach* Value);
    TZETFachschwerpunkt* Fachschwerpunkt() const { return FFachschwerpunkt; }
    void SetFachschwerpunkt(TZETFachschwerpunkt* Value) { ZETSetField(this, FFachschwerpunkt, Value); }
    TZETFachstatus* Fachstatus() const { return FFachstatus; }
    void SetFachstatus(TZETFachstatus* Value) { ZETSetField(this, FFachstatus, Value); }
    bool Fix() const { return FFix; }
    void SetFix(bool Value) { ZETSetField(this, FFix, Value); }
    TZETGewaehlt Gewaehlt() const { return FGewaehlt; }
    void SetGewaehlt(TZETGewaehlt Value) { ZETSetField(this, FGewaehlt, Value); }
    // Null while the choice has no course. When a choice with a course is freed, the student is
    // also removed from that course.
    TZETVeranstaltung* Kurs() const { return FKurs; }
    // Changes only the link of this choice; it does not enter the student in the course's list.
    void SetKurs(TZETVeranstaltung* Value) { ZETSetField(this, FKurs, Value); }
    // -1 by default. It is stored apart from the course link, and SetFach leaves it unchanged when
    // it clears the course.
    int32_t KursNr() const { return FKursNr; }
    void SetKursNr(int32_t Value) { ZETSetField(this, FKursNr, Value); }
    // Stored under the name CourseCount, which gives no hint of this field; look for that name
    // when reading a file.
    int32_t Pflicht() const { return FPflicht; }
    void SetPflicht(int32_t Value) { ZETSetField(this, FPflicht, Value); }
    int32_t Stunden() const { return FStunden; }
    void SetStunden(int32_t Value) { ZETSetField(this, FStunden, Value); }
    TZETUnterrichtsart* Unterrichtsart() const { return FUnterrichtsart; }
    void SetUnterrichtsart(TZETUnterrichtsart* Value) { ZETSetField(this, FUnterrichtsart, Value); }
    // Neither stored nor copied.
    int32_t Temperature = 0;

    // The student whose list owns the choice.
    TZETSchueler* Schueler() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    // Needs the owner chain intact, as it looks up the student to undo the placement in the
    // course.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETKurswahl() = default;

private:
    QString FAttribute{};
    QString FBemerkung{};
    TZETFach* FFach = nullptr;
    TZETFachschwerpunkt* FFachschwerpunkt = nullptr;
    TZETFachstatus* FFachstatus = nullptr;
    bool FFix = false;
    TZETGewaehlt FGewaehlt{};
    // A reference without ownership: freeing the choice unties the student from the course but
    // does not free the course.
    TZETVeranstaltung* FKurs = nullptr;
    int32_t FKursNr = -1;
    int32_t FPflicht = 0;
    int32_t FStunden = 0;
    TZETUnterrichtsart* FUnterrichtsart = nullptr;
};

class TZETKlassenliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETKlassenliste, TZETPlanobjektliste, "TZETKlassenliste")
public:
    // Narrows the return type of the inherited method. C++ requires the item class to be complete
    // for this, so the list must stay below TZETKlasse.
    TZETKlasse* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first class other than ExcludeObject with this login name.
    TZETKlasse* FindUser(const QString& AUserName, bool CaseSensitive = false,
                         const TZETKlasse* ExcludeObject = nullptr) const;

protected:
    TZETKlassenliste() = default;
};

// Used both for the plan's complete student list and for the students of a single class, so a
// search covers just the list it is called on.
class TZETSchuelerliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETSchuelerliste, TZETPlanobjektliste, "TZETSchuelerliste")
public:
    TZETSchueler* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // Ignores case unless told otherwise. Pass the student being edited as ExcludeObject to learn
    // whether another one has the login name.
    TZETSchueler* FindUser(const QString& AUserName, bool CaseSensitive = false,
                           const TZETSchueler* ExcludeObject = nullptr) const;
    // The first student other than ExcludeObject with both names.
    TZETSchueler* FindName(const QString& AVorname, const QString& ANachname, bool CaseSensitive = false,
                           const TZETSchueler* ExcludeObject = nullptr) const;
    // The first student with exactly this student number.
    TZETSchueler* FindSchuelerNr(const QString& ASchuelerNr) const;
    // By student number, else by GUID text (blanks removed, any case).
    TZETStammobjekt* WebFind(const QString& EinKuerzel, bool CaseSensitive = false) const;

protected:
    TZETSchuelerliste() = default;
};

// Holds the choices of one student. It derives from TZETDataList rather than TZETPlanobjektliste,
// matching its items, which are not plan objects of their own.
class TZETKurswahlliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETKurswahlliste, TZETDataList, "TZETKurswahlliste")
public:
    // Must stay below TZETKurswahl for the same reason as in the other lists: the narrowed return
    // type needs the complete class.
    TZETKurswahl* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETKurswahlliste() = default;
};
