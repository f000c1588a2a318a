/*
 * Builds a class tree in which TZETSchluessel carries the fields common to all entries,
 * TZETFarbSchluessel adds a colour, and one concrete class per table supplies its own display text
 * and reference clean-up through ZET_SCHLUESSEL_CLASS. A single list class,
 * TZETSchluesselverzeichnis, holds entries of whichever table as TZETSchluessel pointers and finds
 * them by field value. TZETVerzeichnisse owns one pointer per table, which is null until the
 * object has been initialised. Stored data passes through the ReadProperties and WriteProperties
 * overrides level by level, so a new stored field has to be handled at the level that declares it,
 * in both of them and in Assign.
 */
#pragma once
// The code tables of a plan: short lists of coded entries (code, external
// key, name, validity) that master data, lessons, changes, absences and
// calendar entries point to, kept in 34 lists of one container (plan element
// "Directories"). Freeing an entry clears the references the plan holds to it.
#include <array>

#include "plan/uPlandaten_Basis.h"

// Abstract because ClearReferences is pure virtual: which references exist depends on the table,
// so this level cannot clear them itself. Lists and searches work with pointers to this class and
// need a cast to reach the fields of a derived one.
class TZETSchluessel : public TZETDataObject
{
    // The abstract form of the class record is used here and in TZETFarbSchluessel, both under
    // their own C++ names. The concrete entries use MARLET_DATA_CLASS with a separate public name,
    // such as "Site" for TZETDienststelle.
    MARLET_ABSTRACT_DATA_CLASS(TZETSchluessel, TZETDataObject, "TZETSchluessel")
public:
    // The text getters return a reference to the member, not a copy. It changes with the next set
    // call and dangles once the entry is freed, so code that needs the text for longer must copy
    // it.
    const QString& Bezeichnung() const { return FBezeichnung; }
    void SetBezeichnung(const QString& Value) { ZETSetField(this, FBezeichnung, Value); }
    TZETDateTime GueltigBis() const { return FGueltigBis; }
    // Each bound of the validity is set on its own, and the call passes on only its own field.
    // Code that moves a range has to set both bounds.
    void SetGueltigBis(TZETDateTime Value) { ZETSetField(this, FGueltigBis, Value); }
    TZETDateTime GueltigVon() const { return FGueltigVon; }
    void SetGueltigVon(TZETDateTime Value) { ZETSetField(this, FGueltigVon, Value); }
    const QString& Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const QString& Value) { ZETSetField(this, FKuerzel, Value); }
    const QString& Schluessel() const { return FSchluessel; }
    void SetSchluessel(const QString& Value) { ZETSetField(this, FSchluessel, Value); }
    // Starts at 0, so several new entries can share that value. An id of 0 therefore does not
    // single out one entry.
    int32_t HalvikID() const { return FHalvikID; }
    void SetHalvikID(int32_t Value) { ZETSetField(this, FHalvikID, Value); }

    // Removes the references the plan holds to this entry; nothing outside
    // a plan or while the plan is being cleared.
    virtual void ClearReferences() = 0;

    // Accepts the general base class, so the source need not be an entry of the same table. Each
    // level that adds stored fields overrides this again: the colour, the settling flag and the
    // factor group each have their own Assign.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void FreeProperties() override;
    // Reading and writing are separate overrides that must agree on names and types. A field
    // handled in only one of them is lost on the next save and load.
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, so that only derived classes can construct this part of an entry.
    TZETSchluessel() = default;
    // The plan whose references a freed entry clears, or none.
    TZETPlan* CleanupPlan() const;

private:
    QString FBezeichnung;
    // Both bounds start at 0, the zero value of the date type, so a new entry has no date set at
    // either end.
    TZETDateTime FGueltigBis = 0;
    TZETDateTime FGueltigVon = 0;
    QString FKuerzel;
    QString FSchluessel;
    int32_t FHalvikID = 0;
};

// Base of the tables whose entries have a colour: directly for absence reasons, subject status,
// calendar categories, block categories and time preferences, and through TZETFehlgrund for the
// class, teacher and room reasons. An entry of another table has no colour, so a cast to this
// class from TZETSchluessel has to be checked.
class TZETFarbSchluessel : public TZETSchluessel
{
    MARLET_ABSTRACT_DATA_CLASS(TZETFarbSchluessel, TZETSchluessel, "TZETFarbSchluessel")
public:
    // Marks an entry without a colour. The value is positive and lies above 0xFFFFFF, so it cannot
    // collide with a colour that fits in three bytes. Compare with this constant before using
    // Farbe() for drawing.
    static constexpr int32_t NoColor = 0x1FFFFFFF;

    int32_t Farbe() const { return FFarbe; }
    // Takes NoColor as well, which is how a colour is removed again.
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFarbSchluessel() = default;

private:
    // Starts at NoColor and not at 0, because 0 could be a real colour; an unset entry stays
    // distinct from one that was given the value 0.
    int32_t FFarbe = NoColor;
};

// The class record of an entry class, its display text and its reference
// clean-up; put it first in the class body.
#define ZET_SCHLUESSEL_CLASS(Class, Parent, PublicName)                                       \
    MARLET_DATA_CLASS(Class, Parent, PublicName)                                              \
public:                                                                                       \
    QString GetDisplayName() const override;                                                  \
    void ClearReferences() override;                                                          \
                                                                                              \
protected:                                                                                    \
    Class() = default;                                                                        \
                                                                                              \
private:

// Both a table entry of its own and the base of the class, teacher and room reasons. A
// dynamic_cast to this type therefore also succeeds for those three; code that means only this
// table must compare the exact class.
class TZETFehlgrund : public TZETFarbSchluessel
{
    // The macro ends with "private:", so members written after it are private until the class
    // opens another section. It only declares GetDisplayName and ClearReferences; each class needs
    // its own bodies for both, or the program does not link.
    ZET_SCHLUESSEL_CLASS(TZETFehlgrund, TZETFarbSchluessel, "AbsenceReason")
};

// Has no fields beyond the common ones. The separate class exists for its own public name, display
// text and ClearReferences, so freeing an entry can address the references of this table alone.
class TZETBildungsgang : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETBildungsgang, TZETSchluessel, "ProfessionalTrainingCourse")
};

class TZETDienststelle : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETDienststelle, TZETSchluessel, "Site")
};

class TZETFachschwerpunkt : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETFachschwerpunkt, TZETSchluessel, "SubjectTopicArea")
};

// The colour comes from the parent, which also copies and stores it, so no overrides for it are
// needed here.
class TZETFachstatus : public TZETFarbSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETFachstatus, TZETFarbSchluessel, "SubjectStatus")
};

class TZETKalendereintragKategorie : public TZETFarbSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETKalendereintragKategorie, TZETFarbSchluessel, "CalendarEventCategory")
};

// Its ClearReferences replaces the one of TZETFehlgrund. As with any virtual method, the parent
// version does not run for this class unless it is called explicitly.
class TZETKlassenfehlgrund : public TZETFehlgrund
{
    ZET_SCHLUESSEL_CLASS(TZETKlassenfehlgrund, TZETFehlgrund, "ClassAbsenceReason")
};

class TZETKlassenmerkmal : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETKlassenmerkmal, TZETSchluessel, "ClassFeature")
};

class TZETLehrbereich : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrbereich, TZETSchluessel, "TeachingArea")
};

// Sits four levels deep: common fields, colour, absence reason, then the settling flag. An
// override here hides the parent's version, so name, validity and colour are handled only if it
// also calls the parent.
class TZETLehrerfehlgrund : public TZETFehlgrund
{
    ZET_SCHLUESSEL_CLASS(TZETLehrerfehlgrund, TZETFehlgrund, "TeacherAbsenceReason")
public:
    // Whether absences with this reason are settled.
    bool Verrechnen() const { return FVerrechnen; }
    // Uses ZETSetField like the other stored fields, in contrast to the run-time counters of
    // TZETRessourcenkategorie.
    void SetVerrechnen(bool Value) { ZETSetField(this, FVerrechnen, Value); }

    // The group of overrides leaves out FreeProperties, since a bool holds nothing that has to be
    // released.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

private:
    // False by default, so a reason counts as settled only after it has been set explicitly.
    bool FVerrechnen = false;
};

// Derives straight from TZETSchluessel, not from TZETFehlgrund: a detail has no colour and cannot
// be passed where an absence reason is expected.
class TZETLehrerfehlgrunddetail : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrerfehlgrunddetail, TZETSchluessel, "TeacherAbsenceReasonDetails")
};

class TZETLehrerSollAenderungsgrund : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrerSollAenderungsgrund, TZETSchluessel, "TeacherSetChangeReason")
};

class TZETLehrerSollAenderungsArt : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrerSollAenderungsArt, TZETSchluessel, "TeacherSetChangeType")
};

// Unlike the reason and type tables above, this one carries values to calculate with: a category,
// a factor and an operator. They are stored with the entry and therefore need the four overrides
// below.
class TZETLehrerSollAenderungsSchluessel : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrerSollAenderungsSchluessel, TZETSchluessel, "TeacherSetChangeKey")
public:
    // A plain number without an enum, so the compiler does not limit it to known categories.
    int32_t Kategorie() const { return FKategorie; }
    void SetKategorie(int32_t Value) { ZETSetField(this, FKategorie, Value); }
    double Faktor() const { return FFaktor; }
    void SetFaktor(double Value) { ZETSetField(this, FFaktor, Value); }
    // The capital letter matters: "operator" in lower case is a C++ keyword and could not be a
    // method name. The operator is kept as text, so code that applies it has to interpret the
    // string and cope with an empty one.
    const QString& Operator() const { return FOperator; }
    void SetOperator(const QString& Value) { ZETSetField(this, FOperator, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

private:
    int32_t FKategorie = 0;
    // The initial value is 0 and not the neutral 1, so code that multiplies by a factor nobody has
    // set gets 0.
    double FFaktor = 0;
    QString FOperator;
};

class TZETLehrertyp : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETLehrertyp, TZETSchluessel, "TeacherType")
};

class TZETProfil : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETProfil, TZETSchluessel, "Profile")
};

// Keeps room reasons apart from teacher and class reasons by type, while code that needs only name
// and colour can treat all of them as TZETFehlgrund.
class TZETRaumfehlgrund : public TZETFehlgrund
{
    ZET_SCHLUESSEL_CLASS(TZETRaumfehlgrund, TZETFehlgrund, "RoomUnavailableReason")
};

class TZETRaumtyp : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETRaumtyp, TZETSchluessel, "RoomType")
};

// Has extra members but no Assign, ReadProperties or WriteProperties override. That absence is
// what keeps the two counters out of copies and out of the stored plan.
class TZETRessourcenkategorie : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETRessourcenkategorie, TZETSchluessel, "ResourceCategory")
public:
    // Run-time counters of the resource dialogs: neither stored nor copied.
    int32_t ResGeplant() const { return FResGeplant; }
    // Assigns the member directly and not through ZETSetField, because the counter is not part of
    // the plan's data. Switching it to ZETSetField would treat a dialog's count like an edit of a
    // stored field.
    void SetResGeplant(int32_t Value) { FResGeplant = Value; }
    int32_t ResAnzahl() const { return FResAnzahl; }
    void SetResAnzahl(int32_t Value) { FResAnzahl = Value; }

private:
    // Both counters begin at 0 for each new object, also when the entry is then filled from
    // another one or from a file.
    int32_t FResGeplant = 0;
    int32_t FResAnzahl = 0;
};

class TZETRessourcenmerkmal : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETRessourcenmerkmal, TZETSchluessel, "ResourceFeature")
};

class TZETRolle : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETRolle, TZETSchluessel, "Role")
};

class TZETSchulform : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETSchulform, TZETSchluessel, "SchoolType")
};

class TZETSchulstelle : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETSchulstelle, TZETSchluessel, "SchoolSite")
};

class TZETSchultyp : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETSchultyp, TZETSchluessel, "SchoolType")
};

class TZETSchulzweig : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETSchulzweig, TZETSchluessel, "SchoolBranch")
};

// Stored with a colour, which the other lists of plain categories, such as
// TZETVeranstaltungskategorie, do not have.
class TZETSperrungskategorie : public TZETFarbSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETSperrungskategorie, TZETFarbSchluessel, "BlockCategory")
};

class TZETUnterrichtsart : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETUnterrichtsart, TZETSchluessel, "LessonType")
};

class TZETUnterrichtsform : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETUnterrichtsform, TZETSchluessel, "LessonForm")
};

class TZETVeranstaltungskategorie : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETVeranstaltungskategorie, TZETSchluessel, "EventCategory")
};

class TZETVeranstaltungsmerkmal : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETVeranstaltungsmerkmal, TZETSchluessel, "EventFeature")
};

class TZETVertretungsentfall : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETVertretungsentfall, TZETSchluessel, "SkipStandInReason")
};

class TZETVertretungslehrerart : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETVertretungslehrerart, TZETSchluessel, "StandInTeacherType")
};

class TZETVertretungsqualitaet : public TZETSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETVertretungsqualitaet, TZETSchluessel, "StandInQuality")
};

// The last of the entry classes; together with those above there are 34, as many as
// TZETVerzeichnisse has lists.
class TZETZeitpraeferenzkategorie : public TZETFarbSchluessel
{
    ZET_SCHLUESSEL_CLASS(TZETZeitpraeferenzkategorie, TZETFarbSchluessel, "TimePreferenceCategory")
};

// One class serves all tables, and it has no member that says which table it holds. The type
// therefore does not show what kind of entry is inside; that follows from the getter of
// TZETVerzeichnisse the list came from.
class TZETSchluesselverzeichnis : public TZETDataList
{
    MARLET_DATA_CLASS(TZETSchluesselverzeichnis, TZETDataList, "TZETSchluesselverzeichnis")
public:
    // Returns the common base type, so callers reach name and validity without a cast, but need
    // one for a colour, a factor or the settling flag.
    TZETSchluessel* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first entry in list order whose field equals the argument
    // (texts exactly, case-sensitive), or none.
    TZETSchluessel* FindHalvikID(int32_t AHalvikID) const;
    // Callers must test the result for null. The search follows list order, so when two entries
    // have the same name, only the first can be found this way, and reordering the list can change
    // the result.
    TZETSchluessel* FindBezeichnung(const QString& ABezeichnung) const;
    // Because case counts, searching for "kr" in a list with "KR" followed by "kr" passes over the
    // first entry and returns the second.
    TZETSchluessel* FindKuerzel(const QString& AKuerzel) const;
    TZETSchluessel* FindSchluessel(const QString& ASchluessel) const;
    TZETSchluessel* FindCustomID(const QString& ACustomID) const;

protected:
    // Protected, so lists are not built on the stack or with a plain new from outside.
    TZETSchluesselverzeichnis() = default;
};

// Groups the tables of one plan. A further table needs a pointer, a getter and a setter, a larger
// array in Lists, and a place in initialising, freeing, reading, writing, assigning and
// exchanging; leaving one out affects that table only and is easily overlooked.
class TZETVerzeichnisse : public TZETDataObject
{
    MARLET_DATA_CLASS(TZETVerzeichnisse, TZETDataObject, "Directories")
public:
    // The getters hand out the live list, not a copy, so adding or removing entries through the
    // pointer changes the plan. The getter is const, but the list it returns is not.
    TZETSchluesselverzeichnis* Ausfallgruende() const { return FAusfallgruende; }
    // The parameter points to a const list while the member does not, so the argument cannot be
    // stored as it is without a cast. Do not count on the getter returning the same pointer that
    // was passed in.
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
    // Pairs with the list of change reasons before it and the list of keys after it; all three
    // have the same C++ type, so the compiler does not notice when they are swapped.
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
    // Easily confused with Schultypen below: both return the same list type, and both entry
    // classes have only the common fields, so a mix-up neither fails to compile nor shows in the
    // data members.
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
    // The 34 lists in stored order.
    std::array<TZETSchluesselverzeichnis*, 34> Lists() const;

    // Takes its source as const and leaves it unchanged, whereas ExchangeContent takes the other
    // object as non-const and can change both sides.
    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;

    // The pointers below start as null, so the lists must be in place before a getter's result is
    // used. The getters themselves do not check.
    void InitProperties() override;
    // Has to cover each pointer that the object owns. After it has run, list pointers fetched
    // earlier through the getters must no longer be used.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The argument is only known as the abstract base class, so it has to be another
    // TZETVerzeichnisse for its list pointers to be reachable.
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETVerzeichnisse() = default;

private:
    // Plain pointers, so the compiler does not release the lists; their lifetime is managed by
    // hand through the property methods above.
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
    // The 34th pointer, matching the fixed size of the array that Lists returns. If a pointer is
    // added and the size is not, a longer initialiser fails to compile; if only the size grows,
    // the surplus elements are silently null and a loop over Lists would meet them.
    TZETSchluesselverzeichnis* FZeitpraeferenzkategorien = nullptr;
};

// Takes no plan, so this pair works on program-wide state and not on the lists of one particular
// plan.
void InitializeSchluessel();
void FinalizeSchluessel();
